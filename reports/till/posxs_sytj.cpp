/*
 * Shows the cashiers' takings as sold lines, or as a summary with the documents of the selected
 * cashier below it. The queries ignore the filters they are handed and use span() and cashier()
 * instead, because the period here includes times of day. prepare() resets the times and the
 * cashier list. From either view showDocument() opens the till document behind the selected row,
 * and printing uses the main rows already loaded.
 */
#include "reports/till/posxs_sytj.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "coreui/stats/columns.h"
#include "reports/till/tillprint.h"

namespace {

using namespace stats::columns;
using tillreports::money;

// Also the value cashier() tests for, so the combo must be filled with this same constant.
const QString kAllCashiers = QStringLiteral("所有收银员");

// Columns for the result of takingsDocuments(), shown below the summary. All the amounts go
// through money(), not through sale() or cost() as prices and costs do in the detail view.
QList<stats::Column> documentColumns() {
  return {text("gl_djh", "单据号"),       text("pos_xsrq", "开单日期"),   money("pos_yfje", "应收金额"),
          money("pos_sfje", "实收金额"),  money("pos_mlje", "抹零金额"),  money("pos_xj", "现金"),
          money("pos_czk", "储值卡"),     money("pos_yhk", "银行卡"),     money("pos_djq", "代金券"),
          money("pos_wxje", "微信"),      money("pos_zfbje", "支付宝"),   money("pos_zlje", "找零金额"),
          text("pos_note", "备注"),       text("hy_bh", "会员卡号"),      text("hy_name", "会员名称")};
}

}  // namespace

TF_Posxs_Sytj::TF_Posxs_Sytj(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Sytj"), QStringLiteral("收银员收银统计"),
                  {.views = stats::Switch::Radios, .resets = true}, parent) {
  resize(1200, 700);
  // Must stay the first view added, since showDocument() and printView() tell the views apart by
  // ViewIndex. The discount column carries a callback, so settings::csJhzk is read when that is
  // called and not when the screen is built.
  addView({.caption = QStringLiteral("明细表"),
           .main = {.columns = {text("pos_xsrq", "销售时间"), text("gl_djh", "单据号"), text("hy_bh", "会员卡号"),
                                text("hy_name", "会员姓名"), text("g_sn", "商品编号"), text("g_name", "商品名称"),
                                text("dw_name", "单位"), text("gg_name", "规格型号"), sale("pos_dj", "单价", false),
                                cost("pos_cbj", "成本价", false),
                                {"pos_dzl", "打折率", stats::Kind::Number, false, false, false,
                                 [] { return settings::isTrue(settings::csJhzk); }},
                                qty("pos_sl", "数量"), cost("pos_zcb", "总成本"), sale("pos_zje", "总金额"),
                                cost("lr", "毛利"), text("a_name", "收银员"), text("u_name", "导购")},
                    .title = QStringLiteral("收银员收银明细表")},
           .query = [this](const stats::Filters&) { return reports::takingsLines(dm().db(), span(), cashier()); },
           .drillDown = [this](int) { showDocument(); }});
  // The lower list is tied to the summary row by a_name, the cashier's name, and not by the number
  // in sn.
  addView({.caption = QStringLiteral("汇总表"),
           .main = {.columns = {text("sn", "收银员编号"), text("a_name", "收银员名称"), money("yfje", "应收金额"),
                                money("sfje", "实收金额")},
                    .title = QStringLiteral("收银员收银汇总表")},
           .query = [this](const stats::Filters&) { return reports::takingsSummary(dm().db(), span(), cashier()); },
           .lower = {.columns = documentColumns()},
           .lowerQuery = [this](const stats::Filters&, const db::ResultSet& r,
                                int row) { return reports::takingsDocuments(span(), r.text(row, "a_name")); },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return QStringLiteral("收银员收银明细：") + r.text(row, "a_name");
           },
           .lowerDrillDown = [this](int) { showDocument(); }});
  // The times beside the dates: the period runs to the second.
  fromTime_ = new QTimeEdit;
  toTime_ = new QTimeEdit;
  // The seconds must be in the format to be editable, and span() writes them out.
  for (QTimeEdit* t : {fromTime_, toTime_}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  fromTime_->setObjectName(QStringLiteral("timeFrom"));
  toTime_->setObjectName(QStringLiteral("timeTo"));
  // Each position is looked up just before use because the first insertion shifts what follows.
  // With caption, date, label and date at 0 to 3, fromTime_ goes in at 2, toBox() moves to 4 and
  // toTime_ lands at 5.
  filterLayout()->insertWidget(filterLayout()->indexOf(fromBox()) + 1, fromTime_);
  filterLayout()->insertWidget(filterLayout()->indexOf(toBox()) + 1, toTime_);
  // The base screen's captions are reached by position: the first item, and the one just before
  // toBox(). The cast skips an item that is not a label, so a different layout leaves the text
  // unchanged.
  if (QLayoutItem* caption = filterLayout()->itemAt(0))
    if (auto* label = qobject_cast<QLabel*>(caption->widget())) label->setText(QStringLiteral("查询时间："));
  if (QLayoutItem* between = filterLayout()->itemAt(filterLayout()->indexOf(toBox()) - 1))
    if (auto* label = qobject_cast<QLabel*>(between->widget())) label->setText(QStringLiteral("至："));
  comAdmin_ = addChoice(QStringLiteral("收银员："), {kAllCashiers});
  comAdmin_->setObjectName(QStringLiteral("comAdmin"));
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btn_Query"));
  addButton(QStringLiteral("查看单据"), [this] { showDocument(); }, QStringLiteral("btn_ChaKan"));
  placeButtons();
  onPrint = [this] { printView(); };
}

void TF_Posxs_Sytj::prepare() {
  // The times open on the whole day, from its first to its last second.
  fromTime_->setTime(QTime(0, 0, 0));
  toTime_->setTime(QTime(23, 59, 59));
  // Holds to the end of the function, so neither filling the list nor selecting an entry signals a
  // change of cashier.
  const QSignalBlocker block(comAdmin_);
  fillAdminCombo(comAdmin_, kAllCashiers);
  // An empty list gets -1, no selection; cashier() then returns an empty name, as it does for all
  // cashiers.
  comAdmin_->setCurrentIndex(comAdmin_->count() > 0 ? 0 : -1);
}

// Compares the text and not the position, so it does not matter where the "all" entry stands in
// the list.
QString TF_Posxs_Sytj::cashier() const {
  return comAdmin_->currentText() == kAllCashiers ? QString() : comAdmin_->currentText();
}

// Joins date and time with a blank, so 8:30 in the morning ends the text in "08:30:00". All parts
// are zero-padded to a fixed width, which makes the order of the texts the order in time.
reports::TakingsSpan TF_Posxs_Sytj::span() const {
  const QString day = QStringLiteral("yyyy-MM-dd"), time = QStringLiteral("HH:mm:ss");
  return {fromBox()->date().toString(day) + QLatin1Char(' ') + fromTime_->time().toString(time),
          toBox()->date().toString(day) + QLatin1Char(' ') + toTime_->time().toString(time)};
}

void TF_Posxs_Sytj::showDocument() {
  const int view = currentView();
  // The detail view has the document number in its main rows, the summary only in the lower list.
  // The row index and the result set below must come from the same grid.
  const int r = view == Detail ? currentMainRow(view) : currentLowerRow(view);
  if (r < 0) return;
  const db::ResultSet& rows = view == Detail ? mainRows(view) : lowerRows(view);
  tillreports::showTillDocument(*this, rows.text(r, "gl_djh"));
}

void TF_Posxs_Sytj::printView() {
  const int view = currentView();
  // Prints the loaded main rows without a new query; for the summary that leaves out the documents
  // below. The final false means date1 and date2 are not set.
  tillreports::printRows(*this, view == Summary ? QStringLiteral("possytj1.fr3") : QStringLiteral("possytj2.fr3"),
                         view == Summary ? QStringLiteral("frxDBDataset2") : QStringLiteral("frxDBDataset3"),
                         mainRows(view), false);
}
