/*
 * Lists what members bought at the till, once as documents with their lines and once as ledger
 * rows. Both queries take the screen's filters plus memberFilter(), which joins the level combo
 * with the static kindFilter() set by the filter menu. Choosing a kind searches at once.
 * showDocument() opens the current row's document and serves both the button and the drill-down of
 * the two views.
 */
#include "reports/till/posxs_hy.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "coreui/combofill.h"
#include "coreui/stats/columns.h"
#include "platform/grid/gridview.h"
#include "platform/ui/combobox.h"
#include "reports/till/tillprint.h"

namespace {

using namespace stats::columns;
using tillreports::money;

}  // namespace

// Shared by all instances and not reset by prepare(), so a reopened screen still filters by the
// kind chosen last; empty means every kind.
QString& TF_Posxs_Hy::kindFilter() {
  static QString kind;
  return kind;
}

TF_Posxs_Hy::TF_Posxs_Hy(QWidget* parent)
    : StatsScreen(QStringLiteral("TF_Posxs_Hy"), QStringLiteral("会员消费统计"),
                  {.keyLabel = QStringLiteral("会员编号/名称/手机："), .resets = true}, parent) {
  resize(1200, 700);
  addView({.caption = QStringLiteral("销售单据表"),
           .main = {.columns = {text("gl_djh", "单据号"), text("pos_xsrq", "单据日期"), text("dlx", "单据类型"),
                                text("hy_bh", "会员编号"), text("hy_name", "会员名称"), text("hy_mobile", "手机"),
                                text("hl_name", "会员级别"), qty("pos_yfje", "实收金额"), money("pos_sfje", "实收金额"),
                                money("pos_mlje", "抹零金额"), money("pos_xj", "现金"), money("pos_czk", "储值卡"),
                                money("pos_yhk", "银行卡"), money("pos_djq", "代金券"), money("pos_wxje", "微信"),
                                money("pos_zfbje", "支付宝"), money("pos_zlje", "找零金额"),
                                {"pos_bcjf", "本次积分", stats::Kind::Number, true}, text("a_name", "操作员")},
                    .title = QStringLiteral("会员消费单据表"),
                    .countCaption = QStringLiteral("单据数：")},
           .query = [this](const stats::Filters& f) {
             return reports::memberDocuments(dm().db(), f, memberFilter());
           },
           .lower = {.columns = {text("g_sn", "商品编号"), text("g_name", "商品名称"), text("gg_name", "规格型号"),
                                 text("dw_name", "单位"), sale("pos_dj", "单价", false),
                                 {"pos_dzl", "打折率", stats::Kind::Number, false, false, true}, qty("pos_sl", "数量"),
                                 sale("pos_zje", "总金额")},
                     .countCaption = QStringLiteral("商品数：")},
           .lowerQuery = [](const stats::Filters&, const db::ResultSet& r,
                            int row) { return reports::tillDocumentLines(r.text(row, "gl_djh")); },
           .lowerCaption = [](const db::ResultSet& r, int row) {
             return QStringLiteral("单据的详细信息：") + r.text(row, "gl_djh") + QStringLiteral("  ") +
                    r.text(row, "dlx");
           },
           .drillDown = [this](int) { showDocument(); }});
  // Amount and price start from sale() and change only the kind, so whatever else sale() sets
  // stays in force while the figures are treated as quantities.
  stats::Column amount = sale("gl_zje", "总金额");
  amount.kind = stats::Kind::Qty;
  stats::Column price = sale("gl_dj", "销售单价", false);
  price.kind = stats::Kind::Qty;
  addView({.caption = QStringLiteral("销售商品汇总"),
           .main = {.columns = {text("gl_djh", "单据号"), text("gl_kdrq", "开单日期"), text("g_sn", "商品编号"),
                                text("g_name", "商品名称"), text("gg_name", "规格型号"), text("dw_name", "单位"), price,
                                qty("gl_sl", "销售数量"), amount, profit("gl_lr", "毛利"), rate("lrl", "毛利率(%)"),
                                text("hy_bh", "会员编号"), text("hy_name", "会员名称"), text("hl_name", "会员类别"),
                                text("u_name", "经办人"), text("ck_name", "仓库名称")},
                    .title = QStringLiteral("会员消费商品汇总")},
           .query = [this](const stats::Filters& f) {
             return reports::memberGoodsRows(dm().db(), f, memberFilter());
           },
           .drillDown = [this](int) { showDocument(); }});
  comLevel_ = addChoice(QStringLiteral("会员级别："), {QStringLiteral("所有级别")});
  comLevel_->setObjectName(QStringLiteral("comLevel"));
  keyBox()->setPlaceholderText(QStringLiteral("回车键开始查询"));
  addButton(QStringLiteral("查询(F2)"), [this] { search(); }, QStringLiteral("btn_Query"));
  btnView_ = addButton(QStringLiteral("查看单据"), [this] { showDocument(); }, QStringLiteral("btn_ChaKan"));
  // The click itself does nothing; the menu attached below does the work.
  QPushButton* filter = addButton(QStringLiteral("数据过滤"), [] {}, QStringLiteral("btn_Filter"));
  kindMenu_ = new QMenu(filter);
  const std::pair<const char*, const char*> kinds[] = {
      {"所有单据(&X)", ""}, {"商品销售单(&Y)", "XS"}, {"销售退货单(&Z)", "XT"}};
  for (const auto& [caption, kind] : kinds) {
    // Captured by value, since the action runs long after the loop variable is gone.
    const QString code = QString::fromLatin1(kind);
    kindMenu_->addAction(QString::fromUtf8(caption), this, [this, code] {
      kindFilter() = code;
      search();
    });
  }
  filter->setMenu(kindMenu_);
  placeButtons();
  // No print on this screen.
  printButton()->hide();
  onPrint = [] {};
  lowerGrid(Documents)->setFixedHeight(linesGridHeight(height()));
}

// At 700 pixels the panel is (700 - 260) / 2 - 30 = 190 and the grid 154. Up to 650 the grid stays
// at 169, and at 651 integer division gives 195 - 30 = 165 and a grid of 129, so the height drops
// at that step and then grows again.
int TF_Posxs_Hy::linesGridHeight(int formHeight) {
  // The panel: 205 pixels on small screens, else half of what the filter
  // and button rows leave less 30; its grid 36 pixels less.
  const int panel = formHeight <= 650 ? 205 : (formHeight - 260) / 2 - 30;
  return panel - 36;
}

// A fixed height does not follow the form by itself, so it is worked out again once the base class
// has handled the event.
void TF_Posxs_Hy::resizeEvent(QResizeEvent* e) {
  StatsScreen::resizeEvent(e);
  lowerGrid(Documents)->setFixedHeight(linesGridHeight(height()));
}

void TF_Posxs_Hy::prepare() {
  // Refilling and resetting the combo should not emit its change signals.
  const QSignalBlocker block(comLevel_);
  fillCodeCombo(comLevel_, QStringLiteral("qmx_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                QStringLiteral("id"), QStringLiteral("所有级别"));
  // An empty combo gets -1, no selection, instead of an index it does not have.
  comLevel_->setCurrentIndex(comLevel_->count() > 0 ? 0 : -1);
  btnView_->setEnabled(settings::canSeeSalePrice);
}

reports::MemberSpendFilter TF_Posxs_Hy::memberFilter() const {
  const QString level = comboCode(comLevel_);
  // The level code -1 is turned into an empty level; other codes pass unchanged.
  return {level == QStringLiteral("-1") ? QString() : level, kindFilter()};
}

void TF_Posxs_Hy::showDocument() {
  // Tested here as well because the drill-down of both views arrives without passing the button
  // that prepare() disables.
  if (!settings::canSeeSalePrice) return;
  const int view = currentView();
  const int r = currentMainRow(view);
  if (r < 0) return;
  // Both views have gl_djh in their main rows, so one lookup serves them.
  tillreports::showTillDocument(*this, mainText(view, r, QStringLiteral("gl_djh")));
}
