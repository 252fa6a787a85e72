#pragma once
#include <QStringList>

#include "coreui/stats/statsscreen.h"
#include "finance/rules/ledgers.h"

class QCheckBox;

// Receivables (customers) or payables (suppliers) from the partner ledger:
// "明细表" with the opening row per partner and the goods lines of the
// current document, "汇总表" with one line per partner; the document view,
// the settlement of one document, the recalculation, print and export.
class LedgerScreen : public stats::StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Detail = 0, Summary = 1 };
  LedgerScreen(const QString& objectName, bool customer, QWidget* parent = nullptr);
  const finance::LedgerSide& side() const { return side_; }

  finance::LedgerFilter ledgerFilter(const stats::Filters& f) const;
  // The current detail row's number, empty when none.
  QString currentDocNo() const;
  // "销售收款" / "采购付款": the guards, then the dialog; true when saved.
  bool btn_FukuanClick();
  void btn_ChakanClick();
  // "重新计算": TF_Yskgl_Js / TF_Yfkgl_Js; re-reads when it recalculated.
  bool btn_CxjsClick();
  void btnPrintClick();
  report::Report listReport() const;
  // The partner of the typed name when none was picked in the list (name,
  // short code or, for suppliers, code); empty when none matches.
  QString pickedPartner(const QString& typed) const;

  QComboBox* staffBox() const { return comUser_; }

  QCheckBox* chkZero;
  QCheckBox* chkAll;
  QPushButton* btnFukuan;
  QPushButton* btnCxjs;

 protected:
  void prepare() override;

 private:
  const finance::LedgerSide& side_;
  // The filter of the detail's last search: its print reads the same rows
  // with every column of the dataset.
  finance::LedgerFilter detailFilter_{};
  QComboBox* comUser_ = nullptr;
};

class TF_Yskgl : public LedgerScreen {
  Q_OBJECT
 public:
  explicit TF_Yskgl(QWidget* parent = nullptr) : LedgerScreen("TF_Yskgl", true, parent) {}
};
class TF_Yfkgl : public LedgerScreen {
  Q_OBJECT
 public:
  explicit TF_Yfkgl(QWidget* parent = nullptr) : LedgerScreen("TF_Yfkgl", false, parent) {}
};
