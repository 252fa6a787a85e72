#pragma once
#include <QMainWindow>
#include <memory>

#include "till/rules/session.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class QWidget;
namespace grid {
class GridView;
}

// "POS终端": the till's one window, the sale screen over the till session.
class TF_PosMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_PosMainForm(QWidget* parent = nullptr);
  ~TF_PosMainForm() override;

  till::TillSession& session() { return *session_; }

  // Header strip.
  QLabel *compName, *gldjh, *pos_Name;
  QComboBox *comUser, *comCk;
  // Sale grid and the goods list panel.
  grid::GridView* cxGrid2;
  QFrame* RzPanel_Goods;
  grid::GridView* cxGrid1;
  // Entry strip.
  QLineEdit* tbh;
  QLabel* hjje;
  QToolButton *btnHelp1, *btnHelp2;
  // Bottom panel: the legend page and the member page.
  QFrame* RzPanel_Bottom;
  QStackedWidget* bottomPages;
  QFrame *RzPanel_Bottom1, *RzPanel_Bottom2;
  QLabel *hy_bh, *hy_name, *hl_name, *hl_zk, *hy_jf, *hy_zhye;
  // The key name beside each legend caption, in legend order.
  QList<QLabel*> legendKeys;
  // Status bar.
  QLabel *RzStatusPane_Soft, *pos_Status, *clock;
  // Hidden until called.
  QFrame* RzPanel_Spsl;
  QLabel* Image_Pic;
  QToolButton* btnMenuSZ;
  QMenu* PopupMenu_Set;

  void FormShow();
  // The start-up work after the login; runs once.
  void FormActivate();

  // Starts a sale (empty: a new number) and shows it.
  bool setInitValue(const QString& number);
  void openGridViewData(const QString& number);
  // Shows the session's values.
  void showSale();
  void setLegend();
  void dispPic();
  void btnHuanbanClick();
  // A key press as the window sees it before its controls; true when used.
  bool FormKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
  // Enter released in the scan box.
  void tbhEnter();
  // The three-step close; true when the program may end.
  bool confirmClose();
  void openKeySetup();

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenu();
  void bindActions();
  void applyColumns();
  std::unique_ptr<till::TillSession> session_;
  bool shown_ = false;
  bool loggedIn_ = false;
  bool started_ = false;
  bool closing_ = false;
};
