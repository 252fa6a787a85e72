#pragma once
#include <QDateTime>
#include <functional>

#include "platform/ui/basedialog.h"
#include "till/rules/settlement.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "付款": the settlement of the open sale over six tenders with the
// rounding and the change; its confirmation pays the sale, sends the SMS,
// prints the receipt and starts the next sale.
class TF_Posxs_Fk : public BaseDialog {
  Q_OBJECT
 public:
  TF_Posxs_Fk(till::TillSession& session, till::SmsOutbox& sms, QWidget* parent = nullptr);

  QLabel *yfje, *zhje, *zlje;
  QLineEdit *tfkje, *tczk, *tyhk, *tdjq, *twxje, *tzfbje, *tmlje, *tmlje2, *tnote, *txp;
  QCheckBox* chkXp;
  QPushButton *btnSave, *btnExit;

  // Hand-over values of the caller: the member's balance B and the armed flag.
  QString balance = QStringLiteral("0");
  bool armed = false;
  // The number the last confirmation paid, empty when none.
  QString paidNumber;

  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // The receipt; the report engine's printing unless a test replaces it.
  std::function<void(const QString& number, int copies)> printReceipt;

  void FormActivate() override;
  void confirmKey() override { btnSaveClick(); }
  // True when the sale was paid.
  bool btnSaveClick();
  // The live arithmetic of the boxes.
  void tenderEdited(QLineEdit* box);
  void roundingEdited();
  // F4.
  void togglePrint();
  const till::Settlement& settlement() const { return s_; }

 private:
  QLineEdit* tenderBox(int tender) const;
  void readBoxes();
  void showTenders();
  void showChange();
  till::TillSession& session_;
  till::SmsOutbox& sms_;
  till::Settlement s_;
};
