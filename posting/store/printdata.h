#pragma once
#include <QHash>
#include <QString>

#include "core/db/database.h"
#include "posting/ledgers/partnerledger.h"

// What a stored document hands to its print template: the named variables
// (header, partner, company, computed values) and the statement of the line
// data set "frxDBDataset1". Window-free; the report side applies them.
namespace posting {

// The settings the print rows depend on, as loaded at login.
struct PrintOptions {
  QString csDysx;    // "0" line order, "1" goods code, "2" goods name
  QString csCs005;   // fixed line count of sales documents ("0"/"" off)
  QString csCs006;   // the same for purchase receipts
  bool mergedSizes = false;  // csCs018
  QString totalDecimals = QStringLiteral("2");
  static PrintOptions current();
};

struct CompanyValues {
  QString cName, cTele, cLxr, cAddress;
  static CompanyValues current();
};

using PrintStatement = db::Statement;

// The line query of a document by its prefix, shaped by its kind's print
// shape (per colour × size cell or per line; loans and their returns as
// "khjh"); a prefix of no printed kind gives an empty statement and writes
// nothing.
// A fixed line count or merged sizes refill the operator's rows of
// qmx_tempspxf, which the statement reads: open it before anything else of
// the operator empties them. Writes the print sentence to the operation log
// under the operator. A fixed line count that is not a whole number throws
// std::invalid_argument before anything is written.
PrintStatement buildPrintSql(db::Database& db, const QString& docNo, const QString& prefix,
                             const QString& operatorName, const PrintOptions& options = PrintOptions::current());

// The prefix buildPrintSql takes for a print kind ("cgjh" -> "CJ"); empty
// for an unknown kind.
QString printPrefixOfKind(const QString& kind);

struct DocumentVariables {
  bool known = false;          // the kind is one printDocument handles
  bool clearTemplate = false;  // the template's own variables go first
  QHash<QString, QString> values;  // name -> expression ('text')
};

// The variables of a stored document for its print kind ("cgjh", "cgth",
// "spxs", "xsth", "kcdb", "spcf", "spkb", "spbs", "spby", "kcpd", "khjh"). A missing header or partner row gives
// empty texts for what it would have given. Every kind also gets "djh", the
// document number, for the templates' heading.
DocumentVariables documentVariables(db::Database& db, const QString& docNo, const QString& kind,
                                    const CompanyValues& company = CompanyValues::current(),
                                    const QString& totalDecimals = PrintOptions::current().totalDecimals);


// 'text', the form in which a template takes a literal (quotes doubled).
QString quoted(const QString& text);

}  // namespace posting
