#pragma once
#include <QString>
#include <memory>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QPushButton;
class QTabWidget;
namespace grid {
class GridView;
}
namespace docprint {
class TemplatePrinter;
}

// "商品拆分捆绑": a new split and a new bundle, their pending lists and
// their audited queries. Each new-document tab and each list tab is one
// panel configured by the kind ("CF" split, "KB" bundle).
class TF_Cfkb : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Cfkb(QWidget* parent = nullptr);
  ~TF_Cfkb() override;

  // The new document of one kind being entered.
  struct Entry {
    QString prefix;
    QLabel* gldjh;
    QDateEdit* date;
    QComboBox *comCk, *comColor, *comCm, *comUser;
    QLineEdit *tsp, *tsl, *tnote;
    QLabel *gName, *kcSl, *kcCbj, *zje;
    grid::GridView* lines;
    QPushButton *btnAdd, *btnModi, *btnDel, *btnPrin, *btnOk;
    QPushButton *btnNext, *btnPrev;  // 下一步 to the preview, 上一步 back
    QPushButton* btnGoods;           // the floating goods list
    QStackedWidget* steps;           // the lines, then the preview
    grid::GridView* preview;
    QString goodsSn;  // cfkbGoodsSn
    bool loading = false;
    // The later-date question: "0" to ask, "1" refused (back to today when
    // the field is left), "2" accepted until then.
    QString dateState = QStringLiteral("0");
  };
  // A pending list or an audited query of one kind.
  struct List {
    QString prefix;
    bool audited;
    QLineEdit* key;
    QDateEdit *from, *to;
    grid::GridView *headers, *lines;
    db::ResultSet rows{};     // the headers listed
    QMenu* menu = nullptr;    // a pending list's right button
  };

  void FormActivate() override;
  void initcxTab(Entry& e);
  void openLines(Entry& e);
  void takeGoods(Entry& e);  // the header goods typed into its box
  void chooseGoods(Entry& e);  // the header goods from the goods list
  void setCfkc(Entry& e);
  void setKbdZje(Entry& e);
  void quantityChanged(Entry& e);
  void addLine(Entry& e);     // the kind's picker (btnAddClick / btnAddkbClick)
  void modifyLine(Entry& e);  // the kind's colour x size dialog on the line
  void deleteLine(Entry& e);
  void btnOkClick(Entry& e);  // btnOkCf3Click / btnOkKb3Click
  // 下一步 (btnNext2Click / btnNextKb2Click): the checks, then the preview of
  // what leaves and arrives with the stock before and after.
  void btnNext2Click(Entry& e);
  void showPreview(Entry& e, bool on);
  // The audit of a pending split / bundle; a refusal is shown and the
  // document stays pending.
  void checkDj(const QString& docNo);
  void checkDjKb(const QString& docNo) { checkDj(docNo); }
  void search(List& l);
  void showLines(List& l);
  void auditAll(List& l);
  void auditSelected(List& l);
  void deletePending(List& l);
  void deletePendingLine(List& l);
  void addPendingLines(List& l);   // btnAdd3Click / btnAdd4Click
  void modifyPendingLine(List& l);  // btnModi3Click / btnModi4Click
  void cancelAudit(List& l);
  void advancedSearch(List& l);  // btn_Cx5Click / btn_Cx6Click
  void changeDate(List& l);      // btn_DateClick / btn_DateKbClick
  void exportList(List& l);
  // The document being entered previewed through its template (btnPrin_XClick).
  void btnPrin_XClick(Entry& e);
  // 查看单据: the selected document previewed (setPrinPara).
  void viewDocument(List& l);
  // 查看详细数量: the selected line's colour x size quantities.
  void showCells(List& l);
  // The listed headers as a list report; a query's carries its period.
  void printList(List& l);
  docprint::TemplatePrinter& printerOf(const QString& prefix);
  void keyPressEvent(QKeyEvent* event) override;
  // F5 saves the document being entered, F2 adds lines there and searches a
  // list; Enter in the goods box takes the goods typed.
  void confirmKey() override;
  void searchKey() override;
  bool enterKey(QWidget* field) override;

  QString selectedNo(const List& l) const;

  // The advanced search of both query tabs, kept until the next one (also
  // across openings of the window); empty: any.
  static inline QString cfkbCxCk{}, cfkbCxUser{};

  QTabWidget* tabs;
  // The split's and the bundle's document printers.
  std::unique_ptr<docprint::TemplatePrinter> splitPrinter, bundlePrinter;
  Entry split, bundle;
  List pendingSplits, pendingBundles, splits, bundles;

 private:
  std::unique_ptr<docprint::TemplatePrinter> makePrinter(Entry& e);
  QString entryRefusal(const Entry& e) const;
  QWidget* buildEntry(Entry& e);
  QWidget* buildList(List& l);
  Entry* currentEntry();
  List* currentList();
};
