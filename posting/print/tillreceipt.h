#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"
#include "core/db/statement.h"

namespace report {
class Report;
}

// The till's receipt of a till sale or till return, on receipt paper:
// report/posxp58.fr3 for the 58 mm width (qmx_posprint.pp_kd "0"), else
// report/posxp.fr3.
namespace posting {

// The data set that holds the receipt's values: one row, a column per
// variable. Each variable of the template names its column, so stored texts
// reach the template as data and never as expressions.
inline constexpr const char* kTillReceiptValues = "TillReceipt";

struct TillReceiptData {
  QString templateFile;  // under the program folder
  bool preview = false;  // pp_bzxx
  // One row: bt1, bt2, jz1, jz2, jhDate, khName, yfje, sfje, mlje, fkje,
  // zlje, zffs, uName, bcjf, zjf, Note, hybh, hyname, hytele, hymobile,
  // hyye, hyjf; empty text where the sale has no value for one.
  db::ResultSet values;
  // The till lines with the gift mark after the goods name.
  db::Statement lines;
};

TillReceiptData tillReceiptData(db::Database& db, const QString& docNo);

// The tender text of a header row: "现金结账", the single other tender's
// text, or "联合结账" once two tenders are above 0; empty when none is.
QString tenderText(const db::ResultSet& header);

// Where the receipt goes. Unset members: the preview window, and the
// default printer without a dialog.
struct TillReceiptOutput {
  std::function<void(report::Report&)> preview;
  std::function<void(report::Report&, int copies)> print;
};

// Loads the template into `report`, hands it the values and the lines
// (Q_GoodsPrin as "frxDBDataset1", closed again afterwards), then previews
// it once when the settings ask for a preview, else prints it `copies`
// times; copies of 0 or less print nothing. Without a printer it throws a
// UserError; a missing template is told by the report.
void printTillReceipt(report::Report& report, const QString& docNo, int copies,
                      const TillReceiptOutput& output = {});

}  // namespace posting
