/*
 * Shows the till's commission per salesperson as a single statistics view. The constructor builds
 * the view and the filter row, prepare() refills the staff combo for an opening, and a search runs
 * the view's query, which calls commissionOptions() to turn dates, salesperson and kind into what
 * commission::computedSummary() needs. The columns and the options both name Variant::Till and
 * have to stay in step.
 */
#include "reports/salesperson/posxs_tc.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabBar>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/grid/gridview.h"
#include "platform/ui/combobox.h"
#include "reports/salesperson/commissioncolumns.h"

namespace {
namespace commission = reports::commission;
const QString kAllStaff = QStringLiteral("所有员工");
}  // namespace

TF_Posxs_Tc::TF_Posxs_Tc(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Tc"), QStringLiteral("POS销售提成"), {.resets = true}, parent) {
  resize(1100, 640);
  exportsEmpty = true;
  // The query ignores its argument because commissionOptions() reads filters() itself.
  addView({.caption = QStringLiteral("POS销售提成"),
           .main = {.columns = reports::commissionSummaryColumns(commission::Variant::Till),
                    .title = QStringLiteral("POS销售提成")},
           .query = [this](const stats::Filters&) { return commission::computedSummary(dm().db(), commissionOptions()); }});
  mainGrid(0)->setColumnWidth(QStringLiteral("hz_txt2"), 170);
  comUser1 = addChoice(QStringLiteral("业务员："), {kAllStaff});
  comUser1->setObjectName(QStringLiteral("comUser1"));
  comTcfs = addChoice(QStringLiteral("提成类别："), commission::kindChoices());
  comTcfs->setObjectName(QStringLiteral("comTcfs"));
  addButton(QStringLiteral("统计(F2)"), [this] { btnSearch2Click(); }, QStringLiteral("btnSearch2"));
  placeButtons();
  // No print here, and one view needs no tab.
  printButton()->hide();
  if (viewTabs()) viewTabs()->hide();
  exportButton()->setObjectName(QStringLiteral("btn_Export2"));
}

void TF_Posxs_Tc::prepare() {
  // Keeps refilling and resetting the combo from emitting its change signals.
  const QSignalBlocker block(comUser1);
  fillUserCombo(comUser1, QStringLiteral("u_xs"), kAllStaff);
  comUser1->setCurrentIndex(0);
}

reports::commission::Options TF_Posxs_Tc::commissionOptions() const {
  commission::Options o;
  const stats::Filters f = filters();
  o.from = f.from;
  o.to = f.to;
  o.salespersonSn = comboCode(comUser1);
  // The position in the combo is the value, so the order of commission::kindChoices() matters.
  o.kinds = comTcfs->currentIndex();
  o.variant = commission::Variant::Till;
  o.operatorName = state::curOperatorName;
  return o;
}
