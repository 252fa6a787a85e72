/*
 * Leads a new user through five pages: way of use, company data, clearing of data, basic settings
 * and first stock. The pages sit in a stacked widget, and the next button does the work of the
 * current page before moving on, so each page's changes are stored when it is left and not at the
 * end. Screens the guide leads to are found in a static table of openers, which other code can
 * fill in through setOpener. Each showing of the guide starts again at the first page with preset
 * choices.
 */
#include "shell/guide.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <map>

#include "core/datamodule/datamodule.h"
#include "core/schema/schema.h"
#include "core/state/maker.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "shell/admin.h"
#include "shell/backup2.h"
#include "shell/rules/firstrow.h"
#include "shell/user.h"
#include "platform/ui/windowing.h"
#include "shell/xtcs.h"

namespace {

using Target = TF_Guide::Target;

// An empty open function marks a screen that cannot be opened from the guide yet; openTarget then
// names it in a message instead.
struct TargetEntry {
  QString screen;  // said when the screen is not built yet
  std::function<QWidget&()> open;
};

// Wraps the fetch in a function, so that filling the table creates no screen; the form is asked
// for only when its target is opened.
template <class T>
std::function<QWidget&()> instance() {
  return []() -> QWidget& { return forms::get<T>(); };
}

// Every screen the guide opens, in one place.
std::map<Target, TargetEntry>& guideTargets() {
  // One table for the whole program, built at first use. It is not const because setOpener writes
  // into it, and an opener set once serves every later guide.
  static std::map<Target, TargetEntry> t = {
      {Target::Backup, {QStringLiteral("备份/恢复数据"), instance<TF_Backup2>()}},
      {Target::Operators, {QStringLiteral("操作员设置"), instance<TF_Admin>()}},
      {Target::Suppliers, {QStringLiteral("供货商设置"), {}}},
      {Target::Customers, {QStringLiteral("客户设置"), {}}},
      {Target::Warehouses, {QStringLiteral("仓库设置"), {}}},
      {Target::Employees, {QStringLiteral("员工设置"), instance<TF_User>()}},
      {Target::Goods, {QStringLiteral("商品管理"), {}}},
      {Target::Xtcs, {QStringLiteral("系统设置"), instance<TF_Xtcs>()}},
      {Target::Qcjz, {QStringLiteral("库存商品期初建帐"), {}}},
      {Target::Cgjh, {QStringLiteral("采购进货"), {}}},
  };
  return t;
}

QRadioButton* option(QWidget* parent, const char* name, const QString& text) {
  auto* r = new QRadioButton(text, parent);
  r->setObjectName(name);
  return r;
}

// Makes one page of the stack. The radio buttons were created with the dialog as parent, and
// addLayout moves them under this page's widget. Qt makes radio buttons exclusive among siblings,
// so this keeps the choices of steps 1, 3 and 5 independent of each other. The layout passed in
// must not belong to a widget already.
QWidget* panel(const QString& note, QLayout* content) {
  auto* w = new QWidget;
  auto* l = new QVBoxLayout(w);
  auto* n = new QLabel(note, w);
  n->setWordWrap(true);
  l->addWidget(n);
  l->addLayout(content);
  l->addStretch();
  return w;
}

}  // namespace

// at() throws for a target without a table row, so a new Target value needs an entry in
// guideTargets first. A second call replaces the earlier opener.
void TF_Guide::setOpener(Target t, Opener open) { guideTargets().at(t).open = std::move(open); }

bool TF_Guide::hasOpener(Target t) { return bool(guideTargets().at(t).open); }

// Returns true once the screen has been run and closed, which says nothing about whether the user
// saved anything there; false means only the message was shown.
bool TF_Guide::openTarget(Target t) {
  const TargetEntry& e = guideTargets().at(t);
  if (!e.open) {
    msg::notify(QStringLiteral("请接着打开“%1”进行设置。").arg(e.screen));
    return false;
  }
  windowing::runModal(e.open());
  return true;
}

TF_Guide::TF_Guide(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Guide");
  setWindowTitle(QStringLiteral("使用向导"));
  resize(760, 480);
  title = new QLabel(this);
  title->setObjectName("title");
  footNote = new QLabel(this);
  footNote->setObjectName("footNote");
  footNote->setWordWrap(true);
  auto* steps = new QLabel(QStringLiteral("第一步：使用方式\n第二步：单位信息\n第三步：清理数据\n第四步：基本信息\n第五步：建立库存"),
                           this);
  panels = new QStackedWidget(this);

  auto* l1 = new QVBoxLayout;
  rbDemo = option(this, "rbDemo", QStringLiteral("我要使用软件自带的数据来熟悉它的功能"));
  rbUse = option(this, "rbUse", QStringLiteral("我要正式使用本系统，并进行系统初始化"));
  l1->addWidget(rbDemo);
  l1->addWidget(rbUse);
  panels->addWidget(panel(QStringLiteral("注：第一步，选择使用方式"), l1));

  auto* l2 = new QFormLayout;
  tname = new QLineEdit(this);
  tname->setObjectName("tname");
  tjc = new QLineEdit(this);
  tjc->setObjectName("tjc");
  ttele = new QLineEdit(this);
  ttele->setObjectName("ttele");
  taddress = new QLineEdit(this);
  taddress->setObjectName("taddress");
  l2->addRow(QStringLiteral("公司全名："), tname);
  l2->addRow(QStringLiteral("公司简称："), tjc);
  l2->addRow(QStringLiteral("联系电话："), ttele);
  l2->addRow(QStringLiteral("联系地址："), taddress);
  panels->addWidget(panel(QStringLiteral("注：第二步，填写用户信息(用户可以不填写)！"), l2));

  auto* l3 = new QVBoxLayout;
  auto* warning = new QLabel(QStringLiteral("提醒：") +
                                 QStringLiteral("此操作是危险操作，将会删除数据库中您所选中项对应的数据信息。\r建议您在清理数据库之前，先"),
                             this);
  warning->setWordWrap(true);
  lBackup = new QLabel(QStringLiteral("<a href=\"backup\">对数据库进行备份</a>操作。"), this);
  lBackup->setObjectName("lBackup");
  // openTarget is static, so the handler needs no pointer to the dialog.
  ui::connectGuarded(lBackup, &QLabel::linkActivated, this, [] { openTarget(Target::Backup); });
  rbClearAll = option(this, "rbClearAll", QStringLiteral("我要清除所有数据，然后重新录入。仅保留admin用户，且密码设置为空。"));
  rbKeepGoods =
      option(this, "rbKeepGoods", QStringLiteral("我准备保留商品基本信息(不包括库存信息)和操作员信息，其它的都清除。"));
  rbKeepPartners = option(this, "rbKeepPartners",
                          QStringLiteral("我需要保留供货商、客户、操作员、员工、仓库信息和会员信息，其它的都清除。"));
  rbSkip = option(this, "rbSkip", QStringLiteral("跳出该步骤，不清除任何数据。"));
  for (QWidget* w : std::initializer_list<QWidget*>{warning, lBackup, rbClearAll, rbKeepGoods, rbKeepPartners, rbSkip})
    l3->addWidget(w);
  panels->addWidget(panel(QStringLiteral("注：第三步，清除当前数据库中的数据！"), l3));

  auto* l4 = new QGridLayout;
  const std::pair<const char*, Target> setup[] = {
      {"（1）设置操作员", Target::Operators},  {"（2）设置供货商信息", Target::Suppliers},
      {"（3）设置客户信息", Target::Customers}, {"（4）设置仓库信息", Target::Warehouses},
      {"（5）设置员工信息", Target::Employees}, {"（6）设置商品信息", Target::Goods},
      {"（7）系统参数设置", Target::Xtcs}};
  int n = 0;
  for (const auto& [caption, target] : setup) {
    auto* b = new QPushButton(QString::fromUtf8(caption), this);
    b->setObjectName(QStringLiteral("btnSetup%1").arg(n + 1));
    b->setAutoDefault(false);
    // Kept on the button so that FormActivate can turn it back into a Target and ask whether an
    // opener exists.
    b->setProperty("target", int(target));
    ui::connectGuarded(b, &QPushButton::clicked, this, [t = target] { openTarget(t); });
    setupButtons << b;
    // Two buttons to a row: the seventh, with n = 6, stands alone in row 3, column 0.
    l4->addWidget(b, n / 2, n % 2);
    ++n;
  }
  panels->addWidget(panel(QStringLiteral("注：第四步，设置基础数据(请根据按钮上面的数字序号进行设置)！"), l4));

  auto* l5 = new QVBoxLayout;
  rbQcjz = option(this, "rbQcjz", QStringLiteral("我已经有商品存货，对这些商品建立期初库存。"));
  rbCgjh = option(this, "rbCgjh", QStringLiteral("我有新的采购业务，进行商品采购开单操作。"));
  l5->addWidget(rbQcjz);
  l5->addWidget(rbCgjh);
  panels->addWidget(panel(QStringLiteral("注：第五步，建立库存"), l5));

  btnPrev = new QPushButton(QStringLiteral("上一步"), this);
  btnPrev->setObjectName("btnPrev");
  btnNext = new QPushButton(QStringLiteral("确定"), this);
  btnNext->setObjectName("btnNext");
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  btnCancel->setObjectName("btnCancel");
  // Without this, Enter in one of the company fields could press a button as the dialog's default.
  for (QPushButton* b : {btnPrev, btnNext, btnCancel}) b->setAutoDefault(false);
  ui::connectGuarded(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  connect(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // On step 1 the demo choice ends the guide, so the button then reads as a confirmation and not
  // as a step forward. The step check keeps a change of rbDemo from relabelling the button on
  // later pages.
  connect(rbDemo, &QRadioButton::toggled, this, [this] {
    if (step() == 1) btnNext->setText(rbDemo->isChecked() ? QStringLiteral("确定") : QStringLiteral("下一步"));
  });

  auto* body = new QHBoxLayout;
  body->addWidget(steps);
  body->addWidget(panels, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnNext);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(title);
  layout->addLayout(body, 1);
  layout->addWidget(footNote);
  layout->addLayout(buttons);
}

void TF_Guide::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  FormActivate();
}

// Steps count from 1, stack indexes from 0; showStep does the reverse conversion.
int TF_Guide::step() const { return panels->currentIndex() + 1; }

void TF_Guide::FormActivate() {
  // The preset for step 3 is the choice that clears nothing, so data is deleted only after the
  // user has actively picked another option. The choices are reset before showStep, which reads
  // rbDemo for the button text.
  rbDemo->setChecked(true);
  rbCgjh->setChecked(true);
  rbSkip->setChecked(true);
  showStep(1);
  btnNext->setText(QStringLiteral("确定"));
  // Openers may be handed in after the guide was made.
  for (QPushButton* b : setupButtons) b->setEnabled(hasOpener(Target(b->property("target").toInt())));
  title->setText(QStringLiteral("欢迎使用") + maker::makerShortName + QStringLiteral("进销存管理系统"));
  footNote->setText(QStringLiteral("注：本向导适用于刚接触") + maker::makerShortName +
                    QStringLiteral("软件的用户。目的在于为用户展现软件的设置及使用顺序。"));
}

// Expects a step from 1 to 5. It changes only the page and the buttons; loading and saving belong
// to btnNextClick.
void TF_Guide::showStep(int s) {
  panels->setCurrentIndex(s - 1);
  btnPrev->setEnabled(s > 1);
  if (s == 1)
    btnNext->setText(rbDemo->isChecked() ? QStringLiteral("确定") : QStringLiteral("下一步"));
  else
    btnNext->setText(s == 5 ? QStringLiteral("完成") : QStringLiteral("下一步"));
}

// Going back undoes nothing: company data written and tables cleared on the way forward stay as
// they are.
void TF_Guide::btnPrevClick() {
  if (step() > 1) showStep(step() - 1);
}

// Does the work of the current step and then moves on. showStep comes last in each branch, so a
// refused question or an exception from the database leaves the user on the same page.
void TF_Guide::btnNextClick() {
  db::Database& db = dm().db();
  switch (step()) {
    case 1: {
      if (rbDemo->isChecked()) {
        accept();
        return;
      }
      const db::ResultSet c = db.query("select c_name, c_jc, c_tele, c_address from qmx_company order by id limit 1");
      // With no company row the fields keep what they hold. With one, its values replace any text
      // typed earlier, each time step 1 is passed.
      if (!c.empty()) {
        tname->setText(c.text(0, "c_name"));
        tjc->setText(c.text(0, "c_jc"));
        ttele->setText(c.text(0, "c_tele"));
        taddress->setText(c.text(0, "c_address"));
      }
      showStep(2);
      return;
    }
    case 2: {
      if (tname->text().trimmed().isEmpty()) return;
      // Stored on leaving the page; cancelling the guide later does not take it back.
      firstrow::write(db, "qmx_company",
                      {{"c_name", tname->text().trimmed()},
                       {"c_jc", tjc->text().trimmed()},
                       {"c_tele", ttele->text().trimmed()},
                       {"c_address", taddress->text().trimmed()}});
      showStep(3);
      return;
    }
    case 3: {
      if (rbSkip->isChecked()) {
        if (msg::ask(QStringLiteral("您确定不清除任何数据，准备进行下一步吗？"))) showStep(4);
        return;
      }
      if (!rbClearAll->isChecked() && !rbKeepGoods->isChecked() && !rbKeepPartners->isChecked()) return;
      if (!msg::ask(QStringLiteral("您确定要进行数据清理操做吗？"))) return;
      // The check above has ensured that one of the three options is set, so the last branch
      // stands for rbKeepPartners. A new option needs its own branch here, or it would run that
      // clearing.
      if (rbClearAll->isChecked())
        schema::createAllTables(db);
      else if (rbKeepGoods->isChecked())
        schema::clearBusinessDataAndStock(db);
      else
        schema::clearBusinessData(db);
      showStep(4);
      return;
    }
    case 4:
      showStep(5);
      return;
    default: {
      // The opening-stock and purchase screens come later; until they exist
      // the guide ends here and names the screen to open next.
      openTarget(rbQcjz->isChecked() ? Target::Qcjz : Target::Cgjh);
      accept();
      return;
    }
  }
}
