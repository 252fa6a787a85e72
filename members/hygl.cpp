/*
 * Runs the member list and, on further tabs, the consumption, the account movements and the
 * birthdays of members. Searches of the list go through runSearch to openList; the other tabs fill
 * their grids through loadStatement. Actions on one member take it from currentMember, open a
 * dialog modally and reload the list where its rows may have changed. Some dialogs exchange values
 * with this screen through the shared texts editMode, openerTag and docFormTag, so these are
 * cleared again after use. Printing ends in showReport.
 */
#include "members/hygl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/builtin.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "coreui/gridlayout.h"
#include "members/dhzp.h"
#include "members/hygl_add.h"
#include "members/hygl_gjcx.h"
#include "members/hygl_hk.h"
#include "members/hygl_import.h"
#include "members/hygl_je.h"
#include "members/hygl_jf.h"
#include "members/hygl_mobile.h"
#include "members/hygl_modi.h"
#include "members/hygl_pwd.h"
#include "members/hygl_zz.h"
#include "members/hygl_zz2.h"
#include "members/hyksz.h"
#include "members/hyxf.h"
#include "members/hyxf_pl.h"
#include "masterdata/products/spxxgl_pic.h"
#include "members/querygrid.h"
#include "members/rules/accounts.h"
#include "members/sms.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"
#include "platform/ui/datebox.h"
#include "platform/ui/guardedbutton.h"

namespace {

// Shared by the search parameters and the report variables for the consumption and movement
// periods.
const QString kDate = QStringLiteral("yyyy-MM-dd");

// The text is wrapped, not escaped, so it must hold no apostrophe of its own. The callers pass
// formatted dates and a title built around a number.
QString quoted(const QString& s) { return QStringLiteral("'") + s + QStringLiteral("'"); }

void loadStatement(members::QueryGrid* grid, const db::Statement& st) { grid->load(dm().db(), st.sql, st.params); }

}  // namespace

TF_Hygl::TF_Hygl(QWidget* parent) : ListScreen("TF_Hygl", QStringLiteral("会员管理"), "Q_Hyxx", parent) {
  resize(1300, 720);
  setColumns({{"hy_bh", "会员编号"},    {"hy_name", "会员姓名"},  {"status", "会员状态"},  {"hy_sex", "性别"},
              {"hy_jrrq", "加入日期"},  {"hh_name", "优惠方式"},  {"hl_name", "会员级别"}, {"hy_jf", "会员积分"},
              {"hy_zje", "累计消费"},   {"hy_zhje", "卡内金额"},  {"jfsj", "按积分升级"}, {"hy_zjf", "累计积分"},
              {"qx", "使用期限"},       {"hy_dqrq", "失效日期"},  {"hy_sr", "会员生日"},  {"hy_tele", "固定电话"},
              {"hy_mobile", "移动电话"}, {"hy_email", "电子邮件"}, {"hy_zjlx", "证件类型"}, {"hy_zjhm", "证件号码"},
              {"hy_dwzy", "单位职务"},  {"hy_address", "联系地址"}, {"hy_qtxx", "其他信息"}, {"hy_note", "备注"}});
  grid()->setSummary("hy_zje", grid::Summary::Sum);
  grid()->setSummary("hy_zhje", grid::Summary::Sum);

  auto* search = new QHBoxLayout;
  search->addWidget(new QLabel(QStringLiteral("会员卡号或姓名或电话："), this));
  tKey = new QLineEdit(this);
  search->addWidget(tKey);
  cbLevel = new QComboBox(this);
  cbStatus = new QComboBox(this);
  cbStatus->addItems({QStringLiteral("所有状态"), QStringLiteral("可用状态"), QStringLiteral("不可用状态")});
  for (QComboBox* c : {cbLevel, cbStatus}) c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  search->addWidget(cbLevel);
  search->addWidget(cbStatus);
  ui::guardedButton(this, search, QStringLiteral("查询(F2)"), [this] { memberSearch(); });
  search->addStretch(1);

  // Some captions are also lookup keys: FormActivate finds “发送短信” through button(), and the popup
  // handler finds the status item through menuItem(). A caption changed here has to be changed
  // there as well.
  addActions({{.button = "增加会员", .run = [this] { btnAddClick(); }},
              {.button = "修改会员", .item = "修改会员信息(&Y)", .run = [this] { btnModiClick(); }},
              {.button = "删除会员", .item = "删除会员信息(&Z)", .run = [this] { deleteCurrent(); }},
              {.button = "储值续费", .item = "储值续费(&Y)", .run = [this] { btnCzClick(); }, .separatorBefore = true, .subMenu = "会员续费(&W)"},
              {.item = "批量续费(&Z)", .run = [this] { batchTopUp(); }, .subMenu = "会员续费(&W)"},
              {.item = "会员换卡(&S)", .run = [this] { cardChange(); }, .separatorBefore = true},
              {.item = "会员转账(&T)", .run = [this] { transferClick(); }},
              {.item = "修改会员密码(&V)", .run = [this] { passwordChange(); }},
              {.item = "调整当前会员积分(&Y)", .run = [this] { pointsAdjust(); }, .separatorBefore = true, .subMenu = "调整会员积分(&X)"},
              {.item = "清除所有会员积分(&Z)", .run = [this] { clearPointsClick(); }, .subMenu = "调整会员积分(&X)"},
              {.item = "调整当前会员消费金额(&Y)", .run = [this] { consumptionAdjust(); }, .subMenu = "调整累计消费(&R)"},
              {.item = "清除所有会员消费金额(&Z)", .run = [this] { clearConsumptionClick(); }, .subMenu = "调整累计消费(&R)"},
              {.item = "设置会员状态为“不可用”(&U)", .run = [this] { statusClick(); }, .separatorBefore = true},
              {.item = "导出会员手机号(&E)", .run = [this] { mobileExport(); }},
              {.item = "查看照片(&D)", .run = [this] { showPhoto(); }},
              {.button = "打印", .run = [this] { printMembers(); }},
              {.button = "导入会员", .run = [this] { importClick(); }},
              {.button = "导出会员",
               .run =
                   [this] {
                     const QString path = coreui::askExportPath(this);
                     if (!path.isEmpty()) exportList(path);
                   }},
              {.button = "会员设置", .run = [this] { settingsClick(); }},
              {.button = "高级查询", .run = [this] { btnGjcxClick(); }},
              {.button = "发送短信", .run = [this] { smsClick(); }},
              {.button = "兑换赠品", .run = [this] { giftClick(); }}});
  // After the actions, so the layout item closes the member menu.
  setLayoutName(QStringLiteral("hygl"));
  // The remove function reads settings::jfJsrjl when a member is deleted, not when the screen is
  // built, so a setting changed in between counts.
  setDeleteRule({.keyField = "hy_sn",
                 .question = QStringLiteral("您确定要删除该会员信息吗！"),
                 .check = members::checkMemberDeletable,
                 .remove = [](db::Database& db, const QString& sn) { members::deleteMember(db, sn, settings::jfJsrjl); }});
  setDoubleClick([this] { btnModiClick(); });
  // The item's caption switches between two texts, so both are tried to find it. A member with
  // hy_status 0 gets the text for making it usable; other members, and an empty list, get the text
  // for making it unusable.
  setBeforePopup([this] {
    QAction* item = menuItem(QStringLiteral("设置会员状态为“不可用”(&U)"));
    if (!item) item = menuItem(QStringLiteral("设置会员状态为“可用”(&U)"));
    if (item)
      item->setText(hasRows() && currentValue("hy_status").toInt() == 0 ? QStringLiteral("设置会员状态为“可用”(&U)")
                                                                         : QStringLiteral("设置会员状态为“不可用”(&U)"));
  });

  // The list and its rows move onto the first tab.
  auto* outer = static_cast<QVBoxLayout*>(layout());
  auto* page = new QWidget(this);
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addLayout(search);
  // takeAt hands each item over to this code. A nested layout is its own item and moves over
  // whole, whereas for a widget or a spacer the item is deleted; the widget itself lives on in the
  // page.
  while (outer->count() > 0) {
    QLayoutItem* item = outer->takeAt(0);
    if (QLayout* l = item->layout()) {
      // addLayout takes only a layout without a parent, so the old one is removed first.
      l->setParent(nullptr);
      pageLayout->addLayout(l);
    } else if (QWidget* w = item->widget()) {
      pageLayout->addWidget(w, 1);
      delete item;
    } else {
      delete item;
    }
  }
  tabs = new QTabWidget(this);
  // Added after the loop, which would otherwise move the tab widget onto its own page.
  outer->addWidget(tabs);
  tabs->addTab(page, QStringLiteral("会员基本信息"));

  // Builds a tab with a period, a key field and a grid. from, to and key refer to the caller's
  // pointers and are set here, before the period menu is made from the two dates. The row is
  // returned so that the caller can add to it, as the movements tab does with “查看单据”.
  auto periodTab = [this](const QString& caption, const QString& keyCaption, QDateEdit*& from, QDateEdit*& to,
                          QLineEdit*& key, members::QueryGrid* grid, std::function<void()> search,
                          std::function<void()> print, const QString& layoutName) {
    auto* tab = new QWidget(tabs);
    auto* l = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    from = ui::dateBox(tab);
    to = ui::dateBox(tab);
    row->addWidget(from);
    row->addWidget(new QLabel(QStringLiteral("至"), tab));
    row->addWidget(to);
    auto* periods = new QPushButton(QStringLiteral("▼"), tab);
    periods->setMenu(period::makeMenu(periods, from, to, search));
    row->addWidget(periods);
    row->addWidget(new QLabel(keyCaption, tab));
    key = new QLineEdit(tab);
    row->addWidget(key);
    ui::guardedButton(this, row, QStringLiteral("查询(F3)"), search);
    ui::guardedButton(this, row, QStringLiteral("打印"), print);
    ui::guardedButton(this, row, QStringLiteral("导出"), [this, grid] {
      const QString path = coreui::askExportPath(this);
      if (!path.isEmpty()) coreui::exportGridTo(*grid, path);
    });
    row->addStretch(1);
    l->addLayout(row);
    // The grid arrives without a parent; from here on the tab owns it.
    grid->setParent(tab);
    l->addWidget(grid, 1);
    tabs->addTab(tab, caption);
    // The list's menu holds the layout item alone.
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // grid and layoutName are captured by value, because the parameters of periodTab are gone by
    // the time the menu opens. Closing the menu without a choice makes exec return null, which
    // does not equal item.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid, layoutName](const QPoint& at) {
      QMenu menu(grid);
      QAction* item = menu.addAction(gridLayoutMenuCaption());
      if (menu.exec(grid->mapToGlobal(at)) == item) ui::guard(this, [&] { gridLayoutMenuClick(layoutName, *grid); });
    });
    return row;
  };
  gridXs = new members::QueryGrid({{"pos_xsrq", "消费日期"}, {"hy_bh", "会员卡号"},   {"hy_name", "会员姓名"},
                                   {"gl_djh", "单据号"},     {"pos_yfje", "应付金额"}, {"pos_sfje", "实付金额"},
                                   {"pos_xj", "现金"},       {"pos_czk", "储值卡"},    {"pos_yhk", "信用卡"},
                                   {"pos_djq", "代金券"},    {"pos_wxje", "微信金额"}, {"pos_zfbje", "支付宝"},
                                   {"pos_zlje", "找零金额"}, {"pos_mlje", "抹零金额"}});
  periodTab(QStringLiteral("会员消费情况"), QStringLiteral("会员卡号或姓名："), dtXs1, dtXs2, tKeyXs, gridXs,
            [this] { consumptionSearch(); }, [this] { printConsumption(); }, QStringLiteral("hyglxs"));
  gridXf = new members::QueryGrid({{"xf_rq", "交费日期"},   {"hy_bh", "会员卡号"},  {"hy_name", "会员姓名"},
                                   {"xf_je", "续费金额"},   {"sjje", "实际存入"},   {"xf_xj", "现金"},
                                   {"xf_xyk", "银行卡"},    {"xf_wxje", "微信"},    {"xf_zfbje", "支付宝"},
                                   {"xf_zlje", "找零金额"}, {"xf_zt", "续费类别"}, {"gl_djh", "续费单号"},
                                   {"xf_note", "备注"}});
  QHBoxLayout* xfRow =
      periodTab(QStringLiteral("会员续费情况"), QStringLiteral("会员卡号或姓名："), dtXf1, dtXf2, tKeyXf, gridXf,
                [this] { movementSearch(); }, [this] { printMovements(); }, QStringLiteral("hyglxf"));
  ui::guardedButton(this, xfRow, QStringLiteral("查看单据"), [this] { printMovement(); });

  auto* sr = new QWidget(tabs);
  auto* srl = new QVBoxLayout(sr);
  auto* srRow = new QHBoxLayout;
  srRow->addWidget(new QLabel(QStringLiteral("查询还有"), sr));
  edtDays = new QSpinBox(sr);
  edtDays->setRange(0, 999);
  srRow->addWidget(edtDays);
  srRow->addWidget(new QLabel(QStringLiteral("天过生日的会员"), sr));
  ui::guardedButton(this, srRow, QStringLiteral("查询(F3)"), [this] { birthdaySearch(); });
  ui::guardedButton(this, srRow, QStringLiteral("打印"), [this] { printBirthdays(); });
  srRow->addStretch(1);
  srl->addLayout(srRow);
  gridSr = new members::QueryGrid({{"hy_bh", "会员编号"},  {"hy_name", "会员姓名"}, {"hy_sr", "出生日期"},
                                   {"hy_sex", "性别"},     {"hy_tele", "联系电话"}, {"hy_mobile", "手机"},
                                   {"hy_email", "Email"},  {"hy_address", "联系地址"}, {"hy_note", "备注"}},
                                  sr);
  srl->addWidget(gridSr, 1);
  tabs->addTab(sr, QStringLiteral("会员生日提醒"));
  // Entering a tab runs its search, and the birthday tab starts again at 10 days. The numbers
  // follow the order of the addTab calls, so a tab inserted among them would shift this handler
  // and the F3 shortcut below.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    ui::guard(this, [this, i] {
      if (i == 1) consumptionSearch();
      if (i == 2) movementSearch();
      if (i == 3) {
        edtDays->setValue(10);
        birthdaySearch();
      }
    });
  });
  auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
  connect(f3, &QShortcut::activated, this, [this] {
    ui::guard(this, [this] {
      if (tabs->currentIndex() == 2) movementSearch();
      else if (tabs->currentIndex() == 3) birthdaySearch();
      else consumptionSearch();
    });
  });
  // The print methods call this function object and not showPreview itself, so replacing it
  // redirects all reports of the screen.
  showReport = [this](report::Report& r) { r.showPreview(this); };
}

void TF_Hygl::FormActivate() {
  const QSignalBlocker quiet(tabs);
  tabs->setCurrentIndex(0);
  const QDate today = dates::currentDate();
  dtXs1->setDate(today);
  dtXs2->setDate(today);
  // Movements start at the first of the month, while consumption covers today alone: opened on the
  // 17th, the one runs from the 1st to the 17th and the other shows just the 17th.
  dtXf1->setDate(QDate(today.year(), today.month(), 1));
  dtXf2->setDate(today);
  button(QStringLiteral("发送短信"))->setEnabled(settings::isTrue(settings::csSms));
  for (QLineEdit* e : {tKey, tKeyXs, tKeyXf}) e->clear();
  state::docFormTag.clear();
  cbLevel->clear();
  // "-1" stands for all levels where the other entries carry an hl_sn. It has to stay the first
  // entry, because index 0 is selected below.
  cbLevel->addItem(QStringLiteral("所有等级"), QStringLiteral("-1"));
  const db::ResultSet levels = dm().db().query(QStringLiteral("select hl_sn, hl_name from qmx_hyfl order by id"));
  for (int i = 0; i < levels.size(); ++i) cbLevel->addItem(levels.text(i, "hl_name"), levels.text(i, "hl_sn"));
  cbLevel->setCurrentIndex(0);
  cbStatus->setCurrentIndex(0);
  // Comes after the filters are reset, since panelSearch reads them from the widgets.
  memberSearch();
  for (const char* f : {"hy_zje", "hy_zhje"}) formats::setAmountColumnFormat(*grid(), f);
}

members::MemberSearch TF_Hygl::panelSearch() const {
  members::MemberSearch s;
  s.key = sanitizeText(tKey->text().trimmed());
  s.levelSn = cbLevel->currentData().toString();
  // The index is cast directly, so the entries of cbStatus must keep the order of StatusFilter.
  // With nothing selected the index is -1, and max turns it into 0, the entry for all states.
  s.status = static_cast<members::StatusFilter>(std::max(0, cbStatus->currentIndex()));
  return s;
}

void TF_Hygl::runSearch(const members::MemberSearch& s) {
  const db::Statement st = members::memberSearch(s);
  openList(st.sql, st.params);
}

void TF_Hygl::memberSearch() { runSearch(panelSearch()); }

// The key, level and status on the panel go along with the criteria; they are not replaced by
// them.
void TF_Hygl::advancedSearch(const members::AdvancedSearch& criteria) {
  members::MemberSearch s = panelSearch();
  s.advanced = criteria;
  runSearch(s);
}

void TF_Hygl::btnGjcxClick() {
  // editMode carries the dialog's answer. Clearing it first keeps an old "1" from passing for a
  // confirmed search, and clearing it at the end leaves nothing behind for other users of the
  // shared text.
  state::editMode.clear();
  auto& dlg = forms::get<TF_Hygl_Gjcx>();
  windowing::runModal(dlg);
  if (state::editMode == QLatin1String("1")) advancedSearch(dlg.criteria());
  state::editMode.clear();
}

// Goes by shownRows(), so clearPointsClick and clearConsumptionClick act on the rows the grid
// shows and not necessarily on the full result.
QStringList TF_Hygl::listedMembers() const {
  QStringList out;
  const int col = dataset().result().columnIndex(QStringLiteral("hy_sn"));
  for (int row : shownRows()) out << db::valueText(dataset().result().value(row, col));
  return out;
}

// Empty when the list has no rows; the actions on one member take that as nothing to do.
QString TF_Hygl::currentMember() const { return hasRows() ? currentText("hy_sn") : QString(); }

// The query runs again and the focus is then put back on the member just worked on. With an empty
// memberSn the list is only reloaded.
void TF_Hygl::reloadOn(const QString& memberSn) {
  reopen();
  if (!memberSn.isEmpty()) focusRow(QStringLiteral("hy_sn"), memberSn);
}

void TF_Hygl::btnAddClick() {
  state::openerTag.clear();
  windowing::runModal(forms::get<TF_Hygl_Add>());
  // The list is loaded again only if openerTag comes back as "ok"; otherwise it stays as it was.
  if (state::openerTag == QLatin1String("ok")) reopen();
  state::openerTag.clear();
}

void TF_Hygl::btnModiClick() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  // The built-in walk-in member is refused before the dialog opens.
  if (sn == kBuiltInCode) throw UserError(members::kWalkInModify);
  auto& dlg = forms::get<TF_Hygl_Modi>();
  dlg.editSn = sn;
  windowing::runModal(dlg);
  // The dialog reports no outcome here, so the list is reloaded however it was closed.
  reloadOn(sn);
}

void TF_Hygl::btnCzClick() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  if (sn == kBuiltInCode) throw UserError(members::kWalkInTopUp);
  // openerTag goes in as "hygl" and editMode as the member; "ok" in openerTag afterwards is the
  // sign to reload. The local sn is still needed then, as editMode has been cleared.
  state::openerTag = QStringLiteral("hygl");
  state::editMode = sn;
  windowing::runModal(forms::get<TF_Hyxf>());
  state::editMode.clear();
  if (state::openerTag == QLatin1String("ok")) reloadOn(sn);
  state::openerTag.clear();
}

void TF_Hygl::batchTopUp() {
  if (!hasRows()) return;
  windowing::runModal(forms::get<TF_Hyxf_pl>());
  reopen();
}

void TF_Hygl::settingsClick() { windowing::runModal(forms::get<TF_Hyksz>()); }

void TF_Hygl::giftClick() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  // The member number is handed over and not hy_sn, because TF_Dhzp::lookupMember matches numbers
  // and phones. TF_Dhzp::FormActivate reads the text; it is cleared afterwards so that a later
  // opening does not start with this member.
  state::docFormTag = currentText("hy_bh");
  windowing::runModal(forms::get<TF_Dhzp>());
  state::docFormTag.clear();
  reloadOn(sn);
}

void TF_Hygl::smsClick() {
  if (!hasRows()) return;
  windowing::runModal(forms::get<TF_Sms>());
}

namespace {
// The dialog type cannot be deduced from the arguments, so callers name it, as in
// runOn<TF_Hygl_Hk>(sn). memberSn has to be set before runModal, since the call returns only when
// the dialog is done.
template <class Dialog>
void runOn(const QString& sn, std::function<void(Dialog&)> before = {}) {
  auto& dlg = forms::get<Dialog>();
  dlg.memberSn = sn;
  if (before) before(dlg);
  windowing::runModal(dlg);
}
}  // namespace

void TF_Hygl::cardChange() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  runOn<TF_Hygl_Hk>(sn);
  reloadOn(sn);
}

void TF_Hygl::transferClick() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  // Nothing here reads a result, so a refusal has to arrive as an exception, which also skips both
  // dialogs.
  members::checkTransferable(dm().db(), sn);
  state::editMode.clear();
  runOn<TF_Hygl_Zz>(sn);
  // The transfer takes two dialogs, and "1" in editMode after the first one leads on to the
  // second. Otherwise neither the second dialog nor the reload runs.
  if (state::editMode == QLatin1String("1")) {
    runOn<TF_Hygl_Zz2>(sn);
    reloadOn(sn);
  }
  state::editMode.clear();
}

void TF_Hygl::passwordChange() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  runOn<TF_Hygl_Pwd>(sn);
  reloadOn(sn);
}

void TF_Hygl::pointsAdjust() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  runOn<TF_Hygl_Jf>(sn);
  reloadOn(sn);
}

void TF_Hygl::consumptionAdjust() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  runOn<TF_Hygl_Je>(sn);
  reloadOn(sn);
}

// Puts the filters into words for the record of a clearing: the texts shown in the two boxes, not
// their codes, and the typed key cleaned in the same way as in panelSearch.
members::ClearLog TF_Hygl::clearLog() const {
  return {cbStatus->currentText(), cbLevel->currentText(), sanitizeText(tKey->text().trimmed())};
}

void TF_Hygl::clearPointsClick() {
  // The members are collected before the question, so the number asked about is the number passed
  // on: with 37 rows shown, it asks about 37 and clearPoints gets those same 37.
  const QStringList sns = listedMembers();
  if (!msg::ask(QStringLiteral("您确定要清除当前%1会员的积分吗？").arg(sns.size()))) return;
  members::clearPoints(dm().db(), sns, clearLog(), state::curOperatorName);
  reopen();
}

void TF_Hygl::clearConsumptionClick() {
  const QStringList sns = listedMembers();
  // As with the points, the count comes from the list that is handed to clearConsumption, not from
  // a second look at the grid.
  if (!msg::ask(QStringLiteral("您确定要清除当前%1个会员的消费金额吗？").arg(sns.size()))) return;
  members::clearConsumption(dm().db(), sns, clearLog(), state::curOperatorName);
  reopen();
}

void TF_Hygl::statusClick() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  // One action serves both directions; the popup handler words the menu item to suit the hy_status
  // of the focused member.
  members::toggleMemberStatus(dm().db(), sn);
  reloadOn(sn);
}

void TF_Hygl::mobileExport() { windowing::runModal(forms::get<TF_Hygl_Mobile>()); }

void TF_Hygl::importClick() {
  windowing::runModal(forms::get<TF_Hygl_Import>());
  // Reloads however the dialog was closed, since it gives no result back here.
  reopen();
}

void TF_Hygl::showPhoto() {
  const QString sn = currentMember();
  if (sn.isEmpty()) return;
  // h has to stay a named local, so that it exists while the modal dialog runs; a temporary would
  // be gone before. Member 100023 gives HY100023.jpg, which TF_Spxxgl_Pic2 shows from the picture
  // folder.
  state::HandOver h{{state::handOverText, QStringLiteral("HY") + sn + QStringLiteral(".jpg")}};
  windowing::runModal(forms::get<TF_Spxxgl_Pic2>());
}

void TF_Hygl::printMembers() {
  if (!hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/hyxx.fr3")));
  r.setDataSet(QStringLiteral("frxDBDataset4"), shownTable());
  showReport(r);
}

void TF_Hygl::consumptionSearch() {
  loadStatement(gridXs, members::consumptionSearch(dtXs1->date().toString(kDate), dtXs2->date().toString(kDate),
                                                   sanitizeText(tKeyXs->text())));
  // The layout name has to equal the one given to periodTab for this grid, because the grid's menu
  // works under that name. The layout is loaded again after each search.
  loadGridLayout(QStringLiteral("hyglxs"), *gridXs);
}

void TF_Hygl::movementSearch() {
  loadStatement(gridXf, members::movementSearch(dtXf1->date().toString(kDate), dtXf2->date().toString(kDate),
                                                sanitizeText(tKeyXf->text())));
  loadGridLayout(QStringLiteral("hyglxf"), *gridXf);
}

void TF_Hygl::birthdaySearch() {
  // Zero days is replaced by 10 in the field itself, so the user sees the span that was searched.
  if (edtDays->value() <= 0) edtDays->setValue(10);
  loadStatement(gridSr, members::birthdaySearch(dates::currentDate(), edtDays->value()));
}

void TF_Hygl::printConsumption() {
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/hyxs.fr3")));
  r.setVariable(QStringLiteral("date1"), quoted(dtXs1->date().toString(kDate)));
  r.setVariable(QStringLiteral("date2"), quoted(dtXs2->date().toString(kDate)));
  // The rows come from the grid as it stands, without a new query.
  r.setDataSet(QStringLiteral("hyxs"), gridXs->shownTable());
  showReport(r);
}

void TF_Hygl::printMovements() {
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/hyxfb.fr3")));
  r.setVariable(QStringLiteral("date1"), quoted(dtXf1->date().toString(kDate)));
  r.setVariable(QStringLiteral("date2"), quoted(dtXf2->date().toString(kDate)));
  r.setDataSet(QStringLiteral("hyxfb"), gridXf->shownTable());
  showReport(r);
}

void TF_Hygl::printMovement() {
  // One receipt needs a focused movement, so an empty grid prints nothing.
  if (!gridXf->hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/hyxf.fr3")));
  // The movement is found by its id, which the row carries although the grid has no column for it.
  // Balance and points are joined from the member's record, so they are the values at the time of
  // printing, not those of the movement.
  r.setDataSet(QStringLiteral("frxDBDataset1"),
               dm().db().query(QStringLiteral("select x.*, h.hy_bh, h.hy_name, h.hy_zhje, h.hy_jf from qmx_hyxf x "
                                              "join qmx_hyxx h on h.hy_sn=x.hy_sn where x.id=?"),
                               {gridXf->currentValue("id")}));
  showReport(r);
}

void TF_Hygl::printBirthdays() {
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/hysr.fr3")));
  r.setVariable(QStringLiteral("title"), quoted(QStringLiteral("还有") + QString::number(edtDays->value()) +
                                                QStringLiteral("要过生日的会员名单")));
  // Queries again instead of using the grid, so that the rows and the title both follow the number
  // of days in the field at the time of printing.
  const db::Statement st = members::birthdaySearch(dates::currentDate(), edtDays->value());
  r.setDataSet(QStringLiteral("hysr"), dm().db().query(st));
  showReport(r);
}
