/*
 * Fits the shared product picker to goods loans through a configuration and a few overrides. The
 * opener's data steers both ends: its warehouse limits the goods offered, and its document
 * receives the scratch lines when they are moved.
 */
#include "sales/khjh_add.h"

#include <QGroupBox>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "sales/khjh_sele.h"
#include "sales/rules/khjh_store.h"

namespace {

// The scratch list shows name, unit and quantity; the lists no price.
ProductPicker::Config loanPicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加借货商品");
  c.prefix = QStringLiteral("JH");
  c.modeStem = QStringLiteral("khjh");
  // Wrapped in a lambda so the editor form is fetched when the picker calls for it, not while the
  // configuration is built.
  c.editor = []() -> LineEditor& { return forms::get<TF_Khjhgl_Sele>(); };
  c.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
  c.pickedTyped = false;
  c.listPrice = false;
  c.hiddenPicked = {QStringLiteral("ts_dj"),  QStringLiteral("ts_tax"), QStringLiteral("ts_taxdj"),
                    QStringLiteral("ts_dzl"), QStringLiteral("g_sj"),   QStringLiteral("ts_zje")};
  c.searchCaption = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
  c.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
  return c;
}

}  // namespace

TF_Khjhgl_Add::TF_Khjhgl_Add(QWidget* parent) : ProductPicker(loanPicker(), parent) {}

// A width of 1400 gives 600; 1300 or less gives the fixed 488.
int TF_Khjhgl_Add::selectedGroupWidth(int windowWidth) { return windowWidth > 1300 ? windowWidth / 2 - 100 : 488; }

void TF_Khjhgl_Add::resizeEvent(QResizeEvent* e) {
  ProductPicker::resizeEvent(e);
  pickedGroup()->setFixedWidth(selectedGroupWidth(width()));
}

void TF_Khjhgl_Add::btnSeleClick() {
  const QString goods = currentGoods();
  if (!goods.isEmpty()) openEditor(EditMode::ScratchAdd, goods, 0);
}

ProductPicker::GoodsList TF_Khjhgl_Add::listStatement(bool byClass) const {
  // The inner join drops goods without a stock row in this warehouse, but a row with quantity zero
  // still qualifies. A null g_jy counts as 0.
  db::Statement s{QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_jj, k.kc_sl, g.g_jm, g.g_sptm, "
                                 "g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? "
                                 "where coalesce(g.g_jy,0)=0 and g.g_sn<>?"),
                  {opener().warehouseSn, documents::kPlaceholderGoods}};
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl")};
}

QString TF_Khjhgl_Add::moveScratch() {
  const Opener& o = opener();
  // A nonzero header id marks a loan that is already stored.
  return khjh::moveScratchToLoan(dm().db(), o.docNo, o.date, o.headerId != 0, state::curOperatorName);
}
