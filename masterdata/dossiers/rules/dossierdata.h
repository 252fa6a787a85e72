#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"

// What the salesperson and partner dossiers read and write: the audited
// documents of one person or partner, their lines, the totals and debt,
// the free note and the dated logs. No widgets.
namespace dossiers {


// Operators bound to warehouses (csCgyh "1", not the administrator role)
// see only documents of warehouses whose ck_asn holds their code.
struct Binding {
  bool on = false;
  QString operatorSn;
  static Binding current();
};

// The differences between the customer and the supplier dossier.
struct PartnerSide {
  QString type;          // "kh" / "ghs", also the ledger's k_type
  QString table;         // qmx_khxx / qmx_ghsxx
  QString code, name, shortCode, contact, tele, address, note;  // columns
  QString logTable;      // qmx_khlx / qmx_ghslx
  QString typeColumn;    // of the documents grid: fktype / zflx
  QString caption;       // "客户管理" / "供货商管理"
  QString logCaption;    // "客户联系记录" / "供货商联系记录"
};
const PartnerSide& customerSide();
const PartnerSide& supplierSide();

// Audited documents of the partner: djh, ck_name, yfje, sfje, u_name and
// the type column, sales (receipts) before returns.
db::Statement partnerDocuments(const db::Database& db, const PartnerSide& side, const QString& partnerSn,
                           const Binding& binding);
// Lines of a shown document: customers read the goods ledger, suppliers the
// purchase receipt ("CJ") or return ("CT") lines; sl, dj, zje, tax, je,
// taxdj, taxje with g_sn, g_name, dw_name.
db::Statement partnerLines(const PartnerSide& side, const QString& docNo);
// Goods-ledger lines of a document, by ledger row.
db::Statement ledgerLines(const QString& docNo);
// k_ljje of the partner's newest ledger row as stored; empty without rows.
QString partnerDebt(db::Database& db, const PartnerSide& side, const QString& partnerSn);
// An amount or the debt of the information panel: "0" stays "0", an empty
// value (no ledger row) reads "0.00", any other takes "#.##" (".5").
QString amountText(const QString& text);

// The contact log of the partner with the employee's name; rows whose
// employee is gone are not listed.
db::Statement contactLog(const PartnerSide& side, const QString& partnerSn);
// Trimmed, normalised text; throws UserError(message) when it is empty.
// A contact also needs its employee (kEmployeeRequired).
QString requiredText(const QString& text, const QString& message);
inline const QString kContactRequired = QStringLiteral("联系内容必须填写！");
inline const QString kWorkLogRequired = QStringLiteral("日志内容必须填写！");
inline const QString kEmployeeRequired = QStringLiteral("联系人必须选择！");
void addContact(db::Database& db, const PartnerSide& side, const QString& partnerSn, const QString& date,
                const QString& userSn, const QString& text);
void updateContact(db::Database& db, const PartnerSide& side, int id, const QString& date, const QString& userSn,
                   const QString& text);
void deleteContact(db::Database& db, const PartnerSide& side, int id);
// The memo into the partner's note column, trimmed and normalised.
void savePartnerNote(db::Database& db, const PartnerSide& side, const QString& partnerSn, const QString& text);

// The staff the salesperson screen offers, under the list binding of csShtc.
db::Statement staffList(const db::Database& db, bool boundToWarehouses);
// Audited purchase receipts and returns, sales and customer returns the
// salesperson handled: djh, ck_name, yfje, sfje, u_name, zflx.
db::Statement salespersonDocuments(const db::Database& db, const QString& userSn, const Binding& binding);
struct Totals {
  double purchase = 0;  // receipts plus returns as stored, any status
  double sales = 0;
};
Totals salespersonTotals(db::Database& db, const QString& userSn);
// A total as the panel shows it ("#.##", "0" for nothing).
QString totalText(double value);
db::Statement workLog(const QString& userSn);
void addWorkLog(db::Database& db, const QString& userSn, const QString& date, const QString& text);
void updateWorkLog(db::Database& db, int id, const QString& date, const QString& text);
void deleteWorkLog(db::Database& db, int id);
void saveStaffNote(db::Database& db, const QString& userSn, const QString& text);

// How "查看单据" prints a document, by the first two letters of its number;
// none for a prefix the screen does not print.
struct Preview {
  QString kind;         // print kind: cgjh, cgth, spxs, xsth
  QString chooserKind;  // the print-style chooser runs first when set
};
std::optional<Preview> previewOf(const QString& docNo, const QStringList& prefixes);
// The template file at the moment of printing (after the chooser).
QString previewTemplate(const Preview& preview);

}  // namespace dossiers
