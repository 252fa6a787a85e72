#pragma once
#include "coreui/lists/listscreen.h"
#include "finance/rules/registrations.h"
#include "platform/report/report.h"

class PartnerPanel;
class QDateEdit;
class QToolButton;
class RegistrationDialog;

// The list screen of one registration kind (应收款登记, 应付款登记, 收款登记,
// 付款登记): period, partner and key filter, the partner picker panel, the
// popup with add, modify, delete and audit or cancel, 审核全部, 查看单据,
// 打印 and 导出. The kinds differ only by their MoneyKind.
class RegistrationScreen : public lists::ListScreen {
  Q_OBJECT
 public:
  RegistrationScreen(const QString& objectName, const QString& prefix, RegistrationDialog& (*dialog)(),
                     QWidget* parent = nullptr);
  void FormActivate() override;
  void searchKey() override { btnSearch1Click(); }

  const finance::MoneyKind& kind() const { return kind_; }

  void btnSearch1Click();
  void btn_AddClick();
  void btn_ModiClick();
  void btn_DeleClick();
  void btn_CheckClick();
  void btnRCheckClick();
  void btn_ChaKanClick();
  void btn_PrinClick();
  void btn_ExportClick();
  // Audits one registration (after its question, by 审核全部 and after a save).
  bool checkDJ(const QString& docNo);
  void unCheck();
  void prinDj(const QString& docNo);
  // The voucher of one registration and the list printout, filled.
  report::Report voucher(const QString& docNo) const;
  report::Report listReport() const;
  // The partner taken from the picker.
  void setPartner(const QString& sn, const QString& name);

  QDateEdit* tdate11;
  QDateEdit* tdate12;
  QToolButton* btnMenu1;
  QLineEdit* tKhName1;
  QToolButton* btnGhsSele;
  QLineEdit* tkey;
  PartnerPanel* RzPanel_Kh;
  QPushButton* btnCheck;

 private:
  QString& pickedSn() const;
  bool holdsAuditRight() const;
  // The number of the focused row and whether it is audited.
  QString currentNo() const { return currentText("gl_djh"); }
  bool currentAudited() const { return currentValue("k_check").toInt() != 0; }
  posting::PostingContext context() const;

  const finance::MoneyKind& kind_;
  RegistrationDialog& (*dialog_)();
  QAction* itemModi_ = nullptr;
  QAction* itemDele_ = nullptr;
  QAction* itemCheck_ = nullptr;
};

class TF_Yskdj : public RegistrationScreen {
  Q_OBJECT
 public:
  explicit TF_Yskdj(QWidget* parent = nullptr);
};
class TF_Yfkdj : public RegistrationScreen {
  Q_OBJECT
 public:
  explicit TF_Yfkdj(QWidget* parent = nullptr);
};
class TF_Ysksk : public RegistrationScreen {
  Q_OBJECT
 public:
  explicit TF_Ysksk(QWidget* parent = nullptr);
};
class TF_Yfkfk : public RegistrationScreen {
  Q_OBJECT
 public:
  explicit TF_Yfkfk(QWidget* parent = nullptr);
};
