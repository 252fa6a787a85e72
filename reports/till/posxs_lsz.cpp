/*
 * Shows the till's sales journal in two views, the documents and the goods lines. The cashier and
 * salesperson combos feed only the documents query; the lines query takes the screen's general
 * filters alone. The viewShown handler shows the filters that fit the view and sets the print
 * button. prepare() refills both combos for an opening, while showDocument() and printView() act
 * on whichever view is current.
 */
#include "reports/till/posxs_lsz.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "coreui/stats/columns.h"
#include "platform/ui/combobox.h"
#include "reports/rules/tillstats.h"
#include "reports/till/tillprint.h"

namespace {

using namespace stats::columns;
using tillreports::money;

const QString kAllCashiers = QStringLiteral("所有收银员");
const QString kAllSalespeople = QStringLiteral("所有经办人");

}  // namespace

TF_Posxs_Lsz::TF_Posxs_Lsz(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Lsz"), QStringLiteral("POS销售流水账"),
                  {.keyLabel = QStringLiteral("请输入单据号/会员编号或姓名查询："), .resets = true}, parent) {
  resize(1200, 700);
  addView({.caption = QStringLiteral("单据流水表"),
           .main = {.columns = {text("pos_xsrq", "销售日期"), text("gl_djh", "单据号"), text("hy_bh", "会员卡号"),
                                text("hy_name", "会员名称"), money("pos_sfje", "总金额"), money("pos_xj", "现金"),
                                money("pos_czk", "储值卡"), money("pos_yhk", "银行卡"), money("pos_djq", "兑金券"),
                                money("pos_mlje", "抹零金额"), money("pos_wxje", "微信"),
                                money("pos_zfbje", "支付宝"), money("pos_yhzkje", "优惠金额"),
                                money("pos_zlje", "找零金额"), text("a_name", "收银员"), text("u_name", "经办人"),
                                text("pos_note", "备注")},
                    .title = QStringLiteral("POS销售流水账")},
           .query = [this](const stats::Filters& f) {
             // The combos are created further down, which works because they are read only when
             // the query runs. A combo on its all entry leaves the field at its default; otherwise
             // the cashier goes by name and the salesperson by code.
             reports::TillJournalFilter r;
             if (comAdmin_->currentText() != kAllCashiers) r.cashier = comAdmin_->currentText();
             if (comUser_->currentText() != kAllSalespeople) r.salespersonSn = comboCode(comUser_);
             return reports::tillJournalDocuments(dm().db(), f, r);
           },
           .drillDown = [this](int) { showDocument(); }});
  addView({.caption = QStringLiteral("商品明细表"),
           .main = {.columns = {text("pos_xsrq", "销售时间"), text("gl_djh", "单据号"), text("hy_bh", "会员编号"),
                                text("hy_name", "会员名称"), text("g_sn", "商品编号"), text("g_name", "商品名称"),
                                sale("pos_dj", "单价", false),
                                {"pos_dzl", "打折率", stats::Kind::Number, false, false, true},
                                qty("pos_sl", "数量"), sale("pos_zje", "总金额"), text("dw_name", "单位"),
                                text("gg_name", "规格型号")},
                    .title = QStringLiteral("POS销售商品明细表")},
           .query = [](const stats::Filters& f) { return reports::tillJournalLines(dm().db(), f); },
           .drillDown = [this](int) { showDocument(); }});
  comAdmin_ = addChoice(QStringLiteral("收银员："), {kAllCashiers});
  comAdmin_->setObjectName(QStringLiteral("comAdmin"));
  comUser_ = addChoice(QStringLiteral("经办人："), {kAllSalespeople});
  comUser_->setObjectName(QStringLiteral("comUser"));
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btn_Query"));
  addButton(QStringLiteral("查看单据"), [this] { showDocument(); }, QStringLiteral("btn_ChaKan"));
  placeButtons();
  filterLayout()->addStretch(1);
  onPrint = [this] { printView(); };
  // The combos belong to the documents, the key box to the lines.
  connect(this, &StatsScreen::viewShown, this, [this](int view) {
    setFilterShown(comAdmin_, view == Documents);
    setFilterShown(comUser_, view == Documents);
    setFilterShown(keyBox(), view == Lines);
    // The documents can always be printed, the lines only with the right to see sale prices;
    // printView() applies the same rule.
    printButton()->setEnabled(view == Documents || settings::canSeeSalePrice);
  });
}

void TF_Posxs_Lsz::prepare() {
  for (QComboBox* c : {comAdmin_, comUser_}) {
    const QSignalBlocker block(c);
    // The two combos are filled from different lists, each with its own all entry, whose text must
    // stay the one the documents query compares with.
    if (c == comAdmin_)
      fillAdminCombo(c, kAllCashiers);
    else
      fillUserCombo(c, QStringLiteral("u_xs"), kAllSalespeople);
    // With nothing filled in, the index is -1 rather than an entry that is not there.
    c->setCurrentIndex(c->count() > 0 ? 0 : -1);
  }
  // Undoes a disabling left over from the lines view; the viewShown handler may disable the button
  // again.
  printButton()->setEnabled(true);
}

void TF_Posxs_Lsz::showDocument() {
  const int view = currentView();
  const int r = currentMainRow(view);
  if (r < 0) return;
  // Both views carry gl_djh in their main rows, so the same lookup works for a document and for a
  // goods line.
  tillreports::showTillDocument(*this, mainText(view, r, QStringLiteral("gl_djh")));
}

void TF_Posxs_Lsz::printView() {
  const int view = currentView();
  if (view == Lines && !settings::canSeeSalePrice) return;
  // Layout, data set name and rows change together: documents use poslsz.fr3 with frxDBDataset3,
  // lines posmxb.fr3 with frxDBDataset4. Keep each pair matched when changing one of them.
  tillreports::printRows(*this, view == Documents ? QStringLiteral("poslsz.fr3") : QStringLiteral("posmxb.fr3"),
                         view == Documents ? QStringLiteral("frxDBDataset3") : QStringLiteral("frxDBDataset4"),
                         mainRows(view), true);
}
