#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "coreui/stats/statsscreen.h"

// A query over the audited documents of two kinds (a sale and its return, a
// receipt and its return): a document list with its ledger lines beneath, a
// goods summary, ledger lines and colour x size rows. It holds the kind
// filter, the advanced search's filters, the date kind and order choices,
// and the commands that work the same on both sides: the number of the
// current row, cancelling, the continuous print, the detail report, the
// line's cells and the exports.
namespace stats {

class DocumentQuery : public StatsScreen {
  Q_OBJECT
 public:
  enum ViewIndex { Documents = 0, Summary = 1, Detail = 2, Cells = 3 };

  struct Sides {
    QString first, second;            // ledger kinds, e.g. "xs" and "xt"
    QString firstCells, secondCells;  // their lines' colour x size tables
    QString numberColumn;             // the document list's number column
    // The two kinds of the registry by their prefixes ("XS", "XT"): their
    // ledger kinds and colour-and-size tables; throws for an unknown one.
    static Sides of(const QString& firstPrefix, const QString& secondPrefix, const QString& numberColumn);
  };

  // dateChoices: the filter row offers "开单日期"/"审核日期" and "倒序"/"顺序".
  DocumentQuery(const QString& objectName, const QString& title, const FilterRow& row, Sides sides,
                QWidget* parent = nullptr, bool dateChoices = true);

  // Kind filter: empty (both), either kind, or "qk" (owing documents).
  void setKindFilter(const QString& kind);
  const QString& kindFilter() const { return kind_; }
  // The advanced search's filters (warehouse code, operator name, class code).
  void setSearchFilters(const QString& warehouseSn, const QString& operatorName, const QString& classSn);

  // The number a command works on in the current view; empty when none.
  QString currentDocNo() const;
  // Export of the current view; `lower` picks the grid below.
  void exportView(bool lower);
  // "查看详细数量" of the document list's current ledger line.
  void linkMxClick();
  // The contract of the current document ("查看合同(&Z)"); empty when none.
  QString currentContract() const;

  // The document list's colours: the kind cell of a document returned
  // whole (`wholeReturnMark` 1) red, a paid-back amount blue, owing red.
  static std::function<QColor(const db::ResultSet&, int, const QString&)> documentColours(
      const QString& wholeReturnMark);

  QComboBox* dateKindBox() const { return dateKind_; }
  QComboBox* orderBox() const { return order_; }
  bool continuousRun() const { return continuous_; }

 protected:
  void FormActivate() override;

  void clearSearchFilters();
  // The date column of the choice "开单日期"/"审核日期" (the document's without it).
  QString dateColumn(const QString& document, const QString& audit) const;
  // " DESC" under "倒序" (or without the choice), else empty.
  QString direction() const;
  // The document list's conditions after its dates: key, owing, the
  // advanced search's warehouse and operator, bound warehouses (alias t).
  void documentConditions(db::Statement& s, const Filters& f, const QStringList& keyColumns) const;
  // The ledger views' conditions (alias l, goods g): kinds, dates, key,
  // warehouse, operator, class, bound warehouses.
  void ledgerConditions(db::Statement& s, const Filters& f, const QString& dateColumn,
                        const QStringList& keyColumns) const;

  // A query tab that is a page of its window passes Esc and "退出" on to
  // that window.
  void closeHostWindow();
  bool onDocuments(const QString& refusal) const;
  QStringList listedNumbers() const;
  // "取消审核" and "全部取消" once their buttons' rights are checked.
  void cancelCurrent();
  void cancelAll();
  // "连续打印": every listed document through `print` with the continuous
  // flag set, after the view check and the question.
  void printContinuously(const std::function<void(const QString& docNo)>& print);
  // "打印" of the detail view through its report file and dataset.
  void printDetail(const QString& reportFile, const QString& dataSet);
  // "导出" on the document and summary views offers the grid and the one below.
  void offerExports(const QString& documents, const QString& documentLines, const QString& summary,
                    const QString& summaryLines);

  QString kind_;
  QString warehouseFilter_, operatorFilter_, classFilter_;

 private:
  Sides sides_;
  bool continuous_ = false;
  QComboBox* dateKind_ = nullptr;
  QComboBox* order_ = nullptr;
};

}  // namespace stats
