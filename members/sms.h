#pragma once
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QWidget;
namespace grid {
class GridView;
}

// "发送短信": a manual SMS batch to picked members, and the messages sent.
class TF_Sms : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Sms(QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override;
  void searchKey() override;
  void closeKey() override;

  void showPicker();
  void filterPicker(const QString& text);
  bool pickClick();  // 确定(F5) of the picker: the selected rows become recipients
  void deleteRecipient();
  void dateChanged();
  bool btnSendClick();
  void querySent();
  void deleteSent();
  void deleteAllSent();
  void resendSent();
  void openSettings();
  // The batch number being prepared.
  const QString& docNo() const { return docNo_; }
  int recipientCount() const;

  QTabWidget* tabs;
  QLabel* lblDjh;
  QDateEdit* dtSend;
  QPlainTextEdit* memNote;
  QTableWidget* gridRecipients;
  QLabel* recipientFooter;
  QWidget* pickerPanel;
  QLineEdit* edtFind;
  QTableWidget* gridPicker;
  QDateEdit* dtFrom;
  QDateEdit* dtTo;
  QLineEdit* edtKey;
  grid::GridView* gridSent;

 protected:
  void closeEvent(QCloseEvent* e) override;

 private:
  void newBatch();
  void loadRecipients();
  bool sendAndReport();
  // True when the window may close; asks about an unsent batch.
  bool settleUnsent();
  QString docNo_;
  QStringList pickerSns_;
};
