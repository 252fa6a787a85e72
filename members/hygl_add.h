#pragma once
#include "members/rules/memberentry.h"
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QDateEdit;
namespace grid {
class NumberEdit;
}

// "增加会员信息": a new member, with an opening stored value paid through the
// payment window. Nothing is written until the payment is confirmed; then
// the member, the first top-up and its points are written together.
class TF_Hygl_Add : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Hygl_Add(QWidget* parent = nullptr);
  TF_Hygl_Add(const QString& objectName, const QString& title, QWidget* parent);
  void FormActivate() override;
  void confirmKey() override { btnOKClick(); }
  // true when the member was saved and the dialog closed.
  virtual bool btnOKClick();
  // Points typed with auto-upgrade ticked: the level follows them.
  void pointsChanged();
  void takePhoto();
  void browsePhoto(const QString& path);
  void clearPhoto();

  QLineEdit* hy_bh;
  QLineEdit* hy_name;
  QLineEdit* hy_mm;
  QLineEdit* hy_mm1;
  QLineEdit* hy_jf;
  QComboBox* comHyfl;
  QComboBox* comHyyh;
  grid::NumberEdit* hy_zhje;
  QCheckBox* chkStatus;
  QCheckBox* chkSj;
  QCheckBox* chkQx;
  QDateEdit* hy_dqrq;
  QComboBox* comSex;
  QDateEdit* hy_sr;
  QDateEdit* hy_jrrq;
  QLineEdit* hy_mobile;
  QLineEdit* hy_tele;
  QLineEdit* hy_note;
  QLineEdit* tpic;
  QLabel* Image_Pic;
  QPushButton* btnPhoto;
  QPushButton* btnOK;
  QPushButton* btnClose;

 protected:
  members::NewMember input() const;
  void showPicture(const QString& path);
  bool filling_ = false;
  // The capture dialog's file name: a waiting picture for a new member,
  // the member's own file once the member exists.
  QString cameraName_ = QStringLiteral("qmx");
  bool cameraWaiting_ = false;
};
