#pragma once
#include <QDate>
#include <functional>

#include "coreui/lists/listscreen.h"
#include "masterdata/partners/rules/partners.h"
#include "platform/report/report.h"
#include "core/state/dates.h"

class QAction;

// The customer or supplier list: quick search, advanced search, add,
// modify, delete, forbid, short code, print, export and the entry to the
// import wizard. TF_Khgl and TF_Ghsgl are its two sides.
class PartnerList : public lists::ListScreen {
  Q_OBJECT
 public:
  PartnerList(partners::Side side, const QString& objectName, QWidget* parent);
  const partners::SideInfo& side() const { return side_; }

  void FormActivate() override;
  void searchKey() override;

  void btnAddClick();
  void btnModiClick();
  void btnDelClick();
  void btnSearchClick();
  void btnAllClick();
  void btnPrintClick();
  void btnExportClick();
  void btnJmClick();
  // The popup's forbid item toggled to `on`.
  void forbidClick(bool on);
  void btnImportClick();

  // The advanced search's six criteria (name, contact, telephone, address,
  // type name, region); all empty lists every row again.
  void applyCriteria(const QStringList& criteria);
  QStringList criteria() const { return criteria_; }

  report::Report partnerReport(const QDate& date = dates::currentDate()) const;

  QAction* forbidItem = nullptr;

 protected:
  virtual std::function<void()>& importOpener() const = 0;
  // Add and modify through the side's dialogs; the code of the new partner
  // (empty when cancelled).
  virtual QString runAdd() = 0;
  virtual void runModify(const QString& sn) = 0;
  virtual bool runSearch(QStringList& criteria) = 0;

 protected:
  void reload();

 private:
  void filterData();

  const partners::SideInfo& side_;
  QStringList criteria_;
};

// "客户信息".
class TF_Khgl : public PartnerList {
  Q_OBJECT
 public:
  explicit TF_Khgl(QWidget* parent = nullptr);
  // Opens the customer import wizard; set by the main window, unset: "导入"
  // does nothing.
  static std::function<void()> openImport;

 protected:
  std::function<void()>& importOpener() const override { return openImport; }
  QString runAdd() override;
  void runModify(const QString& sn) override;
  bool runSearch(QStringList& criteria) override;
};

// "供货商信息", with the copy from customers.
class TF_Ghsgl : public PartnerList {
  Q_OBJECT
 public:
  explicit TF_Ghsgl(QWidget* parent = nullptr);
  static std::function<void()> openImport;
  void btnCopyClick();

 protected:
  std::function<void()>& importOpener() const override { return openImport; }
  QString runAdd() override;
  void runModify(const QString& sn) override;
  bool runSearch(QStringList& criteria) override;
};
