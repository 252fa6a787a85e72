#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "core/db/database.h"
#include "core/db/statement.h"

// The stored express waybills (qmx_kdd), without widgets.
namespace kdd {

// One waybill as the editor holds it; the texts as typed.
struct Waybill {
  QString kd_dh, kg_sn, kd_rq;
  double kd_zl = 0, kd_je = 0;
  QString kd_jjr, kd_src, kd_dwmc, kd_address, kd_tele, kd_mobile, kd_zip;
  QString kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2;
  QString kd_note;
  QString gl_djh;  // the document the parcel belongs to; empty from the list
};

// The recipient's seven fields.
struct Recipient {
  QString kd_sjr, kd_dest, kd_dwmc2, kd_address2, kd_tele2, kd_mobile2, kd_zip2;
};

struct ListFilter {
  QDate from, to;
  QString key;      // trimmed and sanitised
  QString company;  // kg_sn, "-1" or empty: every company
};

// The waybills with their company name, newest first.
db::Statement listQuery(const db::Database& db, const ListFilter& f);
// Per company and recipient company: djsl waybills, yfje freight.
db::Statement summaryQuery(const db::Database& db, const ListFilter& f);

// The waybill of a row, read back whole.
Waybill read(const db::Database& db, qint64 id);
// The waybill already entered for a document, if any.
std::optional<qint64> waybillOfDocument(const db::Database& db, const QString& docNo);
// Freight and recipient from a sale and its customer; zero and empty
// texts when there is no such sale.
struct SaleDefaults {
  double freight = 0;
  Recipient recipient;
};
SaleDefaults fromSale(const db::Database& db, const QString& docNo);

// The distinct recipients of the stored waybills, at most 100, by
// recipient name descending.
db::ResultSet recentRecipients(const db::Database& db);
// Active customers with their type name, for the customer panel.
db::ResultSet activeCustomers(const db::Database& db);
Recipient recipientOfCustomer(const db::ResultSet& customers, int row);

// The first empty required field's message, in the order they are asked.
std::optional<QString> missingField(const Waybill& w);

// Saves in one transaction after the checks (UserError with the message):
// a new row when id is empty (gl_djh kept), else every column but gl_djh
// of that row. Texts trimmed and sanitised. Returns the row's id.
qint64 save(db::Database& db, const Waybill& w, std::optional<qint64> id, const QString& operatorName);

// The waybill with its company name, for the template's "frxDBDataset1".
db::Statement printQuery(qint64 id);
// The template of a company: report/kd<code>.fr3 beside the programs.
QString templateOf(const QString& kgSn);

}  // namespace kdd
