/*
 * Shows the stored waybills in two views, a list and a summary per company and recipient company,
 * and starts the actions on a list row. The constructor sets up columns, queries and buttons;
 * prepare then sets the starting filters. Both queries read the company combo when they run and
 * pass it on with the dates and the keyword to kdd. Adding and changing happen in TF_Kdddy_Sele,
 * which learns its task and row from the shared state values set here before it is shown.
 */
#include "sales/express/kdddy.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "masterdata/codes/kdgs.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "sales/express/kdd_store.h"
#include "sales/express/kdddy_sele.h"
#include "core/state/dates.h"

namespace {

using stats::Column;
using stats::Kind;

}  // namespace

TF_Kdddy::TF_Kdddy(QWidget* parent)
    : StatsScreen("TF_Kdddy", QStringLiteral("快递单打印"),
                  {.keyLabel = QStringLiteral("快递单相关信息："), .views = stats::Switch::Radios}, parent) {
  // The first item of the base class's filter row is taken to be its date label, which gets this
  // screen's own caption.
  if (auto* label = qobject_cast<QLabel*>(filterLayout()->itemAt(0)->widget()))
    label->setText(QStringLiteral("寄件日期："));
  // Created without entries; prepare fills it from qmx_kdgs.
  company_ = addChoice(QStringLiteral("快递公司："), {});
  company_->setObjectName(QStringLiteral("comKdgs"));

  // Copied into both views' queries, so the list and the summary filter alike.
  auto filter = [this](const stats::Filters& f) {
    return kdd::ListFilter{f.from, f.to, f.key, comboCode(company_)};
  };
  // The column names must be those listQuery selects. Drilling down ignores its argument and opens
  // the current row in the editor, as the 修改 button does.
  addView({.caption = QStringLiteral("单据表"),
           .main = {.columns = {{"kg_name", QStringLiteral("快递公司")},
                                {"kd_dh", QStringLiteral("快递单号")},
                                {"kd_rq", QStringLiteral("寄件日期")},
                                {"kd_zl", QStringLiteral("重量"), Kind::Qty},
                                {"kd_je", QStringLiteral("金额"), Kind::Amount, true},
                                {"kd_sjr", QStringLiteral("收件人")},
                                {"kd_dest", QStringLiteral("目的地")},
                                {"kd_dwmc2", QStringLiteral("收件单位")},
                                {"kd_tele2", QStringLiteral("收件电话")},
                                {"kd_mobile2", QStringLiteral("收件人手机")},
                                {"kd_address2", QStringLiteral("收件人地址")},
                                {"kd_jjr", QStringLiteral("寄件人")},
                                {"kd_src", QStringLiteral("始发地")},
                                {"kd_dwmc", QStringLiteral("单位名称")},
                                {"kd_tele", QStringLiteral("寄件电话")},
                                {"kd_mobile", QStringLiteral("寄件人手机")},
                                {"kd_address", QStringLiteral("寄件地址")},
                                {"kd_zip", QStringLiteral("寄件邮编")},
                                {"kd_zip2", QStringLiteral("收件邮编")},
                                {"kd_note", QStringLiteral("备注")},
                                {"a_name", QStringLiteral("操作员")}},
                    .title = QStringLiteral("快递单打印")},
           .query = [filter](const stats::Filters& f) { return kdd::listQuery(dm().db(), filter(f)); },
           .drillDown = [this](int) { btnModiClick(); }});
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = {{"kg_name", QStringLiteral("快递公司")},
                                {"kd_dwmc2", QStringLiteral("客户名称")},
                                {"djsl", QStringLiteral("快递数量"), Kind::Qty, true},
                                {"yfje", QStringLiteral("运费金额"), Kind::Amount, true}},
                    .title = QStringLiteral("快递单汇总表")},
           .query = [filter](const stats::Filters& f) { return kdd::summaryQuery(dm().db(), filter(f)); }});
  for (int v : {Waybills, Summary}) mainGrid(v)->setSummary("kg_name", grid::Summary::Count);

  addButton(QStringLiteral("增加"), [this] { btnAddClick(); }, QStringLiteral("btn_Add"));
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); }, QStringLiteral("btn_Modi"));
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); }, QStringLiteral("btn_Del"));
  addButton(QStringLiteral("查看单据"), [this] { btnViewClick(); }, QStringLiteral("btn_View"));
  addButton(QStringLiteral("表单设计"), [this] { btnDesignClick(); }, QStringLiteral("btn_Design"));
  buttonLayout()->addWidget(exportButton());
  buttonLayout()->addWidget(exitButton());
  buttonLayout()->addStretch(1);
  printButton()->hide();
  resize(1100, 650);
}

void TF_Kdddy::prepare() {
  showView(Waybills);
  fillCodeCombo(company_, "qmx_kdgs", "kg_name", "kg_sn", "id", QStringLiteral("所有公司"));
  company_->setCurrentIndex(0);
  const QDate today = dates::currentDate();
  // The period runs from the first of last month to today: on 15 March it starts on 1 February,
  // and in January it starts on 1 December of the year before.
  setDates(QDate(today.year(), today.month(), 1).addMonths(-1), today);
  keyBox()->clear();
}

// Looks at the waybill list even while the summary is shown, so the callers test currentView as
// well.
qint64 TF_Kdddy::currentId() const {
  const int r = currentMainRow(Waybills);
  return r < 0 ? -1 : mainRows(Waybills).value(r, "id").toLongLong();
}

void TF_Kdddy::btnAddClick() {
  if (currentView() != Waybills) return;
  {
    // The empty handOverText tells the editor that the new waybill belongs to no document. h lives
    // to the end of the block and so spans the whole modal run.
    state::HandOver h{{state::handOverText, QString()}, {state::editMode, QStringLiteral("kdddy_add")}};
    windowing::runModal(forms::get<TF_Kdddy_Sele>());
  }
}

void TF_Kdddy::btnModiClick() {
  if (currentView() != Waybills || currentId() < 0) return;
  {
    // curGoodsSn carries the waybill's id as text, 42 as "42"; the editor turns it back into a
    // number.
    state::HandOver h{{state::editMode, QStringLiteral("kdddy_modi")},
                      {state::curGoodsSn, QString::number(currentId())}};
    windowing::runModal(forms::get<TF_Kdddy_Sele>());
  }
}

void TF_Kdddy::btnDelClick() {
  // The summary's rows stand for groups and have no id, so deleting works from the list view.
  if (currentView() != Waybills || currentId() < 0) return;
  if (!msg::ask(QStringLiteral("您确定要删除当前信息吗！"))) return;
  dm().db().exec("delete from qmx_kdd where id = ?", {currentId()});
  search();
}

void TF_Kdddy::btnViewClick() {
  const int r = currentMainRow(Waybills);
  if (currentView() != Waybills || r < 0) return;
  report::Report rep;
  // The current row's company code picks the layout.
  rep.load(kdd::templateOf(mainRows(Waybills).text(r, "kg_sn")));
  rep.setDataSet(QStringLiteral("frxDBDataset1"), mainRows(Waybills));
  showReport(rep);
}

void TF_Kdddy::btnDesignClick() { windowing::runModal(forms::get<TF_Kdgs>()); }
