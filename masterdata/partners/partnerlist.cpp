/*
 * Shows the customers or suppliers and runs every action on them, with the differences between the
 * sides held in side_ and in a few virtual methods that open the side's own dialogs. Actions on a
 * row follow one path: read its code, run the dialog or rule, reopen the list and focus the code
 * again. Quick search and advanced search exclude each other, so starting one clears the other;
 * criteria_ remembers the advanced one across activations.
 */
#include "masterdata/partners/partnerlist.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "masterdata/partners/ghsgl_copy.h"
#include "masterdata/partners/ghsgl_jm.h"
#include "masterdata/partners/partnerdialog.h"
#include "masterdata/partners/partnersearch.h"
#include "platform/base/messages.h"
#include "platform/report/expression.h"
#include "platform/report/listreport.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

// Each side has its own opener, empty until it is set from outside.
std::function<void()> TF_Khgl::openImport;
std::function<void()> TF_Ghsgl::openImport;

PartnerList::PartnerList(partners::Side sideKind, const QString& objectName, QWidget* parent)
    : ListScreen(objectName, partners::info(sideKind).listTitle, partners::info(sideKind).dataset, parent),
      side_(partners::info(sideKind)) {
  using partners::column;
  const partners::SideInfo& s = side_;
  const bool customer = s.side == partners::Side::Customer;
  QList<lists::Column> cols = {
      {column(s, "sn"), QStringLiteral("编号")},
      {column(s, "name"), s.noun + QStringLiteral("名称")},
      {column(s, "lxr"), QStringLiteral("联系人")},
      {column(s, "tele"), QStringLiteral("联系电话")},
      {customer ? QStringLiteral("ktname") : QStringLiteral("gt_name"), s.typeCaption},
      {"z_name", QStringLiteral("所属地区")},
      {column(s, "lwje"), s.amountCaption, QStringLiteral("￥,0.00;-￥,0.00")},
      {column(s, "address"), QStringLiteral("联系地址")},
      {column(s, "default"), s.defaultCaption, grid::kTickFormat},
      {column(s, "forbid"), QStringLiteral("禁用"), grid::kTickFormat},
      {column(s, "jm"), QStringLiteral("简码")},
      {column(s, "note"), QStringLiteral("备注")}};
  if (s.hasSalesmen) cols.push_back({"kh_uname", QStringLiteral("业务员")});
  cols.push_back({"ck_name", QStringLiteral("所属仓库")});
  setColumns(cols);
  setCountCaption(QStringLiteral("记录数："));
  setQuickSearch(s.quickLabel,
                 {column(s, "sn"), column(s, "name"), column(s, "jm"), column(s, "lxr"), column(s, "tele"),
                  column(s, "address")},
                 [](const QString& t) { return sanitizeText(t); });
  // The quick search replaces the advanced search's filter.
  const auto quick = [this] { ui::guard(this, [this] { searchKey(); }); };
  connect(searchButton(), &QPushButton::clicked, this, quick);
  connect(searchBox(), &QLineEdit::returnPressed, this, quick);
  // Reaches into the layout built by ListScreen: its second item must be the horizontal row that
  // takes the note. The casts are unchecked, so a change of order there breaks this line.
  auto* searchRow = static_cast<QHBoxLayout*>(static_cast<QVBoxLayout*>(layout())->itemAt(1)->layout());
  searchRow->addWidget(new QLabel(s.quickNote, this));

  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("导入"), [this] { btnImportClick(); });
  addButton(QStringLiteral("查找"), [this] { btnSearchClick(); });
  setDoubleClick([this] { btnModiClick(); });

  addMenuItem(QStringLiteral("增加(&S)"), [this] { btnAddClick(); });
  addMenuItem(QStringLiteral("修改(&T)"), [this] { btnModiClick(); });
  addMenuItem(QStringLiteral("删除(&U)"), [this] { btnDelClick(); });
  forbidItem = popup()->addAction(QStringLiteral("禁用(&V)"));
  forbidItem->setCheckable(true);
  // QAction emits triggered when the user picks the item but not on setChecked, so setting the
  // tick before the popup opens does not write to the database.
  connect(forbidItem, &QAction::triggered, this, [this](bool on) { ui::guard(this, [this, on] { forbidClick(on); }); });
  addMenuSeparator();
  addMenuItem(QStringLiteral("修改简码(&W)"), [this] { btnJmClick(); });
  addMenuSeparator();
  addMenuItem(QStringLiteral("查找(&X)"), [this] { btnSearchClick(); });
  addMenuItem(QStringLiteral("全部(&Y)"), [this] { btnAllClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
  // One menu item serves all rows, so its tick is set from the focused row each time; with no rows
  // it is cleared.
  setBeforePopup([this] {
    forbidItem->setChecked(hasRows() && currentValue(partners::column(side_, "forbid")).toInt() != 0);
  });
}

// The setting is read on each activation, so a change to it shows when the list is next activated.
// After loading, filterData applies criteria that are still in force.
void PartnerList::FormActivate() {
  setColumnShown("ck_name", settings::isTrue(settings::csShtc));
  reload();
  filterData();
}

void PartnerList::reload() {
  const db::Statement s = partners::listSql(dm().db(), side_);
  dm().openQuery(dataset(), s.sql, s.params);
}

// The criteria and their row filter go first; otherwise the quick search would only look within
// the advanced result.
void PartnerList::searchKey() {
  criteria_.clear();
  setRowFilter({});
  quickSearch();
}

void PartnerList::applyCriteria(const QStringList& criteria) {
  criteria_ = criteria;
  filterData();
}

// Turns criteria_ into a row filter. The criteria are positional and must follow the order of the
// fields list below.
void PartnerList::filterData() {
  QStringList keys;
  // A criterion of blanks only is trimmed to empty and so does not restrict anything.
  for (const QString& c : criteria_) keys << sanitizeText(c.trimmed());
  bool any = false;
  for (const QString& k : keys) any = any || !k.isEmpty();
  if (!any) {
    // Blank criteria mean that all rows were asked for, so the filter and the search text are
    // cleared. With no criteria at all, as on a first activation, a quick search in force is left
    // alone.
    if (!criteria_.isEmpty()) {
      criteria_.clear();
      setRowFilter({});
      setSearchText({});
    }
    return;
  }
  using partners::column;
  const QStringList fields = {column(side_, "name"), column(side_, "lxr"), column(side_, "tele"),
                              column(side_, "address"),
                              side_.hasTypeCode ? QStringLiteral("kt_name") : QStringLiteral("gt_name"), "z_name"};
  // Emptying the box and searching again lifts an earlier quick search, which would otherwise
  // narrow the advanced result.
  if (searchBox()) searchBox()->clear();
  quickSearch();
  // Each criterion is a literal text contained in its column; all must hold.
  setRowFilter([fields, keys](const db::ResultSet& rows, int row) {
    // An empty key is skipped: with "138" as the third criterion and the others empty, only the
    // telephone column is tested. The lists are captured by value because the filter outlives this
    // call.
    for (int i = 0; i < fields.size() && i < keys.size(); ++i)
      if (!keys[i].isEmpty() && !lists::rowContains(rows, row, {fields[i]}, keys[i])) return false;
    return true;
  });
}

void PartnerList::btnAddClick() {
  const QString sn = runAdd();
  reopen();
  // A cancelled add returns an empty code, and then no row is focused.
  if (!sn.isEmpty()) focusRow(partners::column(side_, "sn"), sn);
}

void PartnerList::btnModiClick() {
  if (!hasRows()) return;
  // The code is taken before the dialog runs, because the name may be changed there and the list
  // is loaded again afterwards.
  const QString sn = currentText(partners::column(side_, "sn"));
  runModify(sn);
  reopen();
  focusRow(partners::column(side_, "sn"), sn);
}

void PartnerList::btnDelClick() {
  if (!hasRows()) return;
  const QString sn = currentText(partners::column(side_, "sn"));
  // Comes before the question, so the user is not asked about a partner that may not be deleted.
  // Its result is not tested; a refusal has to leave by exception.
  partners::checkDeletable(dm().db(), side_, sn);
  if (!msg::ask(side_.askDelete)) return;
  partners::deletePartner(dm().db(), side_, sn);
  reopen();
}

// Stores the state the menu item has just taken, by row id, then returns to the same partner.
void PartnerList::forbidClick(bool on) {
  if (!hasRows()) return;
  const QString sn = currentText(partners::column(side_, "sn"));
  partners::setForbid(dm().db(), side_, currentValue("id").toLongLong(), on);
  reopen();
  focusRow(partners::column(side_, "sn"), sn);
}

void PartnerList::btnJmClick() {
  if (!hasRows()) return;
  TF_Ghsgl_Jm& d = forms::get<TF_Ghsgl_Jm>();
  const qint64 id = currentValue("id").toLongLong();
  const QString sn = currentText(partners::column(side_, "sn"));
  d.setPartner(currentText(partners::column(side_, "name")), currentText(partners::column(side_, "jm")));
  // curGoodsSn serves only as a signal here: it starts empty, and if it is still empty after the
  // dialog nothing is saved. The short code itself is read from the dialog.
  state::HandOver h{{state::curGoodsSn, QString()}};
  h.handBack(state::curGoodsSn);
  windowing::runModal(d);
  if (h.result(state::curGoodsSn).isEmpty()) return;
  partners::setShortCode(dm().db(), side_, id, d.shortCode());
  reopen();
  focusRow(partners::column(side_, "sn"), sn);
}

void PartnerList::btnSearchClick() {
  QStringList c;
  // Cancelling the search leaves the filter in force untouched.
  if (runSearch(c)) applyCriteria(c);
}

void PartnerList::btnAllClick() {
  criteria_.clear();
  setRowFilter({});
  setSearchText({});
}

void PartnerList::btnImportClick() {
  // Calling an empty std::function throws, so an opener that was never set is skipped. The first
  // pair of parentheses fetches the function, the second runs it.
  if (importOpener()) {
    importOpener()();
    reopen();
  }
}

report::Report PartnerList::partnerReport(const QDate& date) const {
  using partners::column;
  return report::makeListReport(side_.listTitle,
                                {{side_.noun + QStringLiteral("名称"), column(side_, "name"), 3},
                                 {QStringLiteral("联系人"), column(side_, "lxr"), 2},
                                 {QStringLiteral("联系电话"), column(side_, "tele"), 2},
                                 {QStringLiteral("联系地址"), column(side_, "address"), 3},
                                 {QStringLiteral("备注"), column(side_, "note"), 3}},
                                shownTable(), date);
}

void PartnerList::btnPrintClick() {
  if (!hasRows()) return;
  partnerReport().showPreview(this);
}

void PartnerList::btnExportClick() {
  if (!hasRows()) return;
  const QString path = coreui::askExportPath(this);
  // An empty path means there is no file to write, so nothing is exported.
  if (!path.isEmpty()) exportList(path);
}

// Customers.

TF_Khgl::TF_Khgl(QWidget* parent) : PartnerList(partners::Side::Customer, "TF_Khgl", parent) {
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
}

QString TF_Khgl::runAdd() {
  TF_Khgl_Add& d = forms::get<TF_Khgl_Add>();
  // The form is reused, so without this a cancelled add would return the code of the previous one.
  d.newSn.clear();
  windowing::runModal(d);
  return d.newSn;
}

void TF_Khgl::runModify(const QString& sn) {
  TF_Khgl_Modi& d = forms::get<TF_Khgl_Modi>();
  // Must be set before the dialog is shown, since its activation loads the partner by this code.
  d.editSn = sn;
  windowing::runModal(d);
}

bool TF_Khgl::runSearch(QStringList& criteria) {
  TF_Khgl_Search& d = forms::get<TF_Khgl_Search>();
  // A result of Accepted left from an earlier search would otherwise make a plain close count as a
  // new one.
  d.setResult(QDialog::Rejected);
  windowing::runModal(d);
  if (d.result() != QDialog::Accepted) return false;
  criteria = d.criteria;
  return true;
}

// Suppliers.

TF_Ghsgl::TF_Ghsgl(QWidget* parent) : PartnerList(partners::Side::Supplier, "TF_Ghsgl", parent) {
  addButton(QStringLiteral("复制"), [this] { btnCopyClick(); });
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
}

void TF_Ghsgl::btnCopyClick() {
  windowing::runModal(forms::get<TF_Ghsgl_Copy>());
  // Runs the list query again so that copied suppliers appear; no row is focused, as the copy
  // dialog returns no code.
  reload();
}

QString TF_Ghsgl::runAdd() {
  TF_Ghsgl_Add& d = forms::get<TF_Ghsgl_Add>();
  // Cleared for the same reason as in the customer's add: the code of an earlier run must not be
  // returned.
  d.newSn.clear();
  windowing::runModal(d);
  return d.newSn;
}

void TF_Ghsgl::runModify(const QString& sn) {
  TF_Ghsgl_Modi& d = forms::get<TF_Ghsgl_Modi>();
  d.editSn = sn;
  windowing::runModal(d);
}

// On false the caller's list is left unchanged; it is filled only after the dialog was accepted.
bool TF_Ghsgl::runSearch(QStringList& criteria) {
  TF_Ghsgl_Search& d = forms::get<TF_Ghsgl_Search>();
  d.setResult(QDialog::Rejected);
  windowing::runModal(d);
  if (d.result() != QDialog::Accepted) return false;
  criteria = d.criteria;
  return true;
}
