/*
 * Manages gifts on two tabs: one sorts goods into available and chosen gifts, the other lists the
 * exchanges made for points. Changes are made by dialogs or by the gift rules, and the affected
 * grids are then loaded again from the database, so the grids hold no edits of their own. The
 * buttons act on the current row of their grid and do nothing when it is empty. Both record
 * queries and printing take their period from `dtFrom` and `dtTo`, which FormActivate() sets
 * before the first query.
 */
#include "members/zpgl.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/text.h"
#include "coreui/exportpath.h"
#include "core/state/state.h"
#include "members/dhzp.h"
#include "members/zpgl_sele.h"
#include "platform/report/listreport.h"
#include "members/querygrid.h"
#include "members/rules/gifts.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"
#include "platform/ui/datebox.h"
#include "platform/ui/guardedbutton.h"

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

// Shared by both lists of the first tab; the gift list adds its points column to its own copy.
QList<members::QueryGrid::Caption> goodsColumns() {
  return {{"g_sn", QStringLiteral("商品编号")}, {"g_name", QStringLiteral("商品名称")}, {"dw_name", QStringLiteral("单位")},
          {"gg_name", QStringLiteral("规格型号")}, {"color_name", QStringLiteral("颜色")}};
}

}  // namespace

TF_Zpgl::TF_Zpgl(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Zpgl");
  setWindowTitle(QStringLiteral("赠品管理"));
  resize(1100, 660);
  auto* layout = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  layout->addWidget(tabs);

  auto* setup = new QWidget(tabs);
  auto* sl = new QVBoxLayout(setup);
  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("编号或名称："), setup));
  edtFilter = new QLineEdit(setup);
  filter->addWidget(edtFilter);
  ui::guardedButton(this, filter, QStringLiteral("添加"), [this] { addGiftClick(); });
  ui::guardedButton(this, filter, QStringLiteral("修改"), [this] { modiGiftClick(); });
  ui::guardedButton(this, filter, QStringLiteral("撤销赠品"), [this] { removeGiftClick(); });
  ui::guardedButton(this, filter, QStringLiteral("兑换赠品"), [this] { exchangeClick(); });
  filter->addStretch(1);
  sl->addLayout(filter);
  auto* lists = new QHBoxLayout;
  gridGoods = new members::QueryGrid(goodsColumns(), setup);
  QList<members::QueryGrid::Caption> giftColumns = goodsColumns();
  giftColumns.append({"g_zpjf", QStringLiteral("所需积分")});
  gridGifts = new members::QueryGrid(giftColumns, setup);
  lists->addWidget(gridGoods, 1);
  lists->addWidget(gridGifts, 1);
  sl->addLayout(lists, 1);
  tabs->addTab(setup, QStringLiteral("赠品设置"));

  auto* records = new QWidget(tabs);
  auto* rl = new QVBoxLayout(records);
  auto* row = new QHBoxLayout;
  dtFrom = ui::dateBox(records);
  dtTo = ui::dateBox(records);
  row->addWidget(dtFrom);
  row->addWidget(new QLabel(QStringLiteral("至"), records));
  row->addWidget(dtTo);
  auto* periods = new QPushButton(QStringLiteral("▼"), records);
  periods->setMenu(period::makeMenu(periods, dtFrom, dtTo, [this] { queryRecords(); }));
  row->addWidget(periods);
  row->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), records));
  edtMemberKey = new QLineEdit(records);
  row->addWidget(edtMemberKey);
  row->addWidget(new QLabel(QStringLiteral("赠品名称或编号："), records));
  edtGiftKey = new QLineEdit(records);
  row->addWidget(edtGiftKey);
  ui::guardedButton(this, row, QStringLiteral("查询(F2)"), [this] { queryRecords(); });
  ui::guardedButton(this, row, QStringLiteral("删除"), [this] { revokeClick(); });
  ui::guardedButton(this, row, QStringLiteral("打印"), [this] { printRecords(); });
  ui::guardedButton(this, row, QStringLiteral("导出"), [this] {
    const QString path = coreui::askExportPath(this);
    if (!path.isEmpty()) coreui::exportGridTo(*gridRecords, path);
  });
  ui::guardedButton(this, row, QStringLiteral("退出"), [this] { close(); });
  row->addStretch(1);
  rl->addLayout(row);
  // The query must also deliver `id`, though it has no caption here: revokeClick() reads it from
  // the current row.
  gridRecords = new members::QueryGrid({{"gl_djh", QStringLiteral("兑换单据号")},
                                        {"hy_bh", QStringLiteral("会员编号")},
                                        {"hy_name", QStringLiteral("会员姓名")},
                                        {"g_sn", QStringLiteral("赠品编号")},
                                        {"g_name", QStringLiteral("赠品名称")},
                                        {"dh_sl", QStringLiteral("数量")},
                                        {"dh_jf", QStringLiteral("兑换积分")},
                                        {"dh_dhrq", QStringLiteral("兑换日期")},
                                        {"ck_name", QStringLiteral("仓库名称")},
                                        {"a_name", QStringLiteral("操作员")}},
                                       records);
  gridRecords->setSummary("dh_sl", grid::Summary::Sum);
  gridRecords->setSummary("dh_jf", grid::Summary::Sum);
  rl->addWidget(gridRecords, 1);
  tabs->addTab(records, QStringLiteral("赠品管理"));
  // Double clicks do not pass through guardedButton(), so they bring their own guard.
  connect(gridGoods->view(), &QTableView::doubleClicked, this, [this] { ui::guard(this, [this] { addGiftClick(); }); });
  connect(gridGifts->view(), &QTableView::doubleClicked, this, [this] { ui::guard(this, [this] { modiGiftClick(); }); });
  // printRecords() hands its report to this callable instead of opening the preview itself, so the
  // output can be exchanged without touching the report.
  showReport = [this](report::Report& r) { r.showPreview(this); };
  connect(edtFilter, &QLineEdit::textChanged, this, [this] { ui::guard(this, [this] { loadGiftLists(); }); });
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    // Loads just the tab being switched to, so changes made on the other one show up.
    ui::guard(this, [this, i] { i == 0 ? loadGiftLists() : queryRecords(); });
  });
}

// Sets the period from the first of the month to today, for example 2024-05-01 to 2024-05-17,
// before queryRecords() reads it. The window opens on the records tab.
void TF_Zpgl::FormActivate() {
  const QDate today = dates::currentDate();
  dtFrom->setDate(QDate(today.year(), today.month(), 1));
  dtTo->setDate(today);
  edtMemberKey->clear();
  edtGiftKey->clear();
  loadGiftLists();
  queryRecords();
  tabs->setCurrentIndex(1);
}

// `g_sy` divides the goods marked as gifts between the two grids: zero or NULL on the left,
// anything else on the right. NULL has to be named on the left, because `g_sy<>0` is not true for
// it and such goods would appear in neither grid. The search key narrows the left grid only. It is
// bound four times, once raw for the empty test and three times as a pattern.
void TF_Zpgl::loadGiftLists() {
  const QString key = edtFilter->text().trimmed();
  gridGoods->load(dm().db(),
                  QStringLiteral("select * from qmx_goods where g_jy=0 and g_sn<>'00000000' and g_iszp<>0 and "
                                 "(g_sy=0 or g_sy is null) and (?='' or g_jm like ? escape '!' or g_name like ? "
                                 "escape '!' or g_sn like ? escape '!') order by g_sn"),
                  {key, db::sql::likeContaining(key), db::sql::likeContaining(key), db::sql::likeContaining(key)});
  gridGifts->load(dm().db(), QStringLiteral("select * from qmx_goods where g_jy=0 and g_sn<>'00000000' and "
                                            "g_iszp<>0 and g_sy<>0 order by g_sn"));
}

void TF_Zpgl::addGiftClick() {
  if (!gridGoods->hasRows()) return;
  auto& dialog = forms::get<TF_Zpgl_Sele>();
  dialog.goodsSn = gridGoods->currentText("g_sn");
  // Keep `h` a named local: it then lives until the method ends, while a temporary would be gone
  // before the dialog runs. The dialog gets its goods number through `goodsSn` and its mode
  // through `editMode`.
  state::HandOver h{{state::editMode, QStringLiteral("add")}};
  windowing::runModal(dialog);
  loadGiftLists();
}

void TF_Zpgl::modiGiftClick() {
  if (!gridGifts->hasRows()) return;
  auto& dialog = forms::get<TF_Zpgl_Sele>();
  dialog.goodsSn = gridGifts->currentText("g_sn");
  state::HandOver h{{state::editMode, QStringLiteral("modi")}};
  windowing::runModal(dialog);
  // Read from the dialog after it closes, then used once the lists are reloaded, so that the same
  // gift is looked up among the new rows and stays current.
  const QString sn = dialog.goodsSn;
  loadGiftLists();
  gridGifts->focusValue("g_sn", sn);
}

void TF_Zpgl::removeGiftClick() {
  // The empty check comes first, so no question is asked when there is no gift to remove.
  if (!gridGifts->hasRows() || !msg::ask(QStringLiteral("您确定要撤销该赠品信息吗！"))) return;
  members::removeGift(dm().db(), gridGifts->currentText("g_sn"));
  loadGiftLists();
}

// Reloads both tabs' grids, since the dialog may have added exchanges and the goods are read from
// the same database.
void TF_Zpgl::exchangeClick() {
  windowing::runModal(forms::get<TF_Dhzp>());
  loadGiftLists();
  queryRecords();
}

// The statement arrives with its parameters, which must be passed on together. Both search texts
// are sanitized first, and the dates go in as yyyy-MM-dd text.
void TF_Zpgl::queryRecords() {
  const db::Statement st = members::exchangeRecords(dtFrom->date().toString(kDate), dtTo->date().toString(kDate),
                                                    sanitizeText(edtMemberKey->text()), sanitizeText(edtGiftKey->text()));
  gridRecords->load(dm().db(), st.sql, st.params);
}

void TF_Zpgl::printRecords() {
  // Prints the table the grid is showing, without a query of its own. The field names must match
  // columns of that table.
  report::Report r = report::makeListReport(
      QStringLiteral("兑换赠品信息"),
      {{QStringLiteral("兑换单据号"), "gl_djh", 2.2}, {QStringLiteral("会员编号"), "hy_bh", 1.3},
       {QStringLiteral("会员姓名"), "hy_name"}, {QStringLiteral("赠品编号"), "g_sn", 1.3},
       {QStringLiteral("赠品名称"), "g_name", 1.4}, {QStringLiteral("数量"), "dh_sl", 0.7, report::HAlign::Right},
       {QStringLiteral("兑换积分"), "dh_jf", 0.9, report::HAlign::Right}, {QStringLiteral("兑换日期"), "dh_dhrq", 2.6},
       {QStringLiteral("仓库名称"), "ck_name"}, {QStringLiteral("操作员"), "a_name"}},
      gridRecords->shownTable());
  // The single quotes are part of the value: 1 May 2024 is passed as '2024-05-01', quotes
  // included.
  r.setVariable(QStringLiteral("date1"), QStringLiteral("'") + dtFrom->date().toString(kDate) + QStringLiteral("'"));
  r.setVariable(QStringLiteral("date2"), QStringLiteral("'") + dtTo->date().toString(kDate) + QStringLiteral("'"));
  showReport(r);
}

void TF_Zpgl::revokeClick() {
  if (!gridRecords->hasRows() || !msg::ask(QStringLiteral("您确定要删除该兑换商品信息吗！"))) return;
  // Identifies the exchange by its row id, not by the number in `gl_djh`, and passes the current
  // posting context along. The reload afterwards also brings the column sums up to date.
  members::revokeExchangeLine(dm().db(), gridRecords->currentValue("id").toLongLong(), posting::PostingContext::current());
  queryRecords();
}
