#pragma once
#include "coreui/stats/statsscreen.h"
#include "reports/rules/tillstats.h"

class QMenu;

// "会员消费统计": what members bought at the till: the till documents with
// a member and their lines, and those documents' ledger rows with profit.
class TF_Posxs_Hy : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Goods };

  explicit TF_Posxs_Hy(QWidget* parent = nullptr);

  QComboBox* levelBox() const { return comLevel_; }
  QPushButton* viewButton() const { return btnView_; }
  // "数据过滤"'s items: every kind, "XS", "XT"; each then searches.
  QMenu* kindMenu() const { return kindMenu_; }
  // The kind filter, kept from one opening to the next.
  static QString& kindFilter();
  void showDocument();  // "查看单据"
  // Height of the lines grid in a form of that height: this screen's lines
  // panel is lower than the frame's.
  static int linesGridHeight(int formHeight);

 protected:
  void prepare() override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  reports::MemberSpendFilter memberFilter() const;
  QComboBox* comLevel_ = nullptr;
  QPushButton* btnView_ = nullptr;
  QMenu* kindMenu_ = nullptr;
};
