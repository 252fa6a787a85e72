#pragma once
#include <QWidget>
#include <functional>

#include "core/db/database.h"
#include "platform/report/listreport.h"

class CodeCombo;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
namespace grid {
class GridView;
}

// The query tab of audited stocktakes (库存盘点查询): a period, a key, a
// warehouse and three views (单据表 with the lines beneath, 明细表, 颜色尺码);
// the cancel of an audit, the cancel of every document after the last
// stocktake of the selected count's warehouse, the document view, list
// prints and exports.
class StocktakeQueryTab : public QWidget {
  Q_OBJECT
 public:
  enum class Mode { Documents, Details, Cells };
  explicit StocktakeQueryTab(QWidget* parent = nullptr);

  void arrive();
  void setMode(Mode m);
  Mode mode() const { return mode_; }
  void btnSearch3Click();
  void setDjbList();
  void btn_UnChkClick();
  void btnUnChkAllClick();
  void btn_ChaKanClick();
  void btn_PrinClick();
  void btn_ExportClick();

  std::function<void(const QString& docNo)> viewDocument;
  std::function<void(const QString& title, const QList<report::ListColumn>& columns, const db::ResultSet& rows,
                     const QString& from, const QString& to)>
      printList;
  std::function<QString()> askExportPath;
  bool canCancel = false;

  QDateEdit *tdate31, *tdate32;
  QLineEdit *tkey3, *tgname3;
  CodeCombo* comCk3;
  QRadioButton *rDj, *rMx, *rYscm;
  QPushButton *btnCancel, *btnUnChkAll;
  grid::GridView *upper, *lower, *details, *cells;

 private:
  QString currentDocNo() const;
  grid::GridView* modeGrid() const;

  Mode mode_ = Mode::Documents;
  db::ResultSet rows_;
  QStackedWidget* views_;
};
