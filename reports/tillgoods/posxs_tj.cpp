/*
 * Shows the till's sales totals per goods item, and for a chosen item the single lines behind its
 * total. btnMxClick() sets the name on the detail screen directly and passes the goods number
 * through state::curGoodsSn. The detail screen copies that number in prepare() and uses it in its
 * searches. From a line there, the till document itself can be opened.
 */
#include "reports/tillgoods/posxs_tj.h"

#include <QComboBox>
#include <QLabel>
#include <QHBoxLayout>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/stats/columns.h"
#include "platform/report/report.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/print/posreceipt.h"
#include "reports/rules/tillgoods.h"

namespace {

using namespace stats::columns;

// Must be the first entry in the detail screen's combo, as cashier() there goes by position.
const QString kAllCashiers = QStringLiteral("所有收银员");

}  // namespace

TF_Posxs_Tj::TF_Posxs_Tj(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Tj"), QStringLiteral("POS 商品销售统计"),
                  {.keyLabel = QStringLiteral("商品信息："), .resets = true}, parent) {
  resize(900, 620);
  addView({.caption = QStringLiteral("商品销售统计"),
           .main = {.columns = {text("g_sn", "商品编号"), text("gname", "商品名称"), qty("sl", "数量"),
                                sale("zje", "金额")},
                    .layoutName = QStringLiteral("TF_Posxs_Tj"),
                    .title = QStringLiteral("POS 商品销售统计")},
           .query = [](const stats::Filters& f) { return reports::tillGoodsTotals(dm().db(), f); },
           .drillDown = [this](int) { btnMxClick(); }});
  viewTabs()->hide();
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btnSearch"));
  addButton(QStringLiteral("查看明细"), [this] { btnMxClick(); }, QStringLiteral("btnMx"));
  placeButtons();
  onPrint = [this] { printView(); };
}

void TF_Posxs_Tj::prepare() {
  const QDate today = dates::currentDate();
  // Opens on the month so far; on the first of the month the period is a single day.
  setDates(QDate(today.year(), today.month(), 1), today);
  // The printed list contains sales amounts, so printing depends on the right to see sale prices.
  // printView() tests the same setting again and does not rely on the button's state.
  printButton()->setEnabled(settings::canSeeSalePrice);
}

void TF_Posxs_Tj::btnMxClick() {
  // Negative when no row is selected, for instance in an empty list; then nothing opens.
  const int r = currentMainRow(0);
  if (r < 0) return;
  auto& detail = forms::get<TF_Posxs_Tjmx>();
  detail.g_name->setText(mainText(0, r, QStringLiteral("gname")));
  // Has to be in place before runModal() and live until it returns, because the detail screen
  // reads the number while it is starting up.
  state::HandOver h{{state::curGoodsSn, mainText(0, r, QStringLiteral("g_sn"))}};
  windowing::runModal(detail);
}

void TF_Posxs_Tj::printView() {
  if (settings::canSeeSalePrice) printTemplateOfPeriod(QStringLiteral("postj.fr3"), QStringLiteral("postj"), mainRows(0));
}

TF_Posxs_Tjmx::TF_Posxs_Tjmx(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Tjmx"), QStringLiteral("商品销售明细"), {}, parent) {
  resize(1000, 620);
  // The query uses goodsSn_ and cashier() as they are when it runs, so prepare() must have set the
  // goods number before the first search.
  addView({.caption = QStringLiteral("商品销售明细"),
           .main = {.columns = {text("pos_xsrq", "开单日期"), text("gl_djh", "单据号"), sale("pos_dj", "单价", false),
                                {"pos_dzl", "打折率", stats::Kind::Number, false, false, true},
                                qty("pos_sl", "数量"), sale("pos_zje", "总金额"), text("a_name", "收银员")},
                    .layoutName = QStringLiteral("TF_Posxs_Tjmx"),
                    .title = QStringLiteral("商品销售明细"),
                    .countCaption = QStringLiteral("单据数：")},
           .query = [this](const stats::Filters& f) {
             return reports::tillGoodsLines(dm().db(), f, goodsSn_, cashier());
           },
           .drillDown = [this](int) { btnChakanClick(); }});
  viewTabs()->hide();
  g_name = new QLabel(this);
  g_name->setObjectName(QStringLiteral("g_name"));
  // Position 0 puts the goods name in front of the date filters.
  filterLayout()->insertWidget(0, g_name);
  comAdmin = addChoice(QStringLiteral("收银员："), {kAllCashiers});
  comAdmin->setObjectName(QStringLiteral("comAdmin"));
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btnSearch"));
  addButton(QStringLiteral("查看单据"), [this] { btnChakanClick(); }, QStringLiteral("btnChakan"));
  placeButtons();
  // No onPrint is set for this screen, so its print button is not shown.
  printButton()->hide();
}

void TF_Posxs_Tjmx::prepare() {
  // A copy of its own keeps later searches on the same goods item, whatever happens to the shared
  // state.
  goodsSn_ = state::curGoodsSn;
  // Keeps the combo silent while it is filled, then restores the state found here.
  const bool was = comAdmin->blockSignals(true);
  fillAdminCombo(comAdmin, kAllCashiers);
  comAdmin->setCurrentIndex(0);
  comAdmin->blockSignals(was);
}

// Index 0, the "all" entry, and -1 both give an empty name, so the lines are not limited to one
// cashier.
QString TF_Posxs_Tjmx::cashier() const { return comAdmin->currentIndex() > 0 ? comAdmin->currentText() : QString(); }

void TF_Posxs_Tjmx::btnChakanClick() {
  const int r = currentMainRow(0);
  if (r < 0) return;
  // Local to this call, so showReport must be done with the report before it returns.
  report::Report rep;
  posting::printPosReceipt(rep, mainText(0, r, QStringLiteral("gl_djh")), showReport);
}
