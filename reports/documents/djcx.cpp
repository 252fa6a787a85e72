/*
 * Lists stock documents of several kinds in one grid and shows the focused document's lines
 * beneath it. A search passes the filter row and its key text to reports::allDocuments; the djh of
 * the focused row then drives the lower query, its caption and the reprint. The button and the
 * grid's drill-down both end in btnChakan2Click, which hands that number and showReport to
 * stats::reprintDocument.
 */
#include "reports/documents/djcx.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "coreui/stats/columns.h"
#include "coreui/stats/drilldown.h"
#include "reports/rules/alldocuments.h"

namespace {
using namespace stats::columns;
}  // namespace

TF_Djcx::TF_Djcx(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Djcx"), QStringLiteral("单据查询"),
                  {.keyLabel = QStringLiteral("输入单据号、原始单号或备注信息进行查询："), .resets = true}, parent) {
  resize(1100, 680);
  // This is view 0, the index btnChakan2Click reads; a view added ahead of it would shift that
  // index.
  addView({.caption = QStringLiteral("单据查询"),
           .main = {.columns = {text("djh", "单据号"), text("rq", "开单日期"), text("zflx", "单据类型"),
                                text("ghskh", "供货商/客户"), text("ck_name", "仓库名称"),
                                {"yfje", "应付金额", stats::Kind::Amount}, {"sfje", "实付金额", stats::Kind::Amount},
                                text("u_name", "经办人"), text("djh2", "原始单号"), text("dnote", "备注")},
                    .countCaption = QStringLiteral("单据合计：")},
           .query = [](const stats::Filters& f) { return reports::allDocuments(dm().db(), f, f.key); },
           .lower = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("dw_name", "单位"),
                                 text("gg_name", "款型说明"), text("color_name", "颜色"), qty("sl", "数量")}},
           .lowerQuery = [](const stats::Filters&, const db::ResultSet& r,
                            int row) { return reports::allDocumentLines(dm().db(), r.text(row, "djh")); },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return QStringLiteral("单据") + r.text(row, "djh") + QStringLiteral("的详细内容：");
           },
           .drillDown = [this](int) { btnChakan2Click(); }});
  // What the list holds, above it.
  auto* note = new QLabel(QStringLiteral("说明：\n单据查询可以查询系统中的所有有关库存操作的单据，包括：\n"
                                         "采购进货单、采购退货单、销售单、销售退货单、库存调拨单、库存报损单、库存报溢单等。"));
  note->setObjectName(QStringLiteral("lblNote"));
  // One past the filter row's index puts the note directly beneath it.
  if (auto* root = qobject_cast<QBoxLayout*>(layout())) root->insertWidget(root->indexOf(filterLayout()) + 1, note);
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btnSearch3"));
  addButton(QStringLiteral("查看单据"), [this] { btnChakan2Click(); }, QStringLiteral("btnChakan2"));
  placeButtons();
  printButton()->hide();
  exportButton()->hide();
}

// A negative row means no document is focused, so it returns false before any cell is read.
bool TF_Djcx::btnChakan2Click() {
  const int r = currentMainRow(0);
  if (r < 0) return false;
  return stats::reprintDocument(mainText(0, r, QStringLiteral("djh")), showReport);
}
