/*
 * Supplies the shared DossierScreen with what is particular to salespeople: captions and datasets
 * through a Config, and SQL through overrides that hand on to the dossiers functions. Choosing a
 * person in the picker puts the code into state::curGoodsSn, under which a new log entry is later
 * stored, and sets the two totals to zero until documents have been loaded. Staff maintenance and
 * the statistics open from the top buttons, and the picker's list is read again afterwards.
 * Closing the screen clears the shared code.
 */
#include "masterdata/dossiers/ywygl.h"

#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/dossiers/ywyrz.h"
#include "platform/grid/gridview.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "shell/admin/user.h"
#include "core/state/dates.h"

namespace {

// The order of infoCaptions fixes the slot numbers that setInfo and infoText use below: 0 is the
// name, 4 the purchase total, 5 the sales total. A caption inserted in the middle shifts the slots
// after it.
DossierScreen::Config ywyglConfig() {
  DossierScreen::Config c;
  c.objectName = QStringLiteral("TF_Ywygl");
  c.caption = QStringLiteral("业务员管理");
  c.searchLabel = QStringLiteral("输入业务员姓名：");
  c.pickerDataset = QStringLiteral("Q_User");
  c.pickerColumns = {{"u_name", QStringLiteral("员工姓名")},
                     {"u_duty", QStringLiteral("职务")},
                     {"u_tele", QStringLiteral("联系电话")},
                     {"u_address", QStringLiteral("联系地址")}};
  c.filterColumns = {"u_name", "u_jm", "u_sn"};
  c.infoCaptions = {QStringLiteral("员工姓名："), QStringLiteral("员工职务："), QStringLiteral("联系电话："),
                    QStringLiteral("联系地址："), QStringLiteral("采购金额："), QStringLiteral("销售金额：")};
  c.docsGroup = QStringLiteral("采购/销售情况");
  c.docsDataset = QStringLiteral("Q_Ywygl1");
  c.linesDataset = QStringLiteral("Q_Ywygl2");
  c.logDataset = QStringLiteral("Q_Ywyrz");
  c.docsTab = QStringLiteral("单据记录");
  c.noteTab = QStringLiteral("备注/日志");
  c.typeColumn = QStringLiteral("zflx");
  c.typeCaption = QStringLiteral("单据类型");
  c.logColumns = {{"rz_rq", QStringLiteral("日期")}, {"rz_note", QStringLiteral("内容")}};
  c.logCountCaption = QStringLiteral("记录数：");
  c.previewPrefixes = {"CJ", "CT", "XS", "XT"};
  return c;
}

}  // namespace

TF_Ywygl::TF_Ywygl(QWidget* parent) : DossierScreen(ywyglConfig(), parent) {
  btnUser = addTopButton(QStringLiteral("业务员管理"), [this] { btnUserClick(); });
  btnYwyyj = addTopButton(QStringLiteral("业务员业绩"), [this] {
    ywyyjMenu->popup(btnYwyyj->mapToGlobal(QPoint(0, btnYwyyj->height())));
  });
  ywyyjMenu = new QMenu(this);
  // openPurchaseStats is static, so the lambda reads it at the click and not at construction; it
  // may be set after the screen exists.
  QAction* purchases = ywyyjMenu->addAction(QStringLiteral("采购业绩 (&Y)"), this, [this] { openStats(openPurchaseStats); });
  purchases->setObjectName(QStringLiteral("mi_Cgyj"));
  QAction* sales = ywyyjMenu->addAction(QStringLiteral("销售业绩(&Z)"), this, [this] { openStats(openSalesStats); });
  sales->setObjectName(QStringLiteral("mi_Xsyj"));
  // Checked at each opening of the menu, so an item is greyed for as long as its function is not
  // set.
  connect(ywyyjMenu, &QMenu::aboutToShow, this, [purchases, sales] {
    purchases->setEnabled(bool(openPurchaseStats));
    sales->setEnabled(bool(openSalesStats));
  });
  btnExit = addTopButton(QStringLiteral("退出"), [this] { reject(); });
}

void TF_Ywygl::btnYwyyjClick(bool sales) { openStats(sales ? openSalesStats : openPurchaseStats); }

void TF_Ywygl::openList() {
  const db::Statement s = dossiers::staffList(dm().db(), listsBoundToWarehouses());
  dm().openQuery(list(), s.sql, s.params);
}

void TF_Ywygl::btnUserClick() {
  windowing::runModal(forms::get<TF_User>());
  // The dialog may have changed the staff, so the list is read before the search handler runs on
  // it; the picker is hidden last.
  openList();
  tkeyChange();
  hidePicker();
}

QString TF_Ywygl::takeChoice(const DataTable& rows, int row) {
  state::curGoodsSn = rows.text(row, QStringLiteral("u_sn"));
  setInfo(0, rows.text(row, QStringLiteral("u_name")));
  setInfo(1, rows.text(row, QStringLiteral("u_duty")));
  setInfo(2, rows.text(row, QStringLiteral("u_tele")));
  setInfo(3, rows.text(row, QStringLiteral("u_address")));
  // Both totals start at "0" because documentsLoaded leaves them alone for a person without
  // documents; the previous person's figures would otherwise stay on the panel.
  setInfo(4, QStringLiteral("0"));
  setInfo(5, QStringLiteral("0"));
  return state::curGoodsSn;
}

db::Statement TF_Ywygl::documentsOf(const QString& code) {
  return dossiers::salespersonDocuments(dm().db(), code, dossiers::Binding::current());
}

void TF_Ywygl::documentsLoaded() {
  if (docs().recordCount() == 0) return;
  const dossiers::Totals t = dossiers::salespersonTotals(dm().db(), currentCode());
  setInfo(4, dossiers::totalText(t.purchase));
  setInfo(5, dossiers::totalText(t.sales));
}

db::Statement TF_Ywygl::linesOf(const QString& docNo) { return dossiers::ledgerLines(docNo); }

QString TF_Ywygl::noteOf(const QString& code) {
  return dm().getValue(QStringLiteral("select u_note from qmx_user where u_sn = ?"), {code});
}

void TF_Ywygl::saveNote(const QString& code, const QString& text) { dossiers::saveStaffNote(dm().db(), code, text); }

db::Statement TF_Ywygl::logOf(const QString& code) { return dossiers::workLog(code); }

void TF_Ywygl::addLog() {
  TF_Ywyrz_Add& f = forms::get<TF_Ywyrz_Add>();
  f.prepare(dates::currentDate(), {}, {});
  // The lambda reads state::curGoodsSn when the entry is saved, not when the dialog opens, so the
  // code has to stay put while the dialog runs.
  f.save = [](const LogEntryDialog::Entry& e) { dossiers::addWorkLog(dm().db(), state::curGoodsSn, e.date, e.text); };
  windowing::runModal(f);
}

void TF_Ywygl::modifyLog(int row) {
  TF_Ywyrz_Modi& f = forms::get<TF_Ywyrz_Modi>();
  // Taken before the dialog runs and captured by value, so the change goes to this entry whatever
  // row the grid focuses by then.
  const int id = log().value(row, QStringLiteral("id")).toInt();
  f.prepare(QDate::fromString(log().text(row, QStringLiteral("rz_rq")), QStringLiteral("yyyy-MM-dd")), {},
            log().text(row, QStringLiteral("rz_note")));
  f.save = [id](const LogEntryDialog::Entry& e) { dossiers::updateWorkLog(dm().db(), id, e.date, e.text); };
  windowing::runModal(f);
}

void TF_Ywygl::deleteLog(int id) { dossiers::deleteWorkLog(dm().db(), id); }

void TF_Ywygl::setColumns() {
  // One grid shows the lines of purchases and sales alike, so unit price and amount need both
  // rights, not just one.
  const bool prices = settings::canSeeCost && settings::canSeeSalePrice;
  const bool tax = settings::isTrueWithRight(settings::csHs, QStringLiteral("all"));
  linesGrid->setColumnVisible(QStringLiteral("dj"), prices);
  linesGrid->setColumnVisible(QStringLiteral("zje"), prices);
  for (const char* c : {"je", "taxdj", "taxje", "tax"}) linesGrid->setColumnVisible(QString::fromLatin1(c), tax);
  linesGrid->setAutoWidth(!tax);
}

void TF_Ywygl::openStats(const std::function<void()>& open) {
  if (!open) return;
  // The name is there only while open() runs, so the opened statistics must read it before
  // returning. It is cleared so that no later reader picks it up by accident.
  state::handOverText = infoText(0);
  open();
  state::handOverText.clear();
  openList();
}

void TF_Ywygl::done(int r) {
  // The base class finishes closing first, so whatever runs there still finds the chosen code.
  DossierScreen::done(r);
  state::curGoodsSn.clear();
}
