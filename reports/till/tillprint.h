#pragma once
#include <QString>

#include "coreui/stats/statsscreen.h"

// What the till reports share: their money columns, a till document shown
// as its back-office form, and a view's rows printed through a template of
// their own.
namespace tillreports {

// A money column of the till's documents: shown to everybody, summed.
inline stats::Column money(const char* field, const char* caption) {
  return {QString::fromLatin1(field), QString::fromUtf8(caption), stats::Kind::Amount, true};
}

// "查看单据": the till sale or till return through its document form;
// nothing for an empty number.
void showTillDocument(stats::StatsScreen& screen, const QString& docNo);

// report/<file> with the rows as `dataSet`, previewed; nothing without
// rows. With `period` the filter's dates go in as date1 and date2.
void printRows(stats::StatsScreen& screen, const QString& file, const QString& dataSet, const db::ResultSet& rows,
               bool period);

}  // namespace tillreports
