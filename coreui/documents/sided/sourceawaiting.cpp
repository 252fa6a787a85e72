/*
 * Lists the source documents that still have open goods and lets the operator act on one of them.
 * FormActivate sets the default filter and formats, showing the tab runs the search, and the
 * search fills the upper grid and selects its first row. Each change of the current row leads to
 * setJhsp, which loads that document's open lines below. The actions take their document from
 * selectedReceipt, so the upper grid's current row is the state they share. Captions, column names
 * and rights come from the form's Follower.
 */
#include "coreui/documents/sided/sourceawaiting.h"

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
#include "core/documents/documents.h"
#include "posting/store/stockin_queries.h"
#include "coreui/documents/sided/sourcestockform.h"
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourcegrids.h"
#include "core/state/dates.h"
#include "platform/ui/guard.h"
#include "platform/ui/datebox.h"

namespace {

QString dateText(const QDateEdit* e) { return e->date().toString(QStringLiteral("yyyy-MM-dd")); }

// The source's columns the lists show.
struct Names {
  QString number, date, payable, paid, partnerName, checker, checkDate, note;
  QString lineNo, done, qty, price, total;
};
// Maps the source kind's own column names to the roles the two grids need. The source prefix must
// belong to a known kind, since the result of the lookup is dereferenced at once.
Names names(const Follower& f) {
  const documents::TDocKind& src = *documents::kindByPrefix(f.kind().sourcePrefix);
  const bool customer = src.side == documents::Side::Customer;
  // The values are matched to the fields of Names by position. All are strings, so a swapped pair
  // would compile and put data under the wrong caption.
  return {src.header.number, src.header.date,      src.header.payable,    src.header.paid,
          customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name"),
          src.header.checker, src.header.checkDate, src.header.note,      src.lines.number,
          f.kind().done,      src.lines.quantity,   src.lines.taxedPrice, src.lines.total};
}

}  // namespace

// Builds the widgets and connections but loads no data; filter dates and display formats wait for
// FormActivate.
SourceAwaitingTab::SourceAwaitingTab(SourceStockForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  const Follower& f = form.follower();
  const Names n = names(f);
  auto* lay = new QVBoxLayout(this);
  auto* filters = new QHBoxLayout;
  tdate41 = ui::dateBox();
  tdate42 = ui::dateBox();
  // The menu changes both date boxes and gets the search as its callback.
  QToolButton* periods = period::menuButton(this, tdate41, tdate42, [this] { btnSearch4Click(); }, 26);
  tKey4 = new QLineEdit;
  tKey4->setPlaceholderText(f.awaitingKeyHint);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  btnZdrk = new QPushButton(f.wholeButton);
  btnQxck = new QPushButton(f.cancelRestButton);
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

  list = sourcegrids::listGrid({{"单据号", n.number},
                              {"开单日期", n.date},
                              {f.payableCaption, n.payable},
                              {f.paidCaption, n.paid},
                              {"仓库名称", "ck_name"},
                              {f.awaitingPartnerCaption, n.partnerName},
                              {"经办人", "u_name"},
                              {"操作员", "a_name"},
                              {"审核人", n.checker},
                              {"审核日期", n.checkDate},
                              {"备注", n.note}},
                             {n.payable, n.paid});
  lay->addWidget(list, 3);
  linesCaption = new QLabel;
  lay->addWidget(linesCaption);
  // done is the quantity already handled under the follower and qty the quantity on the source, so
  // each needs its own caption from the Follower.
  lines = sourcegrids::listGrid({{"单据号", n.lineNo},
                               {"商品编号", "g_sn"},
                               {"商品名称", "g_name"},
                               {"单位", "dw_name"},
                               {"规格型号", "gg_name"},
                               {"颜色", "color_name"},
                               {f.qtyCaption, n.done},
                               {f.sourceQtyCaption, n.qty},
                               {"单价", n.price},
                               {"总金额", n.total}},
                              {n.qty, n.done, n.total});
  lay->addWidget(lines, 2);

  connect(search, &QPushButton::clicked, this, &SourceAwaitingTab::btnSearch4Click);
  connect(tKey4, &QLineEdit::returnPressed, this, &SourceAwaitingTab::btnSearch4Click);
  connect(btnZdrk, &QPushButton::clicked, this, &SourceAwaitingTab::btn_Zdrk4Click);
  connect(btnQxck, &QPushButton::clicked, this, &SourceAwaitingTab::btn_QxckClick);
  connect(exportButton, &QPushButton::clicked, this, &SourceAwaitingTab::btn_Export4Click);
  connect(exit, &QPushButton::clicked, &form_, &DocumentForm::closeKey);
  // setJhsp ignores the signal's indexes and reads the grid's current row itself. The connection
  // belongs to this selection model; giving the view another model would replace it and the lines
  // would stop following.
  connect(list->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &SourceAwaitingTab::setJhsp);
  // Held as a replaceable function, so the export can be given a path without opening the dialog.
  askExportPath = [this] { return coreui::askExportPath(this); };
}

// On the 17th of a month the range becomes the 1st to the 17th. No search runs here; the rows come
// with the next showEvent or an explicit search.
void SourceAwaitingTab::FormActivate() {
  const QDate today = dates::currentDate();
  tdate41->setDate(QDate(today.year(), today.month(), 1));
  tdate42->setDate(today);
  tKey4->clear();
  const Follower& f = form_.follower();
  const Names n = names(f);
  // Formats and column visibility are applied on each activation, not in the constructor, so they
  // follow the settings and rights in force at that moment.
  sourcegrids::applyFormats(*list, {}, {n.payable, n.paid});
  sourcegrids::applyFormats(*lines, {n.done, n.qty}, {n.price, n.total});
  const bool amounts = f.seesAmounts();
  for (const QString& c : {n.payable, n.paid}) list->setColumnVisible(c, amounts);
  for (const QString& c : {n.price, n.total}) lines->setColumnVisible(c, amounts);
}

// Searching again on each show picks up what was received or changed while another tab was in
// front.
void SourceAwaitingTab::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  btnSearch4Click();
  list->view()->setFocus();
}

// Reloads the upper grid from the filters. The previous selection is not restored: the first row
// becomes current, and a caller wanting a certain document uses selectReceipt afterwards.
void SourceAwaitingTab::btnSearch4Click() {
  posting::StockInQuery q{dateText(tdate41), dateText(tdate42)};
  q.key = sanitizeText(tKey4->text().trimmed());
  // With csCgyh at "1", an operator who is not an administrator is held to the documents bound to
  // his own number.
  if (settings::csCgyh == QLatin1String("1") && !state::isAdminRole()) q.boundOperatorSn = state::curOperatorSn;
  receipts_ = posting::awaitingReceipts(dm().db(), q, form_.follower().kind());
  list->model()->setTable(receipts_.columns, receipts_.rows);
  if (receipts_.size() > 0) list->setCurrentRow(0);
  // Called directly as well as through the row signal, because an empty result must also clear the
  // lines of the former selection.
  setJhsp();
}

// Returns an empty string when no row is current; the callers take that as nothing to do.
QString SourceAwaitingTab::selectedReceipt() const {
  const int r = list->currentRow();
  if (r < 0 || r >= list->recordCount()) return {};
  return list->model()->value(r, names(form_.follower()).number).toString();
}

// Looks only through the rows already loaded, so a document outside the current filter is not
// found. In that case the selection stays as it was.
bool SourceAwaitingTab::selectReceipt(const QString& receiptNo) {
  for (int r = 0; r < list->recordCount(); ++r)
    if (list->model()->value(r, names(form_.follower()).number).toString() == receiptNo) {
      list->setCurrentRow(r);
      setJhsp();
      return true;
    }
  return false;
}

// Refreshes the lower grid for the current document. Without one, the caption and the lines are
// both emptied, so they cannot describe a document that is no longer selected.
void SourceAwaitingTab::setJhsp() {
  const QString no = selectedReceipt();
  if (no.isEmpty()) {
    linesCaption->clear();
    lines->model()->setTable({}, {});
    return;
  }
  linesCaption->setText(no + QLatin1Char(' ') +
                        list->model()->value(list->currentRow(), names(form_.follower()).partnerName).toString());
  const db::ResultSet rs = posting::openLinesOf(dm().db(), no, form_.follower().kind());
  lines->model()->setTable(rs.columns, rs.rows);
}

// Hands the selected document to the form, which takes its whole open remainder. The warehouse
// number ck_sn is not a displayed column, but the model holds the full query result.
void SourceAwaitingTab::btn_Zdrk4Click() {
  const QString no = selectedReceipt();
  if (no.isEmpty()) return;
  // Refused for stock, the window closes (asking about unsaved lines).
  const QString warehouse = list->model()->value(list->currentRow(), QStringLiteral("ck_sn")).toString();
  // The stock check has to come before receiveWholeOrder, so that a refusal leaves the entry
  // without lines from this document.
  if (!stockAllowsWholeTake(form_.follower(), no, warehouse)) return form_.closeKey();
  form_.receiveWholeOrder(no);
}

// Writes off the open remainder of the selected document once the operator has confirmed.
void SourceAwaitingTab::btn_QxckClick() {
  const QString no = selectedReceipt();
  if (no.isEmpty()) return;
  const Follower& f = form_.follower();
  if (!msg::ask(f.cancelRestQuestion)) return;
  // The number of total decimals is passed only when csZjews is on; otherwise -1 goes in its
  // place.
  const int decimals = settings::isTrue(settings::csZjews) ? settings::totalDecimals.toInt() : -1;
  ui::guard(this, [&] { f.cancelRest(dm().db(), no, posting::PostingContext::current(), decimals); });
  // The guard's result is not tested, so the list is reloaded after a failed write-off too and
  // shows what the database holds.
  btnSearch4Click();
}

// An empty list never asks for a path, and an empty path ends the export without writing.
void SourceAwaitingTab::btn_Export4Click() {
  if (list->recordCount() == 0) return;
  const QString path = askExportPath();
  if (path.isEmpty()) return;
  coreui::exportGridTo(*list, path);
}
