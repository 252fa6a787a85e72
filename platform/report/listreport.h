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
  double weight = 1;    // share of the page width
  HAlign align = HAlign::Left;
  QString numberFormat;  // "#,##0.00"; empty prints the value as it stands
};

// The report built into list screens for "打印": the title, "打印日期："
// with the date, the columns in order with framed cells, the page number at
// the foot; A4 portrait.
Template listReportTemplate(const QString& title, const QList<ListColumn>& columns);
Report makeListReport(const QString& title, const QList<ListColumn>& columns, DataSet rows,
                      const QDate& printDate = wallclock::today());
// Builds the list report and opens it in the preview.
void previewList(const QString& title, const QList<ListColumn>& columns, DataSet rows, QWidget* parent = nullptr);

inline const QString kListDataSet = QStringLiteral("frxDBDataset1");

}  // namespace report
