#pragma once
#include <QDate>
#include <functional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"
#include "core/state/dates.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
namespace grid {
class GridView;
}

// "合同设置": adds or modifies one contract. Opened with the hand-over values
// editMode ("add", "modi", "cgddadd", "spddadd"), detailTable ("0" supplier,
// "1" customer contract) and handOverText (the contract modified; the new
// contract's code handed back).
class TF_Htgl_Sele : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Htgl_Sele(QWidget* parent = nullptr);

  // The calling document form's partner name box and handler, read in the
  // modes "cgddadd" and "spddadd"; the partner code comes from
  // curSupplierSn or curCustomerSn.
  void setCaller(const QString& partnerName, const QString& handlerName);

  void FormActivate() override;
  void btnOkClick();
  void btnOpenClick();
  void showPicker();
  void filterPicker();
  void pickPartner();
  void hidePicker();
  bool pickerShown() const;

  void confirmKey() override;
  void closeKey() override;
  void searchKey() override;

  QLineEdit* tghsname;
  QPushButton* btnGhs;
  QLineEdit* tname;
  QComboBox* comUser;
  QDateEdit* tdate;
  QLineEdit* tpath;
  QPushButton* btnOpen;
  QLabel* LFujian;
  QPlainTextEdit* tnote;
  QPushButton* btnOk;
  QFrame* picker;
  QLineEdit* tkey;
  grid::GridView* pickerGrid;

  QString partnerSn;  // the chosen partner's code
  // The open-file dialog; tests replace it.
  std::function<QString(QWidget*)> chooseFile;
  std::function<QDate()> today = [] { return dates::currentDate(); };

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  QString typeIndex() const;
  void placePicker();
  db::ResultSet partners_;
  QString callerPartnerName_;
  QString callerHandlerName_;
};
