/*
 * Lists the purchase receipts that still await goods and, below them, the open lines of the
 * selected one. A search fills the upper grid from the dates and the key; each change of row then
 * loads the lower grid through setJhsp. From the selected receipt the user can take all open lines
 * into the stock-in form or cancel what has not arrived. FormActivate sets the dates and column
 * formats, and each showing of the tab searches again.
 */
#include "purchasing/cgrk_awaiting.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/periodmenu.h"
#include "posting/purchase_return_posting.h"
#include "posting/stockin_queries.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_grids.h"

namespace {

QString dateText(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

}  // namespace

CgrkAwaitingTab::CgrkAwaitingTab(TF_Cgrk& form, QWidget* parent) : QWidget(parent), form_(form) {
  auto* lay = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  tdate41 = cgrkgrids::dateBox();
  tdate42 = cgrkgrids::dateBox();
  // Choosing a period runs the search through this callback, with no click on the search button.
  QToolButton* periods = cgrkgrids::periodButton(this, tdate41, tdate42, [this] { btnSearch4Click(); });
  tKey4 = new QLineEdit;
  tKey4->setPlaceholderText(QStringLiteral("单据号、供货商或备注"));
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  btnZdrk = new QPushButton(QStringLiteral("整单入库"));
  btnQxck = new QPushButton(QStringLiteral("取消入库"));
  auto* exportButton = new QPushButton(QStringLiteral("导出"));
  auto* exit = new QPushButton(QStringLiteral("退出"));
  filters->addWidget(new QLabel(QStringLiteral("开单日期：")));
  filters->addWidget(tdate41);
  filters->addWidget(new QLabel(QStringLiteral("至")));
  filters->addWidget(tdate42);
  filters->addWidget(periods);
  filters->addWidget(new QLabel(QStringLiteral("查询条件：")));
  filters->addWidget(tKey4, 1);
  for (QPushButton* b : {search, btnZdrk, btnQxck, exportButton, exit}) filters->addWidget(b);
  lay->addLayout(filters);

  // The last list names the columns to be summed; both of them are hidden in FormActivate from
  // users who may not see costs.
  list = cgrkgrids::listGrid({{"单据号", "j_sn"},     {"开单日期", "j_jhrq"},    {"应付金额", "j_yfje"},
                              {"实付金额", "j_sfje"},   {"仓库名称", "ck_name"},   {"供货商名称", "ghs_name"},
                              {"经办人", "u_name"},     {"操作员", "a_name"},      {"审核人", "j_checker"},
                              {"审核日期", "j_chkrq"},  {"备注", "j_note"}},
                             {"j_yfje", "j_sfje"});
  lay->addWidget(list, 3);
  linesCaption = new QLabel;
  lay->addWidget(linesCaption);
  lines = cgrkgrids::listGrid({{"单据号", "j_sn"},       {"商品编号", "g_sn"},     {"商品名称", "g_name"},
                               {"单位", "dw_name"},      {"规格型号", "gg_name"},  {"颜色", "color_name"},
                               {"入库数量", "jh_rksl"},  {"进货数量", "jh_sl"},    {"单价", "jh_taxdj"},
                               {"总金额", "jh_zje"}},
                              {"jh_sl", "jh_rksl", "jh_zje"});
  lay->addWidget(lines, 2);

  connect(search, &QPushButton::clicked, this, &CgrkAwaitingTab::btnSearch4Click);
  connect(tKey4, &QLineEdit::returnPressed, this, &CgrkAwaitingTab::btnSearch4Click);
  connect(btnZdrk, &QPushButton::clicked, this, &CgrkAwaitingTab::btn_Zdrk4Click);
  connect(btnQxck, &QPushButton::clicked, this, &CgrkAwaitingTab::btn_QxckClick);
  connect(exportButton, &QPushButton::clicked, this, &CgrkAwaitingTab::btn_Export4Click);
  connect(exit, &QPushButton::clicked, &form_, &DocumentForm::closeKey);
  // This listens to the selection model the view has now. Qt gives a view a new one when its model
  // is replaced, so refills must go through setTable on the existing model or the lower grid stops
  // following.
  connect(list->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CgrkAwaitingTab::setJhsp);
  // Kept in a member so that the way of asking for a path can be exchanged; the export calls it
  // without a test, so it must be set.
  askExportPath = [this] { return coreui::askExportPath(this); };
}

void CgrkAwaitingTab::FormActivate() {
  const QDate today = QDate::currentDate();
  // The period runs from the first of the month to today: on 17 March it is 1 to 17 March.
  tdate41->setDate(QDate(today.year(), today.month(), 1));
  tdate42->setDate(today);
  tKey4->clear();
  cgrkgrids::applyFormats(*list, {}, {"j_yfje", "j_sfje"});
  cgrkgrids::applyFormats(*lines, {"jh_rksl", "jh_sl"}, {"jh_taxdj", "jh_zje"});
  // Visibility is set in both directions, so the columns return when the right is present at a
  // later activation.
  const bool cost = settings::canSeeCost;
  for (const char* c : {"j_yfje", "j_sfje"}) list->setColumnVisible(QString::fromLatin1(c), cost);
  for (const char* c : {"jh_taxdj", "jh_zje"}) lines->setColumnVisible(QString::fromLatin1(c), cost);
}

void CgrkAwaitingTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Searching on every showing picks up receipts whose open quantities changed while another tab
  // was in front.
  btnSearch4Click();
  list->view()->setFocus();
}

void CgrkAwaitingTab::btnSearch4Click() {
  posting::StockInQuery q{dateText(tdate41), dateText(tdate42)};
  q.key = sanitizeText(tKey4->text().trimmed());
  // Under this parameter users outside the administrator role are bound to their own operator key;
  // the receipt form limits warehouses by the same condition.
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole()) q.boundOperatorSn = state::curOperatorSn;
  receipts_ = posting::awaitingReceipts(dm().db(), q);
  list->model()->setTable(receipts_.columns, receipts_.rows);
  if (receipts_.size() > 0) list->setCurrentRow(0);
  // Called directly because an empty result selects no row, and the lines of the previous search
  // would otherwise stay on screen.
  setJhsp();
}

QString CgrkAwaitingTab::selectedReceipt() const {
  const int r = list->currentRow();
  // Covers both no selection and a row beyond the current records; callers take the empty text as
  // nothing selected.
  if (r < 0 || r >= list->recordCount()) return {};
  return list->model()->value(r, QStringLiteral("j_sn")).toString();
}

// Selects the receipt with this number among the rows already loaded and runs no search, so one
// outside the current filter gives false and leaves the selection alone.
bool CgrkAwaitingTab::selectReceipt(const QString& receiptNo) {
  for (int r = 0; r < list->recordCount(); ++r)
    if (list->model()->value(r, QStringLiteral("j_sn")).toString() == receiptNo) {
      list->setCurrentRow(r);
      // The row signal fires only on a change, so the lines are loaded here as well in case the
      // row was already current.
      setJhsp();
      return true;
    }
  return false;
}

void CgrkAwaitingTab::setJhsp() {
  const QString no = selectedReceipt();
  if (no.isEmpty()) {
    linesCaption->clear();
    // Clears the columns along with the rows, so no line of an earlier receipt remains.
    lines->model()->setTable({}, {});
    return;
  }
  linesCaption->setText(no + QLatin1Char(' ') +
                        list->model()->value(list->currentRow(), QStringLiteral("ghs_name")).toString());
  // Queried afresh for each selection, not taken from the receipts in memory.
  const db::ResultSet rs = posting::openLinesOf(dm().db(), no);
  lines->model()->setTable(rs.columns, rs.rows);
}

void CgrkAwaitingTab::btn_Zdrk4Click() {
  const QString no = selectedReceipt();
  // Right 8 is the entry right in stockInWindows; without it the click ends silently.
  if (no.isEmpty() || !hasRight(dm().db(), QStringLiteral("cggl"), 8)) return;
  form_.receiveWholeOrder(no);
}

void CgrkAwaitingTab::btn_QxckClick() {
  const QString no = selectedReceipt();
  if (no.isEmpty()) return;
  if (!msg::ask(QStringLiteral("您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n"
                               "将会自动生成一个新的采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？")))
    return;
  // With the parameter on, the decimals come from the settings, so "2" passes 2; with it off, -1
  // is passed. Text that is not a number would become 0, as toInt returns that on failure.
  const int decimals = settings::isTrue(settings::csZjews) ? settings::totalDecimals.toInt() : -1;
  try {
    posting::cancelNotReceived(dm().db(), no, posting::PostingContext::current(), decimals);
  } catch (const UserError& e) {
    // A refusal is shown and the method goes on, so the list is searched again after success and
    // refusal alike.
    msg::notify(e.text());
  }
  btnSearch4Click();
}

void CgrkAwaitingTab::btn_Export4Click() {
  // An empty list ends here, before the user is asked for a path.
  if (list->recordCount() == 0) return;
  const QString path = askExportPath();
  if (path.isEmpty()) return;
  // Only the receipts are exported, not the lines below them.
  coreui::exportGridTo(*list, path);
}
