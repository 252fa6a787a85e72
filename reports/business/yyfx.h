#pragma once
#include <QDate>
#include <QHash>

#include "coreui/stats/statsscreen.h"
#include "coreui/stats/monthrow.h"
#include "reports/rules/business.h"

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;
class QRadioButton;

namespace stats {
class ChartPanel;
}

// "营业分析": a period's figures on one page whose section titles open
// the detail screens, the purchases against the sales per day and per
// month (with the month-end stock), each as a table or a bar chart.
class TF_Yyfx : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Summary = 0, Daily, Monthly };

  explicit TF_Yyfx(QWidget* parent = nullptr);

  void btnSearch11Click();  // "今日统计(F3)"
  // A section title: its screen under its right, else the refusal.
  void linkClick(const QString& title);
  void printView();  // "打印" of the shown tab

  // The page's figures by their report variable names (cgds, xszje …).
  QLabel* figure(const QString& name) const { return figures_.value(name); }
  QPushButton* link(const QString& title) const { return links_.value(title); }
  QLabel* lblTjsj = nullptr;  // "统计时间："
  QLabel* lblDqsj = nullptr;  // "当前时间："
  const reports::BusinessSummary& summary() const { return summary_; }

  // The month range of tab 3.
  const stats::MonthRow& months() const { return monthRow_; }
  QString fromMonth() const;
  QString toMonth() const;

  // Table or chart of tabs 2 and 3, and what the chart shows.
  QRadioButton* rBg2 = nullptr;
  QRadioButton* rTb2 = nullptr;
  QComboBox* comNr = nullptr;
  QRadioButton* rBg3 = nullptr;
  QRadioButton* rTb3 = nullptr;
  QComboBox* comNr3 = nullptr;
  stats::ChartPanel* DBChart_Tjh = nullptr;
  stats::ChartPanel* DBChart3 = nullptr;
  void drawChart(int view);

 protected:
  void prepare() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QWidget* summaryPage();
  void addTableOrChart(int view, QRadioButton*& table, QRadioButton*& chart, QComboBox*& content,
                       stats::ChartPanel*& panel, const QString& contentCaption);
  void showTable(int view, bool table);
  void runSummary(const stats::Filters& f);
  void entering(int view);
  report::Report summaryReport() const;
  report::Report tableReport(int view) const;

  reports::BusinessSummary summary_;
  QHash<QString, QLabel*> figures_;
  QHash<QString, QPushButton*> links_;
  QList<QWidget*> costFigures_;
  stats::MonthRow monthRow_;
  QPushButton* btnSearch11_ = nullptr;
  int shown_ = Summary;
  // Tab 1's dates while another tab uses the date boxes.
  QDate summaryFrom_, summaryTo_;
};
