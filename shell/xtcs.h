#pragma once
#include <QMap>
#include <QString>

#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

// "系统设置": company details, system parameters and till/mail settings of
// the four one-row settings tables. The row of each table is updated in
// place in one transaction, so a failure half-way keeps the previous
// settings and columns the screen does not show keep their values.
class TF_Xtcs : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Xtcs(QWidget* parent = nullptr);

  QTabWidget* tabs;
  QLineEdit *tname, *tjc, *ttele, *tlxr, *taddress;
  QDoubleSpinBox *tTax, *tzdzk;
  QSpinBox *tXsws, *tCbjs, *tzjews, *txsdhs, *tcgdhs, *tPosfkws;
  QCheckBox *chkZjews, *chkXsdhs, *chkCgdhs;
  QLineEdit* tXshbfh;
  QComboBox *comQxjk, *comKxjk, *comKxsl, *comLx;
  QCheckBox* chkDkqx;
  QGroupBox* gbEmail;
  QLineEdit *tsmtp, *tsqpwd, *temail;
  QLabel *lsmtp, *lsqpwd;
  QCheckBox *chkFj1, *chkFj2, *chkFj3, *chkFj4;
  QCheckBox* chkTls;  // the code only over TLS
  QToolButton* btnMenu;
  QMenu* mailMenu;
  QPushButton *btnEmail, *btnOK, *btnCancel, *btnDefault;
  QLabel* lyxsqmm;
  // Carried over without being shown.
  QComboBox *comJkzl, *comTmlx;
  QLineEdit *tJzqz, *tJsqz, *tMchid, *tKey;
  QSpinBox *tJews, *tDjws, *tZlws;
  QCheckBox *chkSpcz, *chkPossk, *chkWxzf;
  QGroupBox* gbPay;

  QComboBox* list(const QString& column) const { return lists_.value(column); }
  QCheckBox* check(const QString& column) const { return checks_.value(column); }

  void FormActivate();
  bool saveValue();
  void btnOKClick();
  void btnDefaultClick();
  void btnEmailClick();
  void comLxPropertiesChange();
  void chkCgyhClick();
  void chkShtcClick();

  void confirmKey() override;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  QString pendingLine(bool purchase) const;
  bool refuseUnfinished(bool purchase, bool resetHeaders);
  void writeAll();

  QMap<QString, QComboBox*> lists_;
  QMap<QString, QCheckBox*> checks_;
  QString employDate_;
  bool sprkAtLoad_ = false;
  bool spckAtLoad_ = false;
  bool loading_ = false;
};
