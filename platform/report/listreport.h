#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "platform/report/report.h"
#include "platform/base/wallclock.h"

class QWidget;

namespace report {

// One column of a list screen's printout, in the order shown.
struct ListColumn {
  ListColumn(const QString& caption, const QString& field, double weight = 1, HAlign align = HAlign::Left,
             const QString& numberFormat = {})
      : caption(caption), field(field), weight(weight), align(align), numberFormat(numberFormat) {}
  QString caption;
  QString field;        // column of the data set
  double weight = 1;    // share of the page width, widened where its values need more
  HAlign align = HAlign::Left;
  QString numberFormat;  // "#,##0.00"; empty prints the value as it stands
};

// The report built into list screens for "打印": the title, "打印日期："
// with the date, the columns in order with framed cells, the page number at
// the foot.
//
// Each column is as wide as its caption and the widest value of `rows`
// (and of its total, for the fields in `summedFields`). Numbers, dates,
// codes and document numbers are never cut; a longer text wraps. The page
// is A4 portrait while the columns fit across it, at a slightly smaller
// font if need be, else landscape, and when even that is too narrow the
// font shrinks until the columns fit.
Template listReportTemplate(const QString& title, const QList<ListColumn>& columns, const DataSet& rows = {},
                            const QStringList& summedFields = {});
Report makeListReport(const QString& title, const QList<ListColumn>& columns, DataSet rows,
                      const QDate& printDate = wallclock::today());
// Puts "统计日期：[date1]至[date2]" before the print date of a list report
// (the print date moves to the right) and sets the period's two ends.
void addPeriod(Report& report, const QString& from, const QString& to);
// Builds the list report and opens it in the preview.
void previewList(const QString& title, const QList<ListColumn>& columns, DataSet rows, QWidget* parent = nullptr);

inline const QString kListDataSet = QStringLiteral("frxDBDataset1");

}  // namespace report
