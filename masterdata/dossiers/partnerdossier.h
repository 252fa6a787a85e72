#pragma once
#include <functional>

#include "masterdata/dossiers/dossierscreen.h"

class LogEntryDialog;

// The customer and supplier dossiers, one screen parameterised by the
// side: the partner's audited documents with their lines, the sums and the
// current debt, the note and the contact log. The shown partner's code
// stands in curCustomerSn / curSupplierSn, which the log dialogs read.
class PartnerDossier : public DossierScreen {
  Q_OBJECT
 public:
  // "客户管理" / "供货商管理" open the partner list through this hook;
  // unset, the button stays disabled.
  PartnerDossier(const dossiers::PartnerSide& side, std::function<void()>* listOpener, QWidget* parent = nullptr);
  void btnListClick();
  // "客户账务" / "供货商账务": the partner's account statement, opened
  // through this hook (customer side or not); unset, the button stays
  // disabled.
  inline static std::function<void(bool customer)> openStatement;
  void btnAccountsClick();

  QPushButton* btnList = nullptr;
  QPushButton* btnAccounts = nullptr;

 protected:
  void openList() override;
  QString takeChoice(const DataTable& rows, int row) override;
  db::Statement documentsOf(const QString& code) override;
  void documentsLoaded() override;
  db::Statement linesOf(const QString& docNo) override;
  QString noteOf(const QString& code) override;
  void saveNote(const QString& code, const QString& text) override;
  db::Statement logOf(const QString& code) override;
  void addLog() override;
  void modifyLog(int row) override;
  void deleteLog(int id) override;
  QString deleteQuestion() const override { return QStringLiteral("您确定要删除该联系信息吗！"); }
  void setColumns() override;

  // The add and modify dialogs of the side.
  virtual LogEntryDialog& addDialog() = 0;
  virtual LogEntryDialog& modifyDialog() = 0;

 private:
  bool customer() const { return side_.type == QLatin1String("kh"); }
  QString& shownCode() const;

  const dossiers::PartnerSide& side_;
  std::function<void()>* listOpener_;
};
