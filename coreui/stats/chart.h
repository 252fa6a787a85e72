#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "core/db/database.h"

class QAbstractSeries;
class QChart;
class QChartView;

// The chart of a statistics view, drawn afresh from a query result: one
// series of a label column and a value column.
namespace stats {

enum class ChartStyle {
  Bars,         // values as marks, legend hidden
  Pie,          // percentage marks, legend shown
  PieValues,    // values as marks, legend shown
  PieLabelled,  // label-and-percentage marks, legend hidden
  Line,         // line width 2, values as marks, legend hidden
};

class ChartPanel : public QWidget {
 public:
  explicit ChartPanel(QWidget* parent = nullptr);

  void draw(const db::ResultSet& rows, const QString& labelColumn, const QString& valueColumn, ChartStyle style,
            const QString& title = {}, const QString& axisCaption = {});
  void clear();

  QChart* chart() const { return chart_; }
  ChartStyle style() const { return style_; }
  // The points of the series as drawn: label and value.
  QList<QPair<QString, double>> points() const;
  QString axisCaption() const { return axisCaption_; }
  // The marks of a pie's slices as drawn.
  QStringList pieMarks() const;

 private:
  void addAxes(QAbstractSeries* series, const QStringList& labels, const QString& caption, bool onCategories);

  QChart* chart_ = nullptr;
  QChartView* view_ = nullptr;
  ChartStyle style_ = ChartStyle::Bars;
  QString axisCaption_;
  QStringList labels_;
};

// A class chart's page: "柱状显示" (ticked, object name rb_Bars) and
// "饼状显示" (rb_Pie) above a new chart; a click on either calls
// `styleChosen` with whether bars were chosen.
QWidget* barsOrPiePage(ChartPanel*& chart, const std::function<void(bool bars)>& styleChosen);

}  // namespace stats
