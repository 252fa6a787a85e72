/*
 * Fills the hooks of the shared dossier screen for a customer or a supplier, with the PartnerSide
 * supplying table and column names. Choosing a picker row stores the partner's code in global
 * state and resets the panel; the documents are then queried, and documentsLoaded() puts sums and
 * debt on the panel. Notes and contacts go through the functions of the dossiers namespace. The
 * add and modify dialogs receive their save step just before they are shown.
 */
#include "masterdata/dossiers/partnerdossier.h"

#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/dossiers/logdialog.h"
#include "platform/grid/gridview.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"

namespace {

// A free function because it runs while the base class is being constructed, when side_ is not yet
// set; it may use only its argument.
DossierScreen::Config partnerConfig(const dossiers::PartnerSide& side) {
  const bool kh = side.type == QLatin1String("kh");
  const QString who = kh ? QStringLiteral("客户") : QStringLiteral("供货商");
  DossierScreen::Config c;
  c.objectName = kh ? QStringLiteral("TF_Khzhgl") : QStringLiteral("TF_GhsZhgl");
  c.caption = side.caption;
  c.searchLabel = QStringLiteral("输入%1名称或编号：").arg(who);
  c.pickerDataset = kh ? QStringLiteral("Q_Khxx") : QStringLiteral("Q_Ghsxx");
  c.pickerColumns = {{side.code, QStringLiteral("编号")},
                     {side.name, who + QStringLiteral("名称")},
                     {side.contact, QStringLiteral("联系人")},
                     {side.tele, QStringLiteral("联系电话")},
                     {side.address, QStringLiteral("联系地址")}};
  // The typed key may match the name, the short code or the code, though the short code is not a
  // picker column.
  c.filterColumns = {side.name, side.shortCode, side.code};
  c.infoGroup = who + QStringLiteral("信息");
  c.infoCaptions = {who + QStringLiteral("名称："), QStringLiteral("联系人："), QStringLiteral("联系电话："),
                    who + QStringLiteral("地址：")};
  // These three captions take panel positions 4 to 6, after the four contact fields at 0 to 3.
  // takeChoice() and documentsLoaded() address them by number, so the order must stay in step.
  if (kh) c.infoCaptions << QStringLiteral("应收金额：") << QStringLiteral("实收金额：") << QStringLiteral("欠款金额：");
  else c.infoCaptions << QStringLiteral("我方应付：") << QStringLiteral("我方实付：") << QStringLiteral("我方欠款：");
  c.docsGroup = kh ? QStringLiteral("销售/退货/付款记录") : QStringLiteral("采购/退货/付款记录");
  c.docsDataset = kh ? QStringLiteral("Q_Khzh1") : QStringLiteral("Q_Ghszh1");
  c.linesDataset = kh ? QStringLiteral("Q_Khzh2") : QStringLiteral("Q_Ghszh2");
  c.logDataset = kh ? QStringLiteral("Q_Khlx") : QStringLiteral("Q_Ghslx");
  c.docsTab = kh ? QStringLiteral("客户销售情况") : QStringLiteral("供货商供货情况");
  c.noteTab = QStringLiteral("备注联系记录");
  c.typeColumn = side.typeColumn;
  c.typeCaption = QStringLiteral("单据类型");
  c.logColumns = {{"lx_rq", QStringLiteral("联系日期")}, {"lx_note", QStringLiteral("联系内容")}, {"u_name", QStringLiteral("经办人")}};
  c.logCountCaption = kh ? QStringLiteral("记录数：") : QString();
  c.previewPrefixes = kh ? QStringList{"XS", "XT"} : QStringList{"CJ", "CT"};
  return c;
}

}  // namespace

// listOpener is kept as a pointer to the hook, not a copy, so a function assigned after this
// screen was built is still found. The side is held by reference and must outlive the screen.
PartnerDossier::PartnerDossier(const dossiers::PartnerSide& side, std::function<void()>* listOpener, QWidget* parent)
    : DossierScreen(partnerConfig(side), parent), side_(side), listOpener_(listOpener) {
  const bool kh = customer();
  btnList = addTopButton(kh ? QStringLiteral("客户管理") : QStringLiteral("供货商管理"), [this] { btnListClick(); });
  btnAccounts = addTopButton(kh ? QStringLiteral("客户账务") : QStringLiteral("供货商账务"), [this] { btnAccountsClick(); });
  btnExit = addTopButton(QStringLiteral("退出"), [this] { reject(); });
}

// Returns a reference to the global itself, so takeChoice() can assign through it and other
// screens see the choice.
QString& PartnerDossier::shownCode() const { return customer() ? state::curCustomerSn : state::curSupplierSn; }

void PartnerDossier::openList() {
  // The hooks may be set at any time, so the buttons are enabled or disabled afresh whenever the
  // list opens.
  btnList->setEnabled(listOpener_ && *listOpener_);
  btnAccounts->setEnabled(bool(openStatement));
  if (customer()) openCustomerList({});
  else openSupplierList({});
}

void PartnerDossier::btnAccountsClick() {
  if (!openStatement) return;
  // The statement takes the shown partner: its code stands in shownCode().
  state::handOverText = infoText(0);
  // The partner's name is handed over only for the duration of this call; clearing it afterwards
  // keeps a later screen from picking up a stale name. The list is then reopened.
  openStatement(customer());
  state::handOverText.clear();
  openList();
}

void PartnerDossier::btnListClick() {
  if (!listOpener_ || !*listOpener_) return;
  (*listOpener_)();
  // The partner list may have changed meanwhile, so it is reopened and filtered again by the
  // current key. tkeyChange() also shows the picker, hence hidePicker() must come last.
  openList();
  tkeyChange();
  hidePicker();
}

QString PartnerDossier::takeChoice(const DataTable& rows, int row) {
  shownCode() = rows.text(row, side_.code);
  setInfo(0, rows.text(row, side_.name));
  setInfo(1, rows.text(row, side_.contact));
  setInfo(2, rows.text(row, side_.tele));
  setInfo(3, rows.text(row, side_.address));
  // The amounts start at "0" because documentsLoaded() leaves them untouched when the partner has
  // neither documents nor a ledger entry; without this the previous partner's figures would
  // remain.
  for (int i = 4; i < 7; ++i) setInfo(i, QStringLiteral("0"));
  return shownCode();
}

db::Statement PartnerDossier::documentsOf(const QString& code) {
  return dossiers::partnerDocuments(dm().db(), side_, code, dossiers::Binding::current());
}

void PartnerDossier::documentsLoaded() {
  // The debt is the ledger's, with or without documents: an opening balance
  // alone is still owed.
  const QString debt = dossiers::partnerDebt(dm().db(), side_, currentCode());
  // Without documents, a ledger debt of 150 fills only field 6, while 4 and 5 keep their "0". With
  // documents but no ledger entry, the last line below turns the empty debt into "0.00".
  if (!debt.isEmpty()) setInfo(6, dossiers::amountText(debt));
  if (docs().recordCount() == 0) return;
  setInfo(4, dossiers::amountText(docsSum(QStringLiteral("yfje"))));
  setInfo(5, dossiers::amountText(docsSum(QStringLiteral("sfje"))));
  setInfo(6, dossiers::amountText(debt));
}

db::Statement PartnerDossier::linesOf(const QString& docNo) { return dossiers::partnerLines(side_, docNo); }

QString PartnerDossier::noteOf(const QString& code) {
  return dm().getValue(QStringLiteral("select %1 from %2 where %3 = ?").arg(side_.note, side_.table, side_.code), {code});
}

void PartnerDossier::saveNote(const QString& code, const QString& text) {
  dossiers::savePartnerNote(dm().db(), side_, code, text);
}

db::Statement PartnerDossier::logOf(const QString& code) { return dossiers::contactLog(side_, code); }

// The dialog opens with today's date and no employee name, which leaves its first employee
// selected.
void PartnerDossier::addLog() {
  LogEntryDialog& f = addDialog();
  f.prepare(dates::currentDate(), {}, {});
  // The side pointer refers to the side object itself and the code pointer to global state, so
  // neither depends on this screen. The code is read when the entry is saved, not when the dialog
  // opens.
  const dossiers::PartnerSide* side = &side_;
  QString* code = &shownCode();
  f.save = [side, code](const LogEntryDialog::Entry& e) {
    dossiers::addContact(dm().db(), *side, *code, e.date, e.userSn, e.text);
  };
  windowing::runModal(f);
}

void PartnerDossier::modifyLog(int row) {
  LogEntryDialog& f = modifyDialog();
  // The id is taken before the dialog runs and captured by value, so the update hits this record
  // whatever row is focused later.
  const int id = log().value(row, QStringLiteral("id")).toInt();
  f.prepare(QDate::fromString(log().text(row, QStringLiteral("lx_rq")), QStringLiteral("yyyy-MM-dd")),
            log().text(row, QStringLiteral("u_name")), log().text(row, QStringLiteral("lx_note")));
  const dossiers::PartnerSide* side = &side_;
  f.save = [side, id](const LogEntryDialog::Entry& e) {
    dossiers::updateContact(dm().db(), *side, id, e.date, e.userSn, e.text);
  };
  windowing::runModal(f);
}

void PartnerDossier::deleteLog(int id) { dossiers::deleteContact(dm().db(), side_, id); }

void PartnerDossier::setColumns() {
  // Customers' lines carry sale prices, suppliers' cost prices.
  const bool prices = customer() ? settings::canSeeSalePrice : settings::canSeeCost;
  // Tax columns need both the price right and the tax setting: with the setting on but prices
  // hidden, tax is false and all six columns disappear.
  const bool tax = prices && settings::isTrue(settings::csHs);
  linesGrid->setColumnVisible(QStringLiteral("dj"), prices);
  linesGrid->setColumnVisible(QStringLiteral("zje"), prices);
  for (const char* c : {"je", "taxdj", "taxje", "tax"}) linesGrid->setColumnVisible(QString::fromLatin1(c), tax);
  // Automatic width is turned off while the additional tax columns show.
  linesGrid->setAutoWidth(!tax);
}
