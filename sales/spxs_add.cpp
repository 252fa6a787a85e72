/*
 * Lists products for a sale and takes the chosen one into the line editor. A picker is built from
 * a Config, and its opener names the document, warehouse and customer that the queries and the
 * editor work with. listStatement builds the query for the list, and pick checks the current
 * product before it opens the editor. The gift picker reuses this with its own configuration, list
 * and editor. csKc, which allows selling without stock, changes the list, the warehouse tick and
 * the check in pick, so these three must stay in step.
 */
#include "sales/spxs_add.h"

#include <QCheckBox>

#include "core/datamodule/datamodule.h"
#include "core/documents/documents.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "sales/spxs_sele.h"
#include "sales/spxs_sele2.h"

namespace {

// Scratch list columns of the picker a sale types into: the price, the
// taxed price and the discount.
constexpr int kPrice = 2, kTaxed = 4, kDiscount = 5;

ProductPicker::Config salePicker() {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加商品(商品销售)");
  c.prefix = QStringLiteral("XS");
  c.modeStem = QStringLiteral("spxs");
  // The editor is fetched when the lambda is called, not while the configuration is built.
  c.editor = []() -> LineEditor& { return forms::get<TF_Spxs_Sele>(); };
  c.closeQuestion = QStringLiteral("所选商品还未保存，是否保存？");
  c.listChoices = true;
  c.warehouseTick = QStringLiteral("显示当前仓库的商品");
  c.partnerTick = QStringLiteral("只显示当前客户的商品信息");
  c.searchCaption = QStringLiteral("输入商品编号或名称,回车查询：");
  c.searchPlaceholder = QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询");
  c.productCount = true;
  c.priceField = QStringLiteral("g_sj");
  c.priceCaption = QStringLiteral("预设售价");
  c.pickedCaptions = {{QStringLiteral("ts_dj"), QStringLiteral("单价")}, {QStringLiteral("ts_dzl"), QStringLiteral("打折率")}};
  c.hiddenPicked = {QStringLiteral("ts_tax")};
  return c;
}

ProductPicker::Config giftPicker() {
  // Starts from the sale's configuration, so a change there reaches the gifts as well unless it is
  // set again below.
  ProductPicker::Config c = salePicker();
  c.editor = []() -> LineEditor& { return forms::get<TF_Spxs_Sele2>(); };
  c.listChoices = false;
  // Appends to the list, so the tax column hidden for sales stays hidden together with the taxed
  // price.
  c.hiddenPicked << QStringLiteral("ts_taxdj");
  c.searchCaption = QStringLiteral("输入商品编号或名称查询：");
  c.searchToolTip = QStringLiteral("请输入商品编号或名称查询商品,双击列表可以直接选择商品");
  return c;
}

}  // namespace

TF_Spxs_Add::TF_Spxs_Add(QWidget* parent) : TF_Spxs_Add(salePicker(), parent) {}

// Lets the gift picker pass its own configuration through the same base.
TF_Spxs_Add::TF_Spxs_Add(const Config& config, QWidget* parent) : ProductPicker(config, parent) {}

void TF_Spxs_Add::prepare() {
  ProductPicker::prepare();
  // Without csKc the list is already limited to stock held in the warehouse, so the tick would
  // change nothing and is hidden. It stays hidden for gifts too, which have no list choices.
  chkCk->setVisible(config().listChoices && settings::isTrue(settings::csKc));
}

// Sale prices by the right to see them; tax and discount by their settings.
void TF_Spxs_Add::showPrices() {
  ProductPicker::showPrices();
  const bool price = settings::canSeeSalePrice;
  // A discount shown next to the preset price would reveal the sale price, so it also needs the
  // right to see prices.
  const bool discount = settings::isTrue(settings::csJhzk) && price;
  showListPrice(price);
  showPicked({"ts_dj", "ts_zje"}, price);
  showPicked({"ts_taxdj"}, settings::isTrue(settings::csHs));
  showPicked({"ts_dzl", "g_sj"}, discount);
}

LineEditor& TF_Spxs_Add::lineEditor() {
  // The cast holds because the sale's configuration supplies a TF_Spxs_Sele; a subclass with
  // another kind of editor has to override this, as the gift picker does. The customer is set on
  // each call, so the editor doesn't keep the one from an earlier sale.
  auto& editor = static_cast<TF_Spxs_Sele&>(ProductPicker::lineEditor());
  editor.setCustomer(opener().supplierSn);
  return editor;
}

// Price and taxed price follow the shop's setting for changing prices, the discount can be typed
// regardless, and other columns are closed.
bool TF_Spxs_Add::scratchEditable(int column) const {
  if (column == kPrice || column == kTaxed) return settings::isTrue(settings::csXgdj);
  return column == kDiscount;
}

QString TF_Spxs_Add::adjustScratchTyped(int column, const QString& typed) {
  return column == kDiscount ? heldToDiscountFloor(typed) : typed;
}

// Take a product whose stock row says 0: with csKc on it is listed, ticked or not; with csKc off
// it is left out. A product with no row at all is listed just with csKc on and the tick off. Each
// piece of SQL is added with its own values, so the values keep the order of the question marks.
ProductPicker::GoodsList TF_Spxs_Add::listStatement(bool byClass) const {
  const bool customer = chkGhs->isChecked(), zeroStock = settings::isTrue(settings::csKc);
  const bool held = zeroStock && chkCk->isChecked();
  const QString& w = opener().warehouseSn;
  db::Statement s;
  // While zero stock may be sold every product lists (0 without a stock
  // row); otherwise only what the warehouse holds.
  s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj, %1 as kc_sl, g.g_jm, g.g_sptm, "
                       "g.color_name from qmx_goods g")
            .arg(zeroStock ? QStringLiteral("coalesce(k.kc_sl,0)") : QStringLiteral("k.kc_sl")));
  if (zeroStock && !held) s.add(QStringLiteral(" left join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"), {w});
  else if (zeroStock) s.add(QStringLiteral(" join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"), {w});
  else s.add(QStringLiteral(" join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=? and k.kc_sl>0"), {w});
  s.add(QStringLiteral(" where g.g_jy=0 and g.g_sn<>?"), {documents::kPlaceholderGoods});
  if (customer) {
    // Keeps products the customer has bought in an audited sale. An exists test is used because a
    // join would list a product once for each earlier sale line.
    s.add(QStringLiteral(" and exists (select 1 from qmx_lsxsd h join qmx_lsxssp l on l.gl_djh=h.gl_djh "
                         "where h.ls_status=1 and h.kh_sn=? and l.g_sn=g.g_sn"),
          {opener().supplierSn});
    if (!zeroStock) s.add(QStringLiteral(" and h.ck_sn=?"), {w});
    s.add(QStringLiteral(")"));
  }
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  // The stock expression must be the same as in the select, so that what is done with it agrees
  // with the figure shown.
  return {s, zeroStock ? QStringLiteral("coalesce(k.kc_sl,0)") : QStringLiteral("k.kc_sl"), QStringLiteral("g.g_xspl")};
}

QString TF_Spxs_Add::sortColumn(SortKey key, const GoodsList& list) const {
  if (key == SortKey::Price) return QStringLiteral("g.g_sj");
  return ProductPicker::sortColumn(key, list);
}

// Without csSpck goods leave at once. With it a sale still being entered, header id 0, gives
// false, and a pending one follows its saved ls_qk, where null counts as 0.
bool TF_Spxs_Add::receivedAtOnce() const {
  if (!settings::isTrue(settings::csSpck)) return true;
  // A pending sale saved as issued directly keeps every line issued.
  return opener().headerId &&
         dm().db()
                 .scalar(QStringLiteral("select coalesce(ls_qk,0) from qmx_lsxsd where id=?"), {opener().headerId})
                 .toInt() != 0;
}

void TF_Spxs_Add::pick(bool askRepeat) {
  const QString goods = currentGoods();
  if (goods.isEmpty()) return;
  if (askRepeat && alreadyPicked(goods, true) && !msg::ask(QStringLiteral("该商品已添加，需要重复添加吗？"))) return;
  const QString stock = currentStock();
  // Text that is no number reads as 0, so an empty stock is refused like "0" or "-2", while "3"
  // goes on to the editor.
  if (!settings::isTrue(settings::csKc) && !(stock.toDouble() > 0)) {
    msg::notify(QStringLiteral("库存为零不能销售！"));
    return;
  }
  state::HandOver h{{state::formParam, stock}};
  openEditor(EditMode::ScratchAdd, goods, 0);
}

void TF_Spxs_Add::btnSeleClick() { pick(true); }

// ---------------------------------------------------------------- gifts

TF_Spxs_Add2::TF_Spxs_Add2(QWidget* parent) : TF_Spxs_Add(giftPicker(), parent) {}

// The inner join asks for a stock row even with csKc on, so a gift never stocked here is not
// listed; csKc merely lets rows at zero or below through.
ProductPicker::GoodsList TF_Spxs_Add2::listStatement(bool byClass) const {
  const bool zeroStock = settings::isTrue(settings::csKc);
  db::Statement s;
  s.add(QStringLiteral("select g.g_sn, g.g_name, g.dw_name, g.gg_name, g.g_sj, k.kc_sl, g.g_jm, g.g_sptm, "
                       "g.color_name from qmx_goods g join qmx_kcsp k on k.g_sn=g.g_sn and k.ck_sn=?"),
        {opener().warehouseSn});
  s.add(QStringLiteral(" where coalesce(g.g_iszp,0)<>0 and g.g_jy=0"));
  if (!zeroStock) s.add(QStringLiteral(" and k.kc_sl>0"));
  if (byClass) s.add(QStringLiteral(" and g.gc_sn=?"), {selectedClass()});
  return {s, QStringLiteral("k.kc_sl"), QStringLiteral("g.g_xspl")};
}

// Skips the repeat question, but the stock check in pick still applies.
void TF_Spxs_Add2::btnSeleClick() { pick(false); }
