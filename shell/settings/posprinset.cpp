/*
 * Builds the receipt settings dialog, fills it from qmx_posprint whenever it is shown and writes
 * it back as one row. loadSettings moves the columns into the widgets and saveSettings moves them
 * back, so a new setting needs a place in both. Several widgets are hidden but are still loaded
 * and saved, which lets their stored values survive a save. storedPrinter_ links the two methods:
 * it holds the printer number as read, for the case where the printer list cannot show it.
 */
#include "shell/settings/posprinset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

namespace {

// The limit also applies to setText, so a stored text longer than maxLength is cut on load and
// saved back in its cut form.
QLineEdit* textBox(QWidget* parent, int maxLength) {
  auto* e = new QLineEdit(parent);
  e->setMaxLength(maxLength);
  return e;
}

int bit(const QCheckBox* c) { return c->isChecked() ? 1 : 0; }

}  // namespace

TF_PosPrinSet::TF_PosPrinSet(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("打印设置"));
  auto* layout = new QVBoxLayout(this);
  pp_zjdy = new QCheckBox(QStringLiteral("结账后打印销售单"), this);
  pp_bzxx = new QCheckBox(QStringLiteral("小票打印之前先预览"), this);
  pp_zdqz = new QCheckBox(QStringLiteral("POS小票打印完毕后自动切纸"), this);
  // Never added to the layout, yet loaded and saved like the visible boxes. Removing it would mean
  // taking pp_zdqz out of both methods.
  pp_zdqz->hide();
  layout->addWidget(pp_zjdy);
  layout->addWidget(pp_bzxx);

  auto* form = new QFormLayout;
  comKd = new QComboBox(this);
  comKd->addItems({QStringLiteral("58mm"), QStringLiteral("80mm")});
  form->addRow(QStringLiteral("纸张宽度："), comKd);
  pp_fs = textBox(this, 1);
  pp_fs->setValidator(new QIntValidator(0, 9, pp_fs));
  form->addRow(QStringLiteral("默认打印小票份数："), pp_fs);
  pp_khs = textBox(this, 2);
  pp_khs->setValidator(new QIntValidator(0, 99, pp_khs));
  pp_khs->hide();
  pp_dyfs = new QComboBox(this);
  pp_dyfs->addItems({QStringLiteral("普通打印机"), QStringLiteral("POS打印机")});
  pp_dyfs->hide();
  pp_dyj = new QComboBox(this);
  pp_dyj->hide();
  layout->addLayout(form);

  auto* titles = new QGroupBox(QStringLiteral("POS小票标题、脚注设置"), this);
  auto* tform = new QFormLayout(titles);
  pp_bt1 = textBox(titles, 64);
  pp_bt2 = textBox(titles, 64);
  pp_jz1 = textBox(titles, 64);
  pp_jz2 = textBox(titles, 64);
  tform->addRow(QStringLiteral("销售单标题1："), pp_bt1);
  tform->addRow(QStringLiteral("销售单标题2："), pp_bt2);
  tform->addRow(QStringLiteral("销售单脚注1："), pp_jz1);
  tform->addRow(QStringLiteral("销售单脚注2："), pp_jz2);
  layout->addWidget(titles);

  contentGroup_ = new QGroupBox(QStringLiteral("POS小票打印内容设置"), this);
  auto* cl = new QVBoxLayout(contentGroup_);
  pp_xfjf = new QCheckBox(QStringLiteral("打印会员消费、积分信息"), contentGroup_);
  pp_jedx = new QCheckBox(QStringLiteral("打印消费金额大写"), contentGroup_);
  pp_fkfs = new QCheckBox(QStringLiteral("打印付款方式信息"), contentGroup_);
  pp_dkqx = new QCheckBox(QStringLiteral("自动打开钱箱"), contentGroup_);
  for (QCheckBox* c : {pp_xfjf, pp_jedx, pp_fkfs, pp_dkqx}) cl->addWidget(c);
  // Hiding the group hides the four boxes inside it, but they keep their ticks, so saving writes
  // back what was loaded.
  contentGroup_->hide();
  layout->addWidget(contentGroup_);

  auto* buttons = new QHBoxLayout;
  auto* save = new QPushButton(QStringLiteral("保存(F5)"), this);
  auto* close = new QPushButton(QStringLiteral("退出(Esc)"), this);
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  ui::connectGuarded(save, &QPushButton::clicked, this, &TF_PosPrinSet::btnSaveClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// Loading at each show, not in the constructor, drops edits left from a cancelled visit and picks
// up the current state::openerTag.
void TF_PosPrinSet::showEvent(QShowEvent* event) {
  loadSettings(dm().ADOConn);
  BaseDialog::showEvent(event);
}

// The combo boxes get their defaults before the query because an empty table ends the method
// early. The check boxes and text boxes are not reset in that case.
void TF_PosPrinSet::loadSettings(db::Database& db) {
  pp_dyfs->setCurrentIndex(0);
  comKd->setCurrentIndex(0);
  // Without the clear, each show would append the printer names again and shift the meaning of the
  // stored index.
  pp_dyj->clear();
  pp_dyj->addItems(QPrinterInfo::availablePrinterNames());

  db::ResultSet rs = db.query(QStringLiteral("select * from qmx_posprint"));
  // Both tags set the state explicitly, since a dialog shown again keeps what the last opener
  // left. Disabling stops editing only: the box is still loaded and saved.
  if (state::openerTag == QLatin1String("posxs")) pp_zjdy->setEnabled(true);
  if (state::openerTag == QLatin1String("hygl")) pp_zjdy->setEnabled(false);
  if (rs.empty()) return;

  auto flag = [&](QCheckBox* c, const char* column) { c->setChecked(settings::isTrue(rs.text(0, column))); };
  flag(pp_zjdy, "pp_zjdy");
  flag(pp_bzxx, "pp_bzxx");
  flag(pp_zdqz, "pp_zdqz");
  flag(pp_xfjf, "pp_xfjf");
  flag(pp_jedx, "pp_jedx");
  flag(pp_fkfs, "pp_fkfs");
  flag(pp_dkqx, "pp_dkqx");
  // Selects a stored position only if the list has it. With two printers, 1 selects the second and
  // 3 gives -1, no selection. Text that is not a number reads as 0, the first item.
  auto index = [&](QComboBox* c, const char* column) {
    int i = rs.text(0, column).toInt();
    c->setCurrentIndex(i >= 0 && i < c->count() ? i : -1);
  };
  index(comKd, "pp_kd");
  index(pp_dyfs, "pp_dyfs");
  index(pp_dyj, "pp_dyj");
  // Kept as read, before any range check, so that saveSettings can write it back.
  storedPrinter_ = rs.text(0, "pp_dyj").toInt();
  pp_bt1->setText(rs.text(0, "pp_bt1"));
  pp_bt2->setText(rs.text(0, "pp_bt2"));
  pp_jz1->setText(rs.text(0, "pp_jz1"));
  pp_jz2->setText(rs.text(0, "pp_jz2"));
  pp_khs->setText(rs.text(0, "pp_khs"));
  // Going through a number tidies the text: " 2 " shows as 2 and a blank column shows as 0.
  pp_fs->setText(QString::number(rs.text(0, "pp_fs").trimmed().toInt()));
}

// The values must stay in the column order of kInsert, as they are bound by position. Delete and
// insert share one transaction, committed after both, because a failed insert must not cost the
// table its only row.
void TF_PosPrinSet::saveSettings(db::Database& db) {
  static constexpr const char* kInsert =
      "insert into qmx_posprint (pp_zjdy,pp_dkqx,pp_zdqz,pp_dyfs,pp_dyj,pp_kd,pp_bt1,pp_bt2,pp_jz1,pp_jz2,"
      "pp_khs,pp_fs,pp_xfjf,pp_fkfs,pp_jedx,pp_bzxx) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";
  const QString khs = pp_khs->text().trimmed().isEmpty() ? QStringLiteral("5") : pp_khs->text().trimmed();
  db::ScopedTransaction tx(db);
  db.exec(QStringLiteral("delete from qmx_posprint"));
  // An index of -1 is stored as 0 for the combo boxes other than the printer, which falls back to
  // storedPrinter_. A stored 3 on a computer with two printers is thus written back as 3.
  db.exec(QString::fromLatin1(kInsert),
          {bit(pp_zjdy), bit(pp_dkqx), bit(pp_zdqz), std::max(0, pp_dyfs->currentIndex()),
           pp_dyj->currentIndex() >= 0 ? pp_dyj->currentIndex() : storedPrinter_, std::max(0, comKd->currentIndex()), pp_bt1->text().trimmed(),
           pp_bt2->text().trimmed(), pp_jz1->text().trimmed(), pp_jz2->text().trimmed(), khs,
           pp_fs->text().trimmed(), bit(pp_xfjf), bit(pp_fkfs), bit(pp_jedx), bit(pp_bzxx)});
  tx.commit();
}

// If saveSettings throws, neither the message nor accept is reached, so the dialog stays open with
// the input intact.
void TF_PosPrinSet::btnSaveClick() {
  saveSettings(dm().ADOConn);
  msg::notify(QStringLiteral("保存成功！"));
  accept();
}
