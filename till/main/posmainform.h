#pragma once
#include <QDateTime>
#include <QMainWindow>
#include <functional>
#include <memory>

#include "till/rules/cashvouchers.h"
#include "till/rules/session.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolButton;
class QWidget;
namespace grid {
class GridView;
class NumberEdit;
}
namespace till {
class SmsOutbox;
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
  QWidget* entryStrip;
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
  // The line edit panel's fields.
  QLabel *lblSpmc, *lblYsl;
  grid::NumberEdit *xsl, *spyj, *spdj;
  QLineEdit* dzl;
  QCheckBox *chkDj, *chkZdzk;
  QPushButton *btnSave, *btnExit;
  QToolButton* btnClose;  // on the member page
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
  // After a change of lines: the number, the total, the state and the rows
  // that changed; the rest of the screen stays as it is.
  void showLines();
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
  // 入款 / 出款 after a supervisor's approval.
  template <class Voucher>
  void openCashVoucher(till::CashKind kind);

  // The clock of pricing and member checks.
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // Sale lines.
  void setFilterGoods(const QString& key);
  void selectGoods();
  // The line edit panel in mode "1" (quantity) or "2" (discount and price).
  void posYxsp(const QString& mode);
  bool btnSaveClick();
  void discountTyped();
  void priceTyped();
  void setZp();
  void delCurrRec();
  void delAllRec();
  // The current sale line's id, 0 without one.
  qint64 currentLineId() const;
  // Members.
  void posHy();
  void btnCloseClick();
  void btnRhyaddClick();
  void btnRhyxfClick();
  // Settlement and held sales.
  void posFk();
  void posGD();
  void posJG();
  till::SmsOutbox& smsOutbox() { return *sms_; }

 protected:
  void showEvent(QShowEvent* e) override;
  bool event(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void buildMenu();
  void bindActions();
  void applyColumns();
  void buildEditPanel();
  void showGoodsList();
  // The colour-and-size picker for a goods found by name.
  std::optional<till::PickedCell> pickCell(const QString& goodsSn, const QString& warehouseSn);
  void afterLinesChanged(qint64 currentId);
  QString panelMode_;
  QWidget* keyTarget_ = nullptr;  // the widget of the key being dispatched
  std::unique_ptr<till::TillSession> session_;
  std::unique_ptr<till::SmsOutbox> sms_;
  bool shown_ = false;
  bool loggedIn_ = false;
  bool started_ = false;
  bool closing_ = false;
};
