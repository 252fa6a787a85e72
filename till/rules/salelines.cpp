/*
 * Turns scans, panel edits, gift marks, deletions and the choice of a member into changes of the
 * open sale's working rows. A scan runs from the search to selectGoods, which prices the goods and
 * then counts up an equal line or adds a new one. The other edits read a stored line into a
 * WorkingLine, change it in memory and hand it back whole to the document store. The sale number,
 * the member and the operator's name are shared by these steps, and the line lookups filter on
 * number and operator so that two cashiers' rows stay apart. After a change the rows are reloaded
 * before the total is shown, because the sale state is taken from the loaded rows.
 */
#include <QDate>
#include <cmath>

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/db/lazycommits.h"
#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "members/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "posting/ledgers/avgcost.h"
#include "posting/store/documentstore.h"
#include "till/rules/pricing.h"
#include "till/rules/session.h"

// The sale's lines and its member: the till session's part that writes the
// working rows, all through the store of the sale kind.
namespace till {

namespace {

// Serves as label and flag at once: the grid query appends it to the goods name, and
// repriceForMember skips a line whose t_zp is not empty.
const QString kGift = QStringLiteral("(赠品)");
const QString kLinesTable = QStringLiteral("qmx_lsxssp");
const QString kNumberColumn = QStringLiteral("gl_djh");

// The setting is compared as text and has two spellings for "off". Any other value, an empty one
// included, lets a sale go beyond the stock.
bool noStockSales() {
  return settings::csKc == QLatin1String("0") || settings::csKc == QLatin1String("False");
}

// The prefix picks the sale kind and has to match the one checkNumber asks new numbers for.
posting::DocumentStore store(db::Database& db) { return posting::DocumentStore::forPrefix(db, QStringLiteral("XS")); }

// A working line with its one cell (c) as the store writes it back.
const QString kLineSelect = QStringLiteral(
    "select a.id, a.g_sn, a.ls_dj, a.ls_tax, a.ls_taxdj, a.ls_dzl, a.ls_dhdj, a.ls_sl, a.ls_je, a.ls_taxje, a.ls_zje, "
    "a.ls_zhje, a.ls_cksl, a.ls_bz, a.t_zp, c.cm_sn, c.color_sn, c.t_kc "
    "from qmx_lsxssp a left join qmx_lsxsspmx c on c.tid=a.id and c.gl_djh=a.gl_djh ");

// The part in `in` is what the store takes as it is. Stock, gift mark, dhdj and zhje stay beside
// it until writeBack puts them into the extra columns.
struct WorkingLine {
  qint64 id = 0;
  QString goodsSn, sizeSn, colorSn, stock, gift;
  posting::LineInput in;
  double dhdj = 0, zhje = 0;
};

// Expects a row of kLineSelect. writeBack passes the whole line on, so a field left out here would
// reach the store as its default. The cell comes from a left join: a line without one gets empty
// size and colour codes.
WorkingLine workingLine(const db::ResultSet& r, int i) {
  WorkingLine w;
  w.id = r.value(i, "id").toLongLong();
  w.goodsSn = r.text(i, "g_sn");
  w.sizeSn = r.text(i, "cm_sn");
  w.colorSn = r.text(i, "color_sn");
  w.stock = r.text(i, "t_kc");
  w.gift = r.text(i, "t_zp");
  w.in.goodsSn = w.goodsSn;
  posting::LineAmounts& a = w.in.amounts;
  a.price = r.value(i, "ls_dj").toDouble();
  a.tax = r.value(i, "ls_tax").toDouble();
  a.taxedPrice = r.value(i, "ls_taxdj").toDouble();
  a.discount = r.value(i, "ls_dzl").toDouble();
  a.qty = r.value(i, "ls_sl").toDouble();
  a.amount = r.value(i, "ls_je").toDouble();
  a.taxAmount = r.value(i, "ls_taxje").toDouble();
  a.total = r.value(i, "ls_zje").toDouble();
  w.in.received = r.value(i, "ls_cksl").toDouble();
  w.in.note = r.text(i, "ls_bz");
  w.dhdj = r.value(i, "ls_dhdj").toDouble();
  w.zhje = r.value(i, "ls_zhje").toDouble();
  return w;
}

// The cell's stock as its integer column keeps it.
QVariant stockValue(const QString& text) { return qlonglong(std::llround(text.toDouble())); }

// Writes the line back with its cell at the line's quantity.
void writeBack(posting::DocumentStore& s, WorkingLine& w) {
  // These columns have no member in the amounts, so they go by name. They are copied at this
  // moment, which means a caller has to set dhdj, zhje and gift before the call.
  w.in.extra = {{QStringLiteral("ls_dhdj"), w.dhdj}, {QStringLiteral("ls_zhje"), w.zhje},
                {QStringLiteral("t_zp"), w.gift}};
  // The cell is built again from the line's present quantity, so the two cannot drift apart. A
  // line lacking a size or a colour gets no cell.
  w.in.cells.clear();
  if (!w.sizeSn.isEmpty() && !w.colorSn.isEmpty()) w.in.cells.push_back({w.colorSn, w.sizeSn, w.in.amounts.qty});
  // The stock goes back as it was read, so later quantity checks still compare with the figure
  // noted when the line was added.
  w.in.cellExtra = {{QStringLiteral("t_kc"), stockValue(w.stock)}};
  s.updateLine(w.id, w.in);
}

// The stored stock of a cell as a whole number.
int wholeStock(const QString& text) { return int(text.toDouble()); }

const QString kMoreThanStock = QStringLiteral("销售数量不能大于库存数量，重新输入！");

}  // namespace

// Rounded to two decimals: 50 at a discount of 0.85 gives 42.50.
double panelPriceFor(double spyj, double dzl) { return money::product(spyj, dzl, 2); }

// The discount is a fraction with four decimals: 30 typed against 40 gives 0.75. A list price of 0
// or less gives 1, which also avoids the division by zero.
double panelDiscountFor(double spyj, double spdj) { return spyj > 0 ? money::quotient(spdj, spyj, 4) : 1; }

// The dates are compared as yyyy-MM-dd text, which sorts in date order. The comparison is strict,
// so a promotion still holds on its last day, and a row without an end date is not matched.
void expirePromotions(db::Database& db, const QDate& today) {
  db::inTransaction(db, [&] {
    db.exec(QStringLiteral("update qmx_goods set g_tjsp=0, g_tjqx=0, g_ks=null, g_js=null "
                           "where g_tjsp<>0 and g_tjqx<>0 and g_js<?"),
            {today.toString(QStringLiteral("yyyy-MM-dd"))});
  });
}

// The key is tried as an exact barcode first and as part of a text only when no barcode row has
// it. A single match goes straight to selectGoods; the return value then tells of the match, not
// of what selectGoods answered.
Search TillSession::setFilterGoods(const QString& key, const Picker& picker, const QDateTime& now) {
  goodsList = {};
  barcodeHit_ = false;
  if (warehouses.empty() || warehouseSn.isEmpty()) {
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return Search::NoWarehouse;
  }
  // In the barcode query this condition sits in the join, not in the where clause. Goods without
  // stock then lose only k_sn, and the barcode row itself still comes back.
  const QString stockOnly = noStockSales() ? QStringLiteral(" and k.kc_sl>0") : QString();
  // A null g_jy counts as 0, so such goods are found. The barcode query repeats both conditions in
  // its join and has to be kept in step with this text.
  const QString goodsWhere = QStringLiteral(" where a.g_sn<>'00000000' and coalesce(a.g_jy,0)=0");
  const QString columns = QStringLiteral("select a.g_sn, a.g_name, a.dw_name, a.gg_name, a.g_tjsp");
  // Every scan runs this, kept prepared: the barcode's goods with their
  // stock row and the cell's stock at once. A barcode row without such
  // goods (k_sn empty) still tells a barcode from a text.
  const db::ResultSet codes =
      db::Prepared(db_, columns + QStringLiteral(", t.cm_sn, t.color_sn, k.g_sn as k_sn, "
                                                 "(select s.t_sl from qmx_tkc s where s.g_sn=a.g_sn and s.ck_sn=k.ck_sn "
                                                 "and s.cm_sn=t.cm_sn and s.color_sn=t.color_sn limit 1) as t_sl "
                                                 "from qmx_tm t left join qmx_goods a on a.g_sn=t.g_sn and "
                                                 "a.g_sn<>'00000000' and coalesce(a.g_jy,0)=0 "
                                                 "left join qmx_kcsp k on k.g_sn=a.g_sn and k.ck_sn=?") +
                            stockOnly + QStringLiteral(" where t.tm_tm=? order by a.g_sn"))
          .query({warehouseSn, key});
  // Taken before rows without k_sn are dropped. A known barcode whose goods cannot be sold here
  // therefore ends as not found and is never searched as text.
  barcodeHit_ = codes.size() > 0;
  DataTable r;
  if (barcodeHit_) {
    r.columns = codes.columns;
    for (int i = 0; i < codes.size(); ++i)
      if (!codes.value(i, "k_sn").isNull()) r.rows.push_back(codes.rows[size_t(i)]);
  } else {
    const QString pattern = db::sql::likeContaining(key);
    QStringList likes;
    for (const char* c : {"a.g_sn", "a.g_name", "a.g_jm", "a.g_sptm"})
      likes << db::sql::likeNoCase(db_, QString::fromLatin1(c), QStringLiteral("?"));
    // The values follow the question marks: one pattern for each of the four searched columns,
    // then the warehouse inside the exists clause.
    r = db::Prepared(db_, columns + QStringLiteral(" from qmx_goods a") + goodsWhere + QStringLiteral(" and (") +
                              likes.join(QStringLiteral(" or ")) +
                              QStringLiteral(") and exists (select 1 from qmx_kcsp k where k.g_sn=a.g_sn and k.ck_sn=?") +
                              stockOnly + QStringLiteral(") order by a.g_sn"))
            .query({pattern, pattern, pattern, pattern, warehouseSn});
  }
  goodsList = r;
  if (goodsList.empty()) {
    barcodeHit_ = false;
    msg::notify(QStringLiteral("仓库里没有所查询的商品信息，请重新输入！"));
    return Search::NotFound;
  }
  // Nothing is added yet. goodsList and barcodeHit_ stay as they are for the selectGoods call with
  // the row the cashier picks.
  if (goodsList.size() > 1) return Search::Many;
  selectGoods(0, picker, now);
  return Search::One;
}

// Moves the rows already written as well as the session's number, so the sale stays in one piece.
// It belongs inside the caller's transaction, and before any query that uses the number.
void TillSession::checkNumber() {
  if (!docNoTaken(db_, kLinesTable, kNumberColumn, number)) return;
  const QString next = newDocNo(db_, kLinesTable, kNumberColumn, QStringLiteral("XS"));
  store(db_).renumber(number, next);
  number = next;
}

// Finds the cell, then the price and cost, and only then opens the transaction that checks the
// number and writes. A row outside the list or a picker without a choice returns Cancelled before
// anything is written.
Added TillSession::selectGoods(int row, const Picker& picker, const QDateTime& now) {
  if (row < 0 || row >= goodsList.size()) return Added::Cancelled;
  const QString goods = goodsList.text(row, "g_sn");
  QString size, color, stock;
  // Only the barcode search brings size, colour and stock columns. A list from the text search has
  // none, so the picker must supply the cell; without a picker the call counts as cancelled.
  if (barcodeHit_) {
    size = goodsList.text(row, "cm_sn");
    color = goodsList.text(row, "color_sn");
    // The cell's stock came with the search.
    const QVariant s = goodsList.value(row, "t_sl");
    // Null means the warehouse has no stock row for this cell, which is treated as a stock of 0.
    stock = s.isNull() ? QStringLiteral("0") : DataTable::cellText(s);
    if (noStockSales() && stock == QLatin1String("0")) {
      msg::notify(QStringLiteral("库存为0不允许销售，重新输入！"));
      return Added::Refused;
    }
  } else {
    const std::optional<PickedCell> picked = picker ? picker(goods, warehouseSn) : std::nullopt;
    if (!picked) return Added::Cancelled;
    // The picker answers with names, while the lines and the search for an equal line work with
    // codes.
    size = sizeSnByName(db_, picked->sizeName);
    color = colorSnByName(db_, picked->colorName);
    stock = picked->stock.isEmpty() ? QStringLiteral("0") : picked->stock;
  }
  // The hit is used up here. A further call on the same list asks the picker, until a new search
  // finds a barcode.
  barcodeHit_ = false;

  // The member's level counts only while a member is shown; otherwise an empty level is passed.
  const GoodsPricing g =
      loadGoodsPricing(db_, goods, memberShown() ? member.hl_sn : QString(), PricingFor::NewLine);
  const LinePrice price = priceLine(g, pricingContext(PricingFor::NewLine, member.hy_bh, member.hl_zk, now));
  const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
  // Stored with a new line only. A count-up does not pass a cost to the store.
  const double cost = posting::costPrice(db_, goods, warehouseSn, today);

  posting::DocumentStore s = store(db_);
  // Has to be copied before checkNumber and addLine, since both can change the number.
  const QString before = number;
  // A refused or failed write leaves the sale on its number.
  struct NumberGuard {
    // A reference to the session's own number, so the destructor puts back the real value and not
    // a copy.
    QString& number;
    QString before;
    bool kept = false;
    // Runs on each way out, early returns and exceptions included, until kept is set. The guard is
    // declared before the transaction, so the transaction is ended first and the number restored
    // after it.
    ~NumberGuard() {
      if (!kept) number = before;
    }
  } guard{number, before};
  // A scan's line need not reach the disk before the next scan: the sale
  // is paid or held by a commit that syncs, and a till restarted after a
  // crash starts a new sale anyway.
  db::LazyTransaction tx(db_);
  checkNumber();
  // Comes after checkNumber so that it looks under the final number. If several lines have the
  // same goods and cell, the oldest one is counted up.
  const db::ResultSet same =
      db::Prepared(db_, kLineSelect + QStringLiteral("where a.gl_djh=? and a.a_name=? and a.g_sn=? and c.cm_sn=? and "
                                                     "c.color_sn=? order by a.id limit 1"))
          .query({number, state::curOperatorName, goods, size, color});
  Added result = Added::Line;
  if (same.size() > 0) {
    WorkingLine w = workingLine(same, 0);
    // The piece is charged at the line's stored dhdj, not at the price worked out above, so a
    // price changed in the panel holds for it too. Two pieces at 42.50 become three for 127.50.
    const double qty = w.in.amounts.qty + 1;
    // The panel's stock rule holds for a count-up too.
    if (noStockSales() && qty > wholeStock(w.stock)) {
      msg::notify(kMoreThanStock);
      return Added::Refused;
    }
    w.in.amounts.qty = qty;
    w.in.received = qty;
    w.in.amounts.amount = w.in.amounts.total = w.zhje = money::product(w.dhdj, qty);
    writeBack(s, w);
    lastLineId = w.id;
    result = Added::CountedUp;
  } else {
    posting::LineInput in;
    in.goodsSn = goods;
    // A price of 100 with a discount of 0.8 gives 80. The quantity is 1, so the same figure serves
    // as discounted unit price and as line amount.
    const double dhdj = money::product(price.q, price.p);
    in.amounts = {.price = price.q, .tax = 0, .taxedPrice = price.q, .discount = price.p, .qty = 1,
                  .amount = dhdj, .taxAmount = 0, .total = dhdj};
    in.received = 1;
    const double lsj = g.lsj;
    in.extra = {{QStringLiteral("ls_dhdj"), dhdj},
                {QStringLiteral("ls_zhje"), dhdj},
                {QStringLiteral("ls_lsj"), lsj},
                {QStringLiteral("ls_cbj"), cost},
                {QStringLiteral("ls_cbj2"), cost},
                {QStringLiteral("t_zp"), QString()}};
    // Colour comes before size, as in writeBack. Both are plain strings, so a swap would compile
    // and store the wrong cell.
    in.cells = {{color, size, 1}};
    in.cellExtra = {{QStringLiteral("t_kc"), stockValue(stock)}};
    const posting::LineWritten written = s.addLine(number, today, in);
    // The number the store reports is the one that counts from here on: rounding, reload and total
    // all use it.
    number = written.docNo;
    lastLineId = written.lineId;
  }
  // Rounded with the write, so what follows it writes nothing new.
  roundLineAmounts();
  // The guard is released only after the commit, so a commit that throws still restores the old
  // number. The reload then has to precede showTotal, which asks hasLines for the state.
  tx.commit();
  guard.kept = true;
  openGridViewData(number);
  showTotal();
  return result;
}

// The line is read afresh by id, number and operator. If it is gone or belongs to another sale or
// cashier, the method returns false without a message. All checks come before the transaction, so
// a refusal writes nothing.
bool TillSession::btnSaveClick(const PanelInput& in) {
  const db::ResultSet r = db_.query(kLineSelect + QStringLiteral("where a.id=? and a.gl_djh=? and a.a_name=?"),
                                    {in.lineId, number, state::curOperatorName});
  if (r.size() == 0) return false;
  WorkingLine w = workingLine(r, 0);
  if (in.spyj < 0) {
    msg::notify(QStringLiteral("单价不能为负数，请重新输入！"));
    return false;
  }
  if (in.newQty <= 0) {
    msg::notify(QStringLiteral("数量必须大于0，请重新输入！"));
    return false;
  }
  if (noStockSales() && in.newQty > wholeStock(w.stock)) {
    msg::notify(kMoreThanStock);
    return false;
  }
  // The limit itself is allowed: with a lowest discount of 0.6, 0.6 passes and 0.55 is refused. A
  // setting that is no number reads as 0 and so refuses only negative discounts.
  if (in.dzl < settings::csZdzk.toDouble()) {
    msg::notify(QStringLiteral("商品的最低折扣为：“") + settings::csZdzk + QStringLiteral("”，") +
                QStringLiteral("\r\n\r\n") + QStringLiteral("打折率不能低于最低折扣！"));
    return false;
  }
  // When the list price or the discount is 0, the final price takes the place of the list price: 0
  // with a final price of 12 stores 12.
  const double spyj = (in.spyj == 0 || in.dzl == 0) ? in.spdj : in.spyj;
  posting::DocumentStore s = store(db_);
  db::ScopedTransaction tx(db_);
  // The final price is taken as the panel gives it and not worked out again from price and
  // discount, so a typed price is charged exactly.
  w.dhdj = in.spdj;
  w.in.amounts.qty = w.in.received = in.newQty;
  w.in.amounts.price = w.in.amounts.taxedPrice = spyj;
  w.in.amounts.discount = in.dzl;
  w.in.amounts.amount = w.in.amounts.total = w.zhje = money::product(in.spdj, in.newQty);
  writeBack(s, w);
  // The edited line is left out of the loop, as it keeps the panel's own final price. The
  // whole-sale discount also takes precedence: with both options set, the goods' price is not
  // changed.
  if (in.wholeSale) {
    const db::ResultSet others = db_.query(kLineSelect + QStringLiteral("where a.gl_djh=? and a.a_name=? and a.id<>? order by a.id"),
                                           {number, state::curOperatorName, in.lineId});
    for (int i = 0; i < others.size(); ++i) {
      WorkingLine o = workingLine(others, i);
      posting::LineAmounts& a = o.in.amounts;
      // Starts from the line's undiscounted price, so a new discount replaces the old one instead
      // of adding to it. A price of 50, a quantity of 3 and a discount of 0.9 give 45 and 135.
      // Gift lines have price 0 and stay at 0.
      o.dhdj = money::product(a.price, in.dzl);
      a.amount = money::product(a.price, a.qty, in.dzl);
      a.total = money::product(a.taxedPrice, a.qty, in.dzl);
      a.discount = in.dzl;
      writeBack(s, o);
    }
  } else if (in.permanentPrice) {
    // Shares the transaction with the line, so the goods' price and the sale change together or
    // not at all.
    db_.exec(QStringLiteral("update qmx_goods set g_sj=? where g_sn=?"), {in.spdj, w.goodsSn});
  }
  roundLineAmounts();
  tx.commit();
  lastLineId = in.lineId;
  openGridViewData(number);
  showTotal();
  return true;
}

// Sets prices and amounts to 0 but keeps quantity, cell and discount, so the pieces still appear
// in the sale. A line that is not this operator's in this sale is left alone without a message.
void TillSession::setZp(qint64 lineId) {
  const db::ResultSet r = db_.query(kLineSelect + QStringLiteral("where a.id=? and a.gl_djh=? and a.a_name=?"),
                                    {lineId, number, state::curOperatorName});
  if (r.size() == 0) return;
  WorkingLine w = workingLine(r, 0);
  posting::DocumentStore s = store(db_);
  w.gift = kGift;
  posting::LineAmounts& a = w.in.amounts;
  a.price = a.taxedPrice = a.amount = a.taxAmount = a.total = 0;
  w.zhje = w.dhdj = 0;
  writeBack(s, w);
  lastLineId = lineId;
  openGridViewData(number);
  updateBottomHjje();
}

// Deleting the last line leaves no rows, which turns the total into an empty text and the status
// back to waiting.
void TillSession::delCurrRec(qint64 lineId) {
  store(db_).deleteWorkingLine(number, lineId);
  openGridViewData(number);
  updateBottomHjje();
}

// The number and the member stay, so the next scan goes on with the same sale.
bool TillSession::delAllRec() {
  if (!msg::ask(QStringLiteral("您确定要删除所有信息吗！"), QStringLiteral("信息提醒"))) return false;
  store(db_).discardWorking(number);
  openGridViewData(number);
  updateBottomHjje();
  return true;
}

// Does nothing unless the setting is on. Otherwise it rounds this operator's lines in the
// database; with 0 decimals 12.6 becomes 13. Running it again changes nothing, so callers may
// repeat it freely. Decimals that are no number read as 0.
void TillSession::roundLineAmounts() {
  if (!settings::isTrue(settings::csZjews)) return;
  const int d = settings::totalDecimals.toInt();
  db::inTransaction(db_, [&] {
    db_.exec(QStringLiteral("update qmx_lsxssp set ls_zje=%1, ls_je=%2, ls_zcb=%3 where gl_djh=? and a_name=?")
                 .arg(db::sql::roundTo(db_, QStringLiteral("ls_zje"), d),
                      db::sql::roundTo(db_, QStringLiteral("ls_je"), d),
                      db::sql::roundTo(db_, QStringLiteral("ls_zcb"), d)),
             {number, state::curOperatorName});
  });
}

void TillSession::updateBottomHjje() {
  // Callers have reloaded the rows already. A second load is needed only here, because rounding
  // may have changed what they show.
  if (settings::isTrue(settings::csZjews)) {
    roundLineAmounts();
    openGridViewData(number);
  }
  showTotal();
}

// Needs rows to be current. The sum over no lines is null, which gives an empty text rather than 0
// for both the screen and the customer display.
void TillSession::showTotal() {
  const QVariant total =
      db::Prepared(db_, QStringLiteral("select %1 from qmx_lsxssp where gl_djh=? and a_name=?")
                            .arg(db::sql::roundTo(db_, QStringLiteral("sum(ls_zje)"), 2)))
          .scalar({number, state::curOperatorName});
  hjje = total.isNull() ? QString() : roundedText(total.toDouble(), 2);
  status = hasLines() ? kSellingState : kWaitingState;
  devices_.setMoneyValue(hjje);
}

// Sums the current operator's lines without rounding and leaves out goods '00000000'. No lines
// give "0" here, and neither the status nor the customer display is touched.
void TillSession::updateBottomJe() {
  const QVariant total =
      db_.scalar(QStringLiteral("select sum(ls_zje) from qmx_lsxssp where gl_djh=? and a_name=? and g_sn<>'00000000'"),
                 {number, state::curOperatorName});
  hjje = total.isNull() ? QStringLiteral("0") : DataTable::cellText(total);
}

// ---------------------------------------------------------------- member

MemberChoice TillSession::chooseMember(const QString& key, const QString& password, const QDateTime& now) {
  const QString k = sanitizeText(key.trimmed());
  const QString w = sanitizeText(password.trimmed());
  MemberChoice result = MemberChoice::Cleared;
  // An empty key is the way back to a sale without a member: the labels are cleared, and the lines
  // are still repriced below.
  if (!k.isEmpty()) {
    // Several members can share a name or a phone number, so the password decides among them. The
    // first match in id order wins.
    const db::ResultSet candidates =
        db_.query(QStringLiteral("select id, hy_sn from qmx_hyxx where hy_status<>0 and "
                                 "(hy_bh=? or hy_tele=? or hy_mobile=? or hy_jm=? or hy_name=?) order by id"),
                  {k, k, k, k, k});
    QVariant found;
    for (int i = 0; i < candidates.size() && found.isNull(); ++i)
      if (members::memberPasswordMatches(db_, candidates.text(i, "hy_sn"), w)) found = candidates.value(i, "id");
    if (found.isNull()) {
      msg::notify(QStringLiteral("会员不存在或密码错误，请重新输入！"));
      // Leaves before member is assigned, so the previous member and the line prices stay.
      return MemberChoice::Refused;
    }
    const db::ResultSet m = db_.query(
        QStringLiteral("select a.hy_sn, a.hy_bh, a.hy_name, a.hy_jf, a.hy_zhje, a.hy_dqrq, a.hl_sn, b.hl_name, b.hl_zk "
                       "from qmx_hyxx a left join qmx_hyfl b on b.hl_sn=a.hl_sn where a.id=?"),
        {found});
    const QString expiry = m.text(0, "hy_dqrq");
    // Compared as text in year-month-day order. The last day itself is still valid, and an empty
    // date means no expiry.
    if (!expiry.isEmpty() && now.date().toString(QStringLiteral("yyyy-MM-dd")) > expiry) {
      msg::notify(QStringLiteral("该会员已到期，不能使用！"));
      state::handOverText.clear();
      return MemberChoice::Refused;
    }
    // Filled by position, so the order must follow the fields of MemberLabels. The empty sixth
    // value is the balance, set further down.
    member = {m.text(0, "hy_bh"), m.text(0, "hy_name"), m.text(0, "hl_name"), m.text(0, "hl_zk"),
              m.text(0, "hy_jf"), QString(),           m.text(0, "hy_sn"),   m.text(0, "hl_sn")};
    double balance = m.value(0, "hy_zhje").toDouble();
    const db::ResultSet gifts = db_.query(
        QStringLiteral("select hs_myje, xf_zsrq from qmx_hyxf where hy_sn=? and hs_zsfs=2 and hs_zsje>hs_myje order by id"),
        {member.hy_sn});
    for (int i = 0; i < gifts.size(); ++i) {
      // Only the date part is parsed, and a row with an unreadable date is passed over. addMonths
      // stays within the month: 31 January counts from the last day of February.
      const QDate from = QDate::fromString(gifts.text(i, "xf_zsrq").left(10), QStringLiteral("yyyy-MM-dd"));
      if (from.isValid() && from.addMonths(1) <= now.date()) {
        balance = money::sum(balance, gifts.value(i, "hs_myje").toDouble());
        break;
      }
    }
    member.hy_zhye = DataTable::cellText(balance);
    state::handOverText = member.hy_zhye;
    result = MemberChoice::Chosen;
  } else {
    member = {};
  }
  // Needs the new member in place, since it reads the member's number, level and discount. Reload
  // and total follow so that they show the new prices.
  repriceForMember(now);
  openGridViewData(number);
  updateBottomHjje();
  return result;
}

// Goes through the lines in one transaction, so a failure leaves no sale priced half for one
// member and half for another.
void TillSession::repriceForMember(const QDateTime& now) {
  posting::DocumentStore s = store(db_);
  db::ScopedTransaction tx(db_);
  // Gift lines keep their 0; only this cashier's lines of the sale move.
  const db::ResultSet r =
      db_.query(kLineSelect + QStringLiteral("where a.gl_djh=? and a.a_name=? and coalesce(a.t_zp,'')='' order by a.id"),
                {number, state::curOperatorName});
  const PricingContext ctx = pricingContext(PricingFor::MemberChosen, member.hy_bh, member.hl_zk, now);
  // Pricing is loaded once for each goods code, and lines of the same goods in other sizes or
  // colours share it.
  std::map<QString, GoodsPricing> goods;
  for (int i = 0; i < r.size(); ++i) {
    WorkingLine w = workingLine(r, i);
    auto it = goods.find(w.goodsSn);
    if (it == goods.end())
      it = goods.emplace(w.goodsSn, loadGoodsPricing(db_, w.goodsSn, member.hl_sn, PricingFor::MemberChosen)).first;
    // Each line gets its own copy of the context, so its current price does not carry over to the
    // next line.
    PricingContext c = ctx;
    c.currentPrice = w.in.amounts.price;
    const LinePrice lp = priceLine(it->second, c);
    posting::LineAmounts& a = w.in.amounts;
    a.price = lp.q;
    a.discount = lp.p;
    // Two pieces at a price of 100 and a discount of 0.9 give a dhdj of 90 and a total of 180.
    w.dhdj = money::product(lp.q, lp.p);
    a.total = money::product(a.qty, lp.q, lp.p);
    writeBack(s, w);
  }
  roundLineAmounts();
  tx.commit();
}

// Refused while there are lines, because their prices were worked out with the member and nothing
// is repriced here. chooseMember with an empty key does reprice.
bool TillSession::hideMember() {
  if (hasLines()) {
    msg::notify(QStringLiteral("正在销售商品，不能隐藏会员信息！"));
    return false;
  }
  member = {};
  state::handOverText.clear();
  return true;
}

// Reads only the balance anew; the other labels and the line prices stay as they were.
void TillSession::refreshMemberBalance() {
  member.hy_zhye =
      DataTable::cellText(db_.scalar(QStringLiteral("select hy_zhje from qmx_hyxx where hy_sn=?"), {member.hy_sn}));
  state::handOverText = member.hy_zhye;
}

}  // namespace till
