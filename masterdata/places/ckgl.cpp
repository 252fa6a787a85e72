/*
 * Shows the warehouse list and starts its add, modify, delete, search and print actions. The
 * constructor binds buttons, menu items and the double click to the same handlers. advanced_
 * records that the rows come from the search dialog, which tells listAll() whether the full list
 * must be loaded again. Adding, modifying and deleting finish with reopen() to show the stored
 * state.
 */
#include "masterdata/places/ckgl.h"

#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "masterdata/places/ckgl_add.h"
#include "masterdata/places/ckgl_modi.h"
#include "masterdata/places/ckgl_search.h"
#include "masterdata/places/rules/warehouses.h"
#include "platform/base/messages.h"
#include "platform/report/expression.h"
#include "platform/report/listreport.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/windowing.h"

namespace {
const QString kAllSql = QStringLiteral("select * from qmx_ckxx order by id");
}

TF_Ckgl::TF_Ckgl(QWidget* parent) : ListScreen("TF_Ckgl", QStringLiteral("仓库管理"), "Q_Ckxx", parent) {
  setColumns({{"ck_name", QStringLiteral("仓库名称")},
              {"ck_fzr", QStringLiteral("负责人")},
              {"ck_aname", QStringLiteral("操作员")},
              {"ck_tele", QStringLiteral("联系电话")},
              {"ck_address", QStringLiteral("仓库地址")},
              {"ck_default", QStringLiteral("默认仓库"), grid::kTickFormat},
              {"ck_pos", QStringLiteral("默认POS仓库"), grid::kTickFormat},
              {"ck_sn", QStringLiteral("仓库编号")},
              {"ck_note", QStringLiteral("备注")}});
  setCountCaption(QStringLiteral("合计:"));
  setQuickSearch(QStringLiteral("请输入仓库的相关信息进行查询："), {"ck_name", "ck_jm", "ck_fzr", "ck_tele", "ck_address"},
                 [](const QString& t) { return sanitizeText(t); });
  inputfilter::install(searchBox());
  // The quick search lists every warehouse again, oldest first.
  connect(searchButton(), &QPushButton::clicked, this, [this] { ui::guard(this, [this] { listAll(); }); });
  connect(searchBox(), &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { listAll(); }); });
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("查找"), [this] { btnSearchClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setDoubleClick([this] { btnModiClick(); });
  addMenuItem(QStringLiteral("增加(&T)"), [this] { btnAddClick(); });
  addMenuItem(QStringLiteral("修改(&V)"), [this] { btnModiClick(); });
  addMenuItem(QStringLiteral("删除(&W)"), [this] { btnDelClick(); });
  addMenuItem(QStringLiteral("查找(&X)"), [this] { btnSearchClick(); });
  addMenuItem(QStringLiteral("全部(&Y)"), [this] { btnAllClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
}

// Opens the full list unconditionally, because listAll() would do nothing once advanced_ is false.
// An earlier search is therefore dropped on activation.
void TF_Ckgl::FormActivate() {
  advanced_ = false;
  setSearchText({});
  openList(kAllSql);
}

// Leaves a list that is already complete alone, so repeated calls cost no query. After a dialog
// search the first call restores the full list and a second one returns at once.
void TF_Ckgl::listAll() {
  if (!advanced_) return;
  advanced_ = false;
  openList(kAllSql);
}

// The quick search runs first; a list narrowed by the dialog is then replaced by the full one.
void TF_Ckgl::searchKey() {
  quickSearch();
  listAll();
}

// The list is reopened however the dialog was closed.
void TF_Ckgl::btnAddClick() {
  windowing::runModal(forms::get<TF_Ckgl_Add>());
  reopen();
}

void TF_Ckgl::btnModiClick() {
  if (!hasRows()) return;
  TF_Ckgl_Modi& d = forms::get<TF_Ckgl_Modi>();
  // The dialog learns which warehouse to edit from this code, so it must be set before the dialog
  // runs.
  d.editSn = currentText("ck_sn");
  windowing::runModal(d);
  reopen();
}

// The check comes before the question, so the user is not asked to confirm a deletion that will be
// refused. Its result is not tested here: a refusal has to arrive as an exception, which skips the
// rest.
void TF_Ckgl::btnDelClick() {
  if (!hasRows()) return;
  const QString sn = currentText("ck_sn");
  warehouses::checkWarehouseDeletable(dm().db(), sn);
  if (!msg::ask(QStringLiteral("您确定要删除该仓库信息吗！"))) return;
  warehouses::deleteWarehouse(dm().db(), sn);
  reopen();
}

void TF_Ckgl::btnSearchClick() {
  TF_Ckgl_Search& d = forms::get<TF_Ckgl_Search>();
  // Clears the outcome of an earlier run, so that an old acceptance cannot start a search when the
  // dialog is closed without confirming.
  d.setResult(QDialog::Rejected);
  windowing::runModal(d);
  if (d.result() == QDialog::Accepted) applySearch(d.name, d.fzr, d.tele, d.address);
}

// searchSql() returns the statement and fills params with its values, so both must go to
// openList() together. The quick search text is emptied because it does not describe these rows.
void TF_Ckgl::applySearch(const QString& name, const QString& fzr, const QString& tele, const QString& address) {
  db::Params params;
  const QString sql = warehouses::searchSql(dm().db(), name, fzr, tele, address, params);
  advanced_ = true;
  setSearchText({});
  openList(sql, params);
}

// Empties the search box in either case, but queries again only after a dialog search.
void TF_Ckgl::btnAllClick() {
  setSearchText({});
  listAll();
}

// Prints the table as currently shown, so a search also limits the printout. The date caption is
// exchanged in the finished layout, and texts without that caption stay unchanged.
report::Report TF_Ckgl::warehouseReport(const QDate& date) const {
  report::Report r = report::makeListReport(QStringLiteral("仓库信息"),
                                            {{QStringLiteral("仓库名称"), "ck_name", 2},
                                             {QStringLiteral("负责人"), "ck_aname", 2},
                                             {QStringLiteral("联系电话"), "ck_tele", 2},
                                             {QStringLiteral("仓库地址"), "ck_address", 3},
                                             {QStringLiteral("备注"), "ck_note", 3}},
                                            shownTable(), date);
  // This printout names its date "报表日期：".
  for (report::Band& b : r.layout().bands)
    for (report::ReportObject& o : b.objects)
      o.text.replace(QStringLiteral("打印日期："), QStringLiteral("报表日期："));
  return r;
}

// With no rows there is no preview.
void TF_Ckgl::btnPrintClick() {
  if (!hasRows()) return;
  warehouseReport().showPreview(this);
}
