/*
 * Turns a query result into a bar, pie or line series on one QChart that lives as long as the
 * panel, and reads the drawn series back as label and value pairs. draw empties the chart, copies
 * the two columns into parallel lists, adds the series and then, for bars and lines, its axes. The
 * labels are also kept in the panel, because a pie overwrites its slices' own labels with the
 * marks shown. The page builder puts two style buttons above a new panel and only reports clicks;
 * drawing is left to its caller.
 */
#include "coreui/stats/chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QValueAxis>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace stats {

// The view takes ownership of the chart and the layout makes the view a child of the panel, so no
// destructor is needed.
ChartPanel::ChartPanel(QWidget* parent) : QWidget(parent) {
  chart_ = new QChart;
  view_ = new QChartView(chart_);
  view_->setRenderHint(QPainter::Antialiasing);
  auto* v = new QVBoxLayout(this);
  v->setContentsMargins(0, 0, 0, 0);
  v->addWidget(view_);
}

// Leaves style, caption and labels as they were; points() is empty afterwards because it looks for
// a series first.
void ChartPanel::clear() {
  chart_->removeAllSeries();
  for (QAbstractAxis* a : chart_->axes()) {
    // removeAxis hands ownership back to the caller, so without the delete each redraw would leak
    // its axes.
    chart_->removeAxis(a);
    delete a;
  }
}

// The series must already be in the chart: an axis can be attached only when both belong to the
// same chart.
void ChartPanel::addAxes(QAbstractSeries* series, const QStringList& labels, const QString& caption, bool onCategories) {
  auto* x = new QBarCategoryAxis;
  x->append(labels);
  auto* y = new QValueAxis;
  y->setTitleText(caption);
  chart_->addAxis(x, Qt::AlignBottom);
  chart_->addAxis(y, Qt::AlignLeft);
  // A line's points stand at 0, 1, …: the categories only name them.
  if (onCategories) series->attachAxis(x);
  series->attachAxis(y);
  chart_->legend()->hide();
}

void ChartPanel::draw(const db::ResultSet& rows, const QString& labelColumn, const QString& valueColumn,
                      ChartStyle style, const QString& title, const QString& axisCaption) {
  clear();
  style_ = style;
  axisCaption_ = axisCaption;
  chart_->setTitle(title);
  // A reference to the member, so the labels outlive this call for points().
  QStringList& labels = labels_;
  labels.clear();
  QList<double> values;
  for (int r = 0; r < rows.size(); ++r) {
    labels << rows.text(r, labelColumn);
    values << rows.number(r, valueColumn);
  }
  switch (style) {
    case ChartStyle::Bars: {
      auto* set = new QBarSet(axisCaption);
      for (double v : values) *set << v;
      auto* series = new QBarSeries;
      series->append(set);
      series->setLabelsVisible(true);
      chart_->addSeries(series);
      addAxes(series, labels, axisCaption, true);
      break;
    }
    case ChartStyle::Pie:
    case ChartStyle::PieValues:
    case ChartStyle::PieLabelled: {
      auto* series = new QPieSeries;
      for (int i = 0; i < labels.size(); ++i) series->append(labels[i], values[i]);
      // The marks are shares of this sum: values 1 and 3 give 25.0% and 75.0%. A zero sum, or no
      // rows, must not reach the division.
      double total = 0;
      for (double v : values) total += v;
      for (QPieSlice* s : series->slices()) {
        const QString share = total == 0 ? QStringLiteral("0%") : QString::number(s->value() * 100 / total, 'f', 1) + "%";
        if (style == ChartStyle::PieValues)
          s->setLabel(DataTable::cellText(s->value()));
        else
          s->setLabel(style == ChartStyle::PieLabelled ? s->label() + " " + share : share);
        s->setLabelVisible(true);
      }
      chart_->addSeries(series);
      const bool legend = style != ChartStyle::PieLabelled;
      // Set explicitly both ways, since an earlier bar or line drawing on the same chart has
      // hidden the legend.
      chart_->legend()->setVisible(legend);
      if (legend) {
        // The legend names the slices by their labels.
        const QList<QLegendMarker*> markers = chart_->legend()->markers(series);
        // Markers exist only once the series is in the chart, so this has to follow addSeries.
        for (int i = 0; i < labels.size() && i < markers.size(); ++i) markers[i]->setLabel(labels[i]);
      }
      break;
    }
    case ChartStyle::Line: {
      auto* series = new QLineSeries;
      for (int i = 0; i < values.size(); ++i) series->append(i, values[i]);
      // pen() returns a copy; the new width takes effect only through setPen.
      QPen pen = series->pen();
      pen.setWidth(2);
      series->setPen(pen);
      series->setPointsVisible(true);
      series->setPointLabelsVisible(true);
      // Qt replaces @yPoint with the point's y value.
      series->setPointLabelsFormat(QStringLiteral("@yPoint"));
      chart_->addSeries(series);
      addAxes(series, labels, axisCaption, false);
      break;
    }
  }
}

// Reads only the first series, which is enough because draw adds exactly one after clearing. An
// undrawn or cleared chart gives an empty list.
QList<QPair<QString, double>> ChartPanel::points() const {
  QList<QPair<QString, double>> out;
  const QList<QAbstractSeries*> all = chart_->series();
  if (all.isEmpty()) return out;
  QStringList categories;
  for (QAbstractAxis* a : chart_->axes(Qt::Horizontal))
    if (auto* c = qobject_cast<QBarCategoryAxis*>(a)) categories = c->categories();
  if (auto* bars = qobject_cast<QBarSeries*>(all.front())) {
    // value(0) gives a null set when the series has none, which the loop condition checks;
    // value(i) gives an empty name past the last category.
    const QBarSet* set = bars->barSets().value(0);
    for (int i = 0; set && i < set->count(); ++i) out << qMakePair(categories.value(i), set->at(i));
  } else if (auto* pie = qobject_cast<QPieSeries*>(all.front())) {
    // A slice's label carries its share: the point is named as drawn from.
    for (int i = 0; i < pie->count(); ++i) out << qMakePair(labels_.value(i), pie->slices()[i]->value());
  } else if (auto* line = qobject_cast<QLineSeries*>(all.front())) {
    const QList<QPointF> ps = line->points();
    for (int i = 0; i < ps.size(); ++i) out << qMakePair(categories.value(i), ps[i].y());
  }
  return out;
}

QStringList ChartPanel::pieMarks() const {
  QStringList out;
  const QList<QAbstractSeries*> all = chart_->series();
  if (auto* pie = all.isEmpty() ? nullptr : qobject_cast<QPieSeries*>(all.front()))
    for (const QPieSlice* s : pie->slices()) out << s->label();
  return out;
}

// The page is returned without a parent, so the caller must place it; `chart` is set before the
// return and belongs to the page.
QWidget* barsOrPiePage(ChartPanel*& chart, const std::function<void(bool bars)>& styleChosen) {
  auto* page = new QWidget;
  auto* v = new QVBoxLayout(page);
  auto* styleRow = new QHBoxLayout;
  auto* barsButton = new QRadioButton(QStringLiteral("柱状显示"));
  auto* pieButton = new QRadioButton(QStringLiteral("饼状显示"));
  barsButton->setObjectName(QStringLiteral("rb_Bars"));
  pieButton->setObjectName(QStringLiteral("rb_Pie"));
  barsButton->setChecked(true);
  styleRow->addWidget(barsButton);
  styleRow->addWidget(pieButton);
  styleRow->addStretch(1);
  v->addLayout(styleRow);
  chart = new ChartPanel;
  v->addWidget(chart, 1);
  // Only a click calls back: the setChecked above does not, so the first drawing is up to the
  // caller. The callback is captured by copy because the parameter is gone when a click comes.
  QObject::connect(barsButton, &QRadioButton::clicked, page, [styleChosen] { styleChosen(true); });
  QObject::connect(pieButton, &QRadioButton::clicked, page, [styleChosen] { styleChosen(false); });
  return page;
}

}  // namespace stats
