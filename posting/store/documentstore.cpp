/*
 * Stores the documents of one kind from entry to audit, with table and column names taken from the
 * kind's registry entry. Lines and their colour x size cells are first kept under a number and the
 * current operator, without a header; picked or imported goods may wait in scratch tables before
 * that. save adds the header and so makes a pending document, the pending methods edit it and
 * bring its header amounts up to date, and audit marks and posts it. Methods nest their
 * transactions, as save does around renumber, so that each public step succeeds or fails as one
 * unit.
 */
#include "posting/store/documentstore.h"
#include <algorithm>

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "core/db/dialect.h"
#include "core/db/prepared.h"
#include "core/services/codes.h"
#include "core/services/oplog.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "posting/store/contractlinks.h"
#include "posting/store/docnumbers.h"

namespace posting {

namespace {

const QString kGoods = QStringLiteral("g_sn");
const QString kSize = QStringLiteral("cm_sn");
const QString kColor = QStringLiteral("color_sn");
const QString kOperator = QStringLiteral("a_name");
const QString kScratch = QStringLiteral("qmx_tempspxf");
const QString kScratchCells = QStringLiteral("qmx_tempspxfmx");

// Read afresh at each call, so a row carries the operator who is current at the moment it is
// written.
QString op() { return state::curOperatorName; }

// The product's name as the line grids show it (goods `a`, lines `b`),
// followed by the line's gift mark where the kind has one.
QString goodsNameWithGift(const documents::TDocKind& k) {
  if (k.lines.giftMark.isEmpty()) return QStringLiteral("a.g_name");
  // The coalesce matters: in SQL a text joined with null is null, so a line without a mark would
  // lose its whole name.
  return QStringLiteral("a.g_name || coalesce(b.%1, '') as g_name").arg(k.lines.giftMark);
}

// The header's money and note columns, from the registry; a kind without
// them has no entry window yet.
const documents::Header& headerMoney(const documents::TDocKind& k) {
  if (k.header.payable.isEmpty()) throw std::logic_error("no header amounts known for " + k.prefix.toStdString());
  return k.header;
}

}  // namespace

// The backslash has to be escaped first, or the ones put before % and _ would be doubled again.
// The text 50%_a becomes %50\%\_a%. The pattern is only right in a LIKE that names the backslash
// as its escape character.
QString likeContains(const QString& text) {
  QString t = text;
  t.replace('\\', QStringLiteral("\\\\")).replace('%', QStringLiteral("\\%")).replace('_', QStringLiteral("\\_"));
  return '%' + t + '%';
}

// Column names of the kind's line table, from the registry.
struct DocumentStore::Cols {
  QString lines, number, goods, qty, price, tax, taxedPrice, discount, amount, taxAmount, total, received, note,
      tid;
  QString cells, cellNumber, cellLine, cellQty;
  bool priced = true;
  explicit Cols(const documents::TDocKind& k) {
    const documents::Lines& l = k.lines;
    priced = l.priced();
    // A kind may carry a price without line totals. Such a kind can be constructed as a store, but
    // its line methods end here.
    if (priced && l.total.isEmpty()) throw std::invalid_argument("line amounts unknown for the kind");
    lines = l.table;
    number = l.number;
    goods = l.goods;
    qty = l.quantity;
    price = l.price;
    tax = l.tax;
    taxedPrice = l.taxedPrice;
    discount = l.discount;
    amount = l.amount;
    taxAmount = l.taxAmount;
    total = l.total;
    received = l.received;
    note = l.note;
    cells = k.sizes.table;
    cellNumber = k.sizes.number;
    cellLine = k.sizes.line;
    cellQty = k.sizes.quantity;
    // The line table has a column of the same name as the cells' link column. On the line it holds
    // the line's own id, set by insertLine, and the pending cell queries join over it.
    tid = cellLine;
    // These names are put into SQL text throughout the class, so they are checked once here. The
    // columns a kind may lack are checked below only when they are named.
    for (const QString* n : {&lines, &number, &goods, &qty, &cells, &cellNumber, &cellLine, &cellQty})
      db::checkedName(*n);
    if (priced)
      for (const QString* n : {&price, &total}) db::checkedName(*n);
    // Returns have no received quantity; stock documents no tax, discount
    // or note on their lines.
    for (const QString* n : {&tax, &taxedPrice, &discount, &amount, &taxAmount, &note, &received})
      if (!n->isEmpty()) db::checkedName(*n);
  }
  // The line column in SQL under `alias`, or what a line without it holds.
  QString col(const char* alias, const QString& name, const char* absent) const {
    return name.isEmpty() ? QString::fromLatin1(absent) : QString::fromLatin1(alias) + '.' + name;
  }
  QString discountOf(const char* alias) const { return col(alias, discount, "1"); }
  QString taxOf(const char* alias) const { return col(alias, tax, "0"); }
  // Without a taxed price column the plain price takes its place, so that totals can still be
  // computed.
  QString taxedPriceOf(const char* alias) const { return taxedPrice.isEmpty() ? col(alias, price, "0") : col(alias, taxedPrice, "0"); }
  // Only the columns the kind's lines have, each once.
  static db::Row present(const db::Row& row) {
    db::Row out;
    for (const auto& v : row) {
      if (v.first.isEmpty()) continue;
      // The first value given for a column wins and later ones are dropped. Two entries for one
      // column would name it twice in the INSERT or UPDATE, so callers put the values that must
      // prevail first.
      bool seen = false;
      for (const auto& o : out) seen = seen || o.first == v.first;
      if (!seen) out.push_back(v);
    }
    return out;
  }
  // "a, b, c" of the line columns and their values, in one order.
  db::Row lineRow(const LineInput& l) const {
    const LineAmounts& a = l.amounts;
    // An unpriced kind writes the quantity, the received quantity if it has one, and the extras;
    // the note and the amounts are left out. For a priced kind the whole row is replaced, and
    // present then drops the columns it does not have.
    db::Row row{{qty, a.qty}};
    if (priced)
      row = {{price, a.price}, {qty, a.qty},          {discount, a.discount}, {tax, a.tax},
             {taxedPrice, a.taxedPrice}, {amount, a.amount}, {taxAmount, a.taxAmount}, {total, a.total},
             {note, l.note}};
    if (!received.isEmpty()) row.push_back({received, l.received});
    for (const auto& v : l.extra) row.push_back(v);
    return present(row);
  }
};

namespace {

// What the store takes, whoever hands it over (an editor, a scanner, an
// import, a program): numbers within the bounds master data keeps its own
// to (quantities like the integer stock columns, prices like the product
// form, amounts like a partner's opening amount), texts without a NUL,
// which the server would cut at. Refused before anything is written.
constexpr double kQtyBound = 2147483647.0;
constexpr double kPriceBound = 1e9;
constexpr double kAmountBound = 1e12;

const QString kNegativeCell = QStringLiteral("数量不能小于0，重新输入！");
const QString kTextWithNul = QStringLiteral("输入的文字中含有无效字符，请重新输入！");

void checkNumber(double v, double bound) {
  // The finiteness test is needed because a comparison with NaN is false, so NaN would pass the
  // bound. Negative numbers within the bound are let through, as returns may need them.
  if (!std::isfinite(v) || std::fabs(v) > bound)
    throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(QString::number(v, 'g', 15)));
}

void checkText(const QString& text) {
  if (text.contains(QChar(0))) throw UserError(kTextWithNul);
}

// A value bound into a further column: a number as an amount, a text
// without a NUL.
void checkValue(const QVariant& v) {
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
      checkNumber(v.toDouble(), kAmountBound);
      break;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      checkNumber(double(v.toLongLong()), kAmountBound);
      break;
    case QMetaType::QString:
      checkText(v.toString());
      break;
    default:
      break;
  }
}

// Tax and discount share the price bound. The cells are not looked at here; writeCells checks them
// on its own.
void checkAmounts(const LineAmounts& a) {
  for (const double p : {a.price, a.taxedPrice, a.tax, a.discount}) checkNumber(p, kPriceBound);
  checkNumber(a.qty, kQtyBound);
  for (const double m : {a.amount, a.taxAmount, a.total}) checkNumber(m, kAmountBound);
}

// A cell's quantity: a number of pieces, never below 0.
void checkCellQty(double qty) {
  // The number test comes first, since a NaN is not below 0 and would get past the second test.
  checkNumber(qty, kQtyBound);
  if (qty < 0) throw UserError(kNegativeCell);
}

// The cells an editor hands over must be real quantities of real codes.
void checkCells(const std::vector<CellQty>& cells) {
  // A missing code is a mistake of the calling code and raises invalid_argument, while a bad
  // number or text is the user's input and raises UserError.
  for (const CellQty& c : cells) {
    if (c.colorSn.isEmpty() || c.sizeSn.isEmpty()) throw std::invalid_argument("a cell without colour or size");
    checkText(c.colorSn);
    checkText(c.sizeSn);
    checkCellQty(c.qty);
  }
}

// A number as this kind's numbers are made: prefix + yymmdd of a real day
// + a serial of five digits (four in the older numbering); any other text
// is no number to keep.
bool hasKindForm(const QString& prefix, const QString& no) {
  // Digits alone are not enough, the six have to form a real day: CJ24023000001 has the right
  // length but names a 30 February and is rejected. The century is taken as 20. An empty prefix
  // never matches, otherwise any digits of that length would pass.
  static const QRegularExpression rest(QStringLiteral("^([0-9]{6})[0-9]{4,5}$"));
  if (prefix.isEmpty() || !no.startsWith(prefix)) return false;
  const QRegularExpressionMatch m = rest.match(no.mid(prefix.size()));
  return m.hasMatch() &&
         QDate::fromString(QStringLiteral("20") + m.captured(1), QStringLiteral("yyyyMMdd")).isValid();
}

void checkHeader(const SaveInput& in) {
  for (const QString* t : {&in.proposedNo, &in.date, &in.partnerText, &in.partnerSn, &in.handlerSn, &in.warehouseSn})
    checkText(*t);
  for (const auto& f : in.fields) checkValue(f.second);
}

// Covers the line itself and the extra columns. It runs before the first statement of the writing
// methods, so bad input leaves the stored rows untouched.
void checkLine(const LineInput& l) {
  checkText(l.goodsSn);
  checkText(l.note);
  checkAmounts(l.amounts);
  checkNumber(l.received, kQtyBound);
  for (const auto& v : l.extra) checkValue(v.second);
}

// Reads row 0 without testing for one, so callers first make sure that the result is not empty. A
// missing discount column gives 1, the value that leaves a price unchanged.
LineAmounts amountsOf(const db::ResultSet& r, const QString& price, const QString& tax, const QString& taxedPrice,
                      const QString& discount, const QString& qty, const QString& amount, const QString& taxAmount,
                      const QString& total) {
  LineAmounts a;
  a.price = r.value(0, price).toDouble();
  a.tax = r.value(0, tax).toDouble();
  // A line without tax or discount columns: its price is the taxed price.
  a.taxedPrice = taxedPrice.isEmpty() ? a.price : r.value(0, taxedPrice).toDouble();
  a.discount = discount.isEmpty() ? 1 : r.value(0, discount).toDouble();
  a.qty = r.value(0, qty).toDouble();
  a.amount = r.value(0, amount).toDouble();
  a.taxAmount = r.value(0, taxAmount).toDouble();
  a.total = r.value(0, total).toDouble();
  return a;
}

}  // namespace

// Cols is built here only for its checks, so a wrong name in the registry shows up when the store
// is made and not in the middle of a write.
DocumentStore::DocumentStore(db::Database& db, const documents::TDocKind& kind) : db_(db), kind_(kind) {
  if (kind.header.table.isEmpty()) throw std::invalid_argument("the kind has no header");
  // A kind whose lines carry a quantity and price alone (a loan) uses the
  // scratch list only; its line paths refuse it.
  if (!kind.lines.total.isEmpty()) Cols{kind};
}

DocumentStore DocumentStore::forPrefix(db::Database& db, const QString& prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  if (!k) throw std::invalid_argument("unknown document prefix " + prefix.toStdString());
  return DocumentStore(db, *k);
}

// ---------------------------------------------------------------- lines

qint64 DocumentStore::insertLine(const QString& docNo, const LineInput& line, const QString& operatorName) {
  // Runs several statements without a transaction of its own. The callers here open one around it,
  // so a line is not left with its insert done and the later updates missing.
  checkText(docNo);
  checkLine(line);
  const Cols c(kind_);
  db::Row row{{c.number, docNo}, {c.goods, line.goodsSn}, {kOperator, operatorName}};
  for (auto& v : c.lineRow(line)) row.push_back(v);
  const qint64 id = db::insertRow(db_, c.lines, row);
  // The id exists only after the insert, so the line's link to itself is filled in by a second
  // statement. The pending cell queries join on it and would not list the cells of a line without
  // it.
  db_.exec(QStringLiteral("update %1 set %2=? where id=?").arg(c.lines, c.tid), {id, id});
  // The sale price is taken from the goods at the time of entry and stored on the line. Goods that
  // are not found give 0.
  if (!kind_.lines.salePrice.isEmpty())
    db_.exec(QStringLiteral("update %1 set %2=coalesce((select g.g_sj from qmx_goods g where g.g_sn=?),0) where id=?")
                 .arg(c.lines, db::checkedName(kind_.lines.salePrice)),
             {line.goodsSn, id});
  // Has to follow the insert, because the total is computed from the cost and quantity stored in
  // the row.
  syncCostTotal(id);
  return id;
}

// Replaces the line's whole cell set. A quantity of 0 stores no row, so red/M 3 with red/L 0
// leaves a single cell, and an empty list clears the line. The line's own quantity is not touched;
// the caller has to hand over cells that add up to it.
void DocumentStore::writeCells(qint64 lineId, const QString& docNo, const QString& goodsSn,
                               const std::vector<CellQty>& cells, const QString& operatorName,
                               const db::Row& cellExtra) {
  // All cells are checked before the delete, so a refused quantity does not cost the line its old
  // cells.
  checkCells(cells);
  for (const auto& v : cellExtra) checkValue(v.second);
  const Cols c(kind_);
  db_.exec(QStringLiteral("delete from %1 where %2=?").arg(c.cells, c.cellLine), {lineId});
  for (const CellQty& cell : cells) {
    if (cell.qty == 0) continue;
    db::Row row{{c.cellNumber, docNo}, {kGoods, goodsSn}, {kSize, cell.sizeSn}, {kColor, cell.colorSn},
                {c.cellQty, cell.qty}, {kOperator, operatorName}, {c.cellLine, lineId}};
    for (const auto& v : cellExtra) row.push_back({db::checkedName(v.first), v.second});
    db::insertRow(db_, c.cells, row);
  }
  // Split and bundle cells are booked in their line's warehouse.
  if (kind_.sizes.carryWarehouse && !kind_.lines.warehouse.isEmpty())
    db_.exec(QStringLiteral("update %1 set ck_sn=(select l.%2 from %3 l where l.id=?) where %4=?")
                 .arg(c.cells, db::checkedName(kind_.lines.warehouse), c.lines, c.cellLine),
             {lineId, lineId});
}

// If the number is taken, the line goes to a fresh one. The number in the result is the one that
// counts: the caller has to continue with it, or its next line would land under a different
// document.
LineWritten DocumentStore::addLine(const QString& docNo, const QString& date, const LineInput& line) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  LineWritten w{0, docNo};
  if (docNoTaken(db_, c.lines, c.number, docNo)) w.docNo = newDocNoForDate(db_, c.lines, c.number, kind_.prefix, date);
  w.lineId = insertLine(w.docNo, line, op());
  writeCells(w.lineId, w.docNo, line.goodsSn, line.cells, op(), line.cellExtra);
  tx.commit();
  return w;
}

// Goods and number come from the stored row, so a different goodsSn in the input has no effect.
// With takeOver both the line and its cells pass to the current operator. They have to change
// together, because several methods here find lines and cells by operator name.
void DocumentStore::updateLine(qint64 lineId, const LineInput& line, bool takeOver) {
  checkLine(line);
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  const db::ResultSet r =
      db_.query(QStringLiteral("select %1, %2, %3 from %4 where id=?").arg(c.number, c.goods, kOperator, c.lines),
                {lineId});
  // The row may have been deleted on another workstation while the editor was open.
  if (r.size() == 0) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  db::Row row = c.lineRow(line);
  if (takeOver) row.push_back({kOperator, op()});
  db::updateRow(db_, c.lines, row, QStringLiteral("id"), lineId);
  syncCostTotal(lineId);
  writeCells(lineId, r.text(0, c.number), r.text(0, c.goods), line.cells, takeOver ? op() : r.text(0, kOperator),
             line.cellExtra);
  tx.commit();
}

// The order by id gives the cells back in the order in which they were written.
std::vector<CellQty> DocumentStore::cellsOfLine(qint64 lineId) const {
  const Cols c(kind_);
  const db::ResultSet r = db_.query(
      QStringLiteral("select %1, %2, %3 from %4 where %5=? order by id").arg(kColor, kSize, c.cellQty, c.cells, c.cellLine),
      {lineId});
  std::vector<CellQty> out;
  for (int i = 0; i < r.size(); ++i)
    out.push_back({r.text(i, kColor), r.text(i, kSize), r.value(i, c.cellQty).toDouble()});
  return out;
}

// An empty optional means that the line no longer exists. For an unpriced kind only the quantity
// is read and the other amounts keep their defaults.
std::optional<LineAmounts> DocumentStore::lineAmounts(qint64 lineId) const {
  const Cols c(kind_);
  const db::ResultSet r = db_.query(QStringLiteral("select * from %1 where id=?").arg(c.lines), {lineId});
  if (r.size() == 0) return std::nullopt;
  if (!c.priced) {
    LineAmounts a;
    a.qty = r.value(0, c.qty).toDouble();
    return a;
  }
  return amountsOf(r, c.price, c.tax, c.taxedPrice, c.discount, c.qty, c.amount, c.taxAmount, c.total);
}

// Writes the line's figures only and leaves its cells alone. Whoever changes the quantity has to
// bring the two into line, as deleteCell does by passing the sum of the cells that remain.
void DocumentStore::writeAmounts(qint64 lineId, const LineAmounts& a) {
  checkAmounts(a);
  const Cols c(kind_);
  if (!c.priced) {
    db::updateRow(db_, c.lines, {{c.qty, a.qty}}, QStringLiteral("id"), lineId);
    return;
  }
  db::updateRow(db_, c.lines,
                Cols::present({{c.price, a.price},
                               {c.tax, a.tax},
                               {c.taxedPrice, a.taxedPrice},
                               {c.discount, a.discount},
                               {c.qty, a.qty},
                               {c.amount, a.amount},
                               {c.taxAmount, a.taxAmount},
                               {c.total, a.total}}),
                QStringLiteral("id"), lineId);
  syncCostTotal(lineId);
}

// Computes from the stored row: a cost of 12.5 and a quantity of 4 give 50, and a null counts as
// 0. It must run again after each write that may change the quantity, which is why insertLine,
// updateLine and writeAmounts end up calling it.
void DocumentStore::syncCostTotal(qint64 lineId) {
  const documents::Lines& l = kind_.lines;
  if (l.costTotal.isEmpty()) return;
  const Cols c(kind_);
  db_.exec(QStringLiteral("update %1 set %2=coalesce(%3,0)*coalesce(%4,0) where id=?")
               .arg(c.lines, db::checkedName(l.costTotal), db::checkedName(l.cost), c.qty),
           {lineId});
}

LineAmounts DocumentStore::editLineField(qint64 lineId, LineField field, const QString& typed, const LineDecimals& d) {
  // Parsed before the transaction opens. Text that yields no number is passed on as an empty
  // optional, and withEdit decides what it means for the field.
  const std::optional<double> v = typedNumber(typed);
  db::ScopedTransaction tx(db_);
  // The edit builds on the amounts stored now, not on what the grid shows, so a change made
  // elsewhere in the meantime is not overwritten with old figures.
  const std::optional<LineAmounts> before = lineAmounts(lineId);
  if (!before) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  const LineAmounts after = withEdit(*before, field, v, d);
  writeAmounts(lineId, after);
  tx.commit();
  return after;
}

// Example: a line has cells of 3 and 2. Deleting the 2 recalculates the line for a quantity of 3;
// deleting the 3 as well leaves nothing, so the line goes too and the result is true.
bool DocumentStore::deleteCell(qint64 cellId, const LineDecimals& d) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  // Asked before the delete, because the cell row is the only link to its line. A cell that is
  // already gone gives null, and the method then returns false.
  const QVariant line =
      db_.scalar(QStringLiteral("select %1 from %2 where id=?").arg(c.cellLine, c.cells), {cellId});
  db_.exec(QStringLiteral("delete from %1 where id=?").arg(c.cells), {cellId});
  bool gone = false;
  if (!line.isNull()) {
    const qint64 lineId = line.toLongLong();
    const double remaining =
        db_.scalar(QStringLiteral("select sum(%1) from %2 where %3=?").arg(c.cellQty, c.cells, c.cellLine), {lineId})
            .toDouble();
    // A sum over no rows is null and reads as 0, so a line without cells takes the deleting
    // branch.
    if (remaining != 0) {
      if (const auto a = lineAmounts(lineId)) writeAmounts(lineId, withQuantity(*a, remaining, d));
    } else {
      db_.exec(QStringLiteral("delete from %1 where id=?").arg(c.lines), {lineId});
      gone = true;
    }
  }
  tx.commit();
  return gone;
}

// Gives one row per cell, not per line. The inner join to the cells means that a line without
// cells does not appear at all.
db::ResultSet DocumentStore::workingRows(const QString& docNo) const {
  const Cols c(kind_);
  if (!c.priced)
    return db_.query(QStringLiteral("select b.*, a.g_name, a.g_jm, a.dw_name, a.gg_name, a.g_sccs, a.g_kc, a.g_bz, "
                                    "cz.cm_name, co.color_name, e.%1 as t_sl, e.id as eid, e.%2 as e_color, "
                                    "e.%3 as e_size from %4 b join qmx_goods a on a.g_sn=b.%5 "
                                    "join %6 e on e.%7=b.id and e.g_sn=b.%5 "
                                    "left join qmx_cm cz on cz.cm_sn=e.%3 left join qmx_color co on co.color_sn=e.%2 "
                                    "where b.%8=? and b.a_name=? order by b.id, e.id")
                         .arg(c.cellQty, kColor, kSize, c.lines, c.goods, c.cells, c.cellLine, c.number),
                     {docNo, op()});
  // The money columns are worked out for each cell. With price 100, discount 0.9, tax 13, taxed
  // price 113 and a cell of 2: dj is 90, je 180, taxje 23.4 and zje 203.4, so je and taxje add up
  // to zje.
  const QString sql = (QStringLiteral("select b.*, ") + goodsNameWithGift(kind_) +
                       QStringLiteral(", a.g_jm, a.dw_name, a.gg_name, a.g_sccs, a.g_kc, a.g_bz, "
                          "cz.cm_name, co.color_name, b.%1*%2 as dj, e.%3 as t_sl, "
                          "e.%3*b.%1*%2 as je, e.%3*b.%1*%4/100.00*%2 as taxje, "
                          "e.%3*%5*%2 as zje, e.id as eid, e.%6 as e_color, e.%7 as e_size "
                          "from %8 b join qmx_goods a on a.g_sn=b.%9 "
                          "join %10 e on e.%11=b.id and e.g_sn=b.%9 "
                          "left join qmx_cm cz on cz.cm_sn=e.%7 left join qmx_color co on co.color_sn=e.%6 "
                          "where b.%12=? and b.a_name=? order by b.id, e.id"))
                          .arg(c.price, c.discountOf("b"), c.cellQty, c.taxOf("b"), c.taxedPriceOf("b"), kColor, kSize,
                               c.lines, c.goods)
                          .arg(c.cells, c.cellLine, c.number);
  // Number and operator are both needed, since two operators may be entering lines under the same
  // number.
  return db_.query(sql, {docNo, op()});
}

int DocumentStore::workingLineCount(const QString& docNo) const {
  const Cols c(kind_);
  return db_.scalar(QStringLiteral("select count(*) from %1 where %2=? and a_name=?").arg(c.lines, c.number),
                    {docNo, op()})
      .toInt();
}

// Moves the current operator's rows only. Rows of someone else under the same number stay, which
// is what lets two colliding documents be separated. Lines and cells go in one transaction, as the
// pending cell queries join them by number as well as by line id.
void DocumentStore::renumber(const QString& from, const QString& to) {
  if (from == to) return;
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  db_.exec(QStringLiteral("update %1 set %2=? where %2=? and a_name=?").arg(c.lines, c.number), {to, from, op()});
  db_.exec(QStringLiteral("update %1 set %2=? where %2=? and a_name=?").arg(c.cells, c.cellNumber), {to, from, op()});
  tx.commit();
}

QString DocumentStore::changeEntryDate(const QString& docNo, const QString& newDate) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  QString next = newDocNoForDate(db_, kind_.header.table, kind_.header.number, kind_.prefix, newDate);
  // The first proposal comes from the saved headers. Lines still in entry have no header yet, so
  // if the proposal is already in use among the lines, the series of the line table supplies the
  // number instead.
  if (docNoTaken(db_, c.lines, c.number, next)) next = newDocNoForDate(db_, c.lines, c.number, kind_.prefix, newDate);
  renumber(docNo, next);
  tx.commit();
  return next;
}

// Does not look at the status, so an audited document counts too. Once this is true, lines of this
// operator under the number belong to the saved document, because nothing else tells them apart
// from working lines.
bool DocumentStore::savedByOperator(const QString& docNo) const {
  const documents::Header& h = kind_.header;
  return db_.scalar(QStringLiteral("select count(*) from %1 where %2=? and %3=?")
                        .arg(db::checkedName(h.table), db::checkedName(h.number), db::checkedName(h.operatorName)),
                    {docNo, op()})
             .toInt() > 0;
}

void DocumentStore::discardWorking(const QString& docNo) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  // Saved meanwhile by the same operator elsewhere: the rows are that document's.
  if (savedByOperator(docNo)) return;
  // The test above and these deletes share one transaction. The early return leaves it
  // uncommitted, which is harmless as nothing was written by then.
  db_.exec(QStringLiteral("delete from %1 where %2=? and a_name=?").arg(c.lines, c.number), {docNo, op()});
  db_.exec(QStringLiteral("delete from %1 where %2=? and a_name=?").arg(c.cells, c.cellNumber), {docNo, op()});
  tx.commit();
}

// Returns false when the line is gone, sits under another number or belongs to another operator.
// That test is what allows the line to be deleted by its id alone further down.
bool DocumentStore::deleteWorkingLine(const QString& docNo, qint64 lineId) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  const bool mine = db_.scalar(QStringLiteral("select count(*) from %1 where id=? and %2=? and a_name=?")
                                   .arg(c.lines, c.number),
                               {lineId, docNo, op()})
                        .toInt() > 0;
  if (!mine) return false;
  db_.exec(QStringLiteral("delete from %1 where %2=? and %3=? and a_name=?").arg(c.cells, c.cellLine, c.cellNumber),
           {lineId, docNo, op()});
  db_.exec(QStringLiteral("delete from %1 where id=?").arg(c.lines), {lineId});
  tx.commit();
  return true;
}

// ---------------------------------------------------------------- save

void DocumentStore::checkSave(const SaveInput& in) const {
  // A header-only kind asks for the handler and warehouse it keeps.
  const bool lines = !kind_.lines.table.isEmpty();
  // Counted under the proposed number, because save moves the rows to the final number only after
  // this check. The order of the tests decides which message the user sees first.
  if (lines && workingLineCount(in.proposedNo) == 0)
    throw UserError(QStringLiteral("单据中没有业务发生，不能保存！"));
  if (kind_.side != documents::Side::None && in.partnerText.trimmed().isEmpty())
    throw UserError(kind_.side == documents::Side::Supplier ? QStringLiteral("请选择供货商！")
                                                             : QStringLiteral("请选择客户！"));
  if ((lines || !kind_.header.handler.isEmpty()) && in.handlerSn.isEmpty())
    throw UserError(QStringLiteral("请选择经办人！"));
  if ((lines || !kind_.header.warehouse.isEmpty()) && in.warehouseSn.isEmpty())
    throw UserError(QStringLiteral("请选择仓库！"));
}

// The lines are already stored; saving gives them a header. Inside one transaction the entry is
// checked, the final number taken, the operator's rows moved to it, the header inserted and the
// caller's further steps run. The returned number may differ from the proposed one, so callers
// have to use the result.
QString DocumentStore::save(const SaveInput& in) {
  const documents::Header& h = kind_.header;
  checkHeader(in);
  db::ScopedTransaction tx(db_);
  checkSave(in);
  // The same operator saved this number on another workstation: the rows
  // under it are that document's now, not this entry's to take along.
  if (savedByOperator(in.proposedNo))
    throw UserError(QStringLiteral("单据") + in.proposedNo + QStringLiteral("已保存，不能重复保存！"));
  // A text that does not look like a number of this kind is not offered to takeDocNo; an empty
  // proposal goes in its place.
  const QString proposed = hasKindForm(kind_.prefix, in.proposedNo) ? in.proposedNo : QString();
  const QString docNo = takeDocNo(db_, kind_.numberPlace(), kind_.prefix, in.date, proposed);
  if (!kind_.lines.table.isEmpty()) renumber(in.proposedNo, docNo);
  // Status 0 with empty checker and check date is what makes the document pending. A column the
  // kind lacks has an empty name here and is dropped before the insert.
  db::Row row{{h.number, docNo},       {h.date, in.date},   {h.status, 0},      {h.checker, QString()},
              {h.checkDate, QString()}, {h.operatorName, op()}, {h.warehouse, in.warehouseSn}};
  if (!h.partner.isEmpty()) row.push_back({h.partner, in.partnerSn});
  if (!kind_.header.handler.isEmpty()) row.push_back({kind_.header.handler, in.handlerSn});
  // Added last on purpose: the first value for a column wins, so a caller's field cannot replace
  // the number, status or operator set above.
  for (const auto& f : in.fields) row.push_back(f);
  // Only the columns the kind's header has.
  db::insertRow(db_, h.table, Cols::present(row));
  // The steps get the final number and run before the commit, so an exception in one of them takes
  // the whole save back.
  for (const auto& step : in.after) step(db_, docNo);
  tx.commit();
  return docNo;
}

// ---------------------------------------------------------------- pending

db::ResultSet DocumentStore::pendingHeaderOnly(const PendingFilter& f) const {
  // For kinds without a line table. Both forms of the SELECT deliver partner_name, empty where the
  // kind has no partner, so a reader of the list finds the same column either way.
  const documents::Header& h = kind_.header;
  const bool customer = kind_.side == documents::Side::Customer;
  const QString p = customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  const QString partners = customer ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx");
  db::Statement s;
  if (h.partner.isEmpty())
    s.add(QStringLiteral("select a.*, '' as partner_name from %1 a where coalesce(a.%2,0)=0")
              .arg(db::checkedName(h.table), db::checkedName(h.status)));
  else
    s.add(QStringLiteral("select a.*, b.%4_name as partner_name from %1 a left join %5 b on b.%4_sn=a.%3 "
                         "where coalesce(a.%2,0)=0")
              .arg(db::checkedName(h.table), db::checkedName(h.status), db::checkedName(h.partner), p, partners));
  // The alias b exists only when a partner was joined, so the key is ignored for a kind without
  // one.
  if (!f.partnerKey.isEmpty() && !h.partner.isEmpty()) {
    const QString k = likeContains(f.partnerKey);
    s.add(QStringLiteral(" and (upper(b.%1_name) like upper(?) escape '\\' or upper(b.%1_jm) like upper(?) escape "
                         "'\\' or b.%1_sn like ? escape '\\')")
              .arg(p),
          {k, k, k});
  }
  // The note is searched only if the kind has one. The number of bound values has to change with
  // the text, hence the two branches.
  if (!f.docKey.isEmpty()) {
    const QString k = likeContains(f.docKey);
    if (h.note.isEmpty())
      s.add(QStringLiteral(" and upper(a.%1) like upper(?) escape '\\'").arg(h.number), {k});
    else
      s.add(QStringLiteral(" and (upper(a.%1) like upper(?) escape '\\' or upper(a.%2) like upper(?) escape '\\')")
                .arg(h.number, db::checkedName(h.note)),
            {k, k});
  }
  // The direction is applied to all three sort columns, so turning the list round gives its exact
  // mirror image. The id settles the order of headers with equal date and number.
  const QString dir = f.descending ? QStringLiteral(" desc") : QString();
  s.add(QStringLiteral(" order by a.") + db::checkedName(h.date) + dir + QStringLiteral(", a.") + h.number + dir +
        QStringLiteral(", a.id") + dir);
  return db_.query(s);
}

// Picks one of three list shapes: kinds without lines, stock documents without a partner, and the
// full list with warehouse, handler and open amount.
db::ResultSet DocumentStore::pendingHeaders(const PendingFilter& f) const {
  if (kind_.lines.table.isEmpty()) return pendingHeaderOnly(f);
  // A stock document has no partner (and no money) to list.
  if (kind_.header.partner.isEmpty()) return pendingStockHeaders(f);
  const documents::Header& h = kind_.header;
  const bool priced = kind_.lines.priced();
  // Both names refer to the same header; going through headerMoney makes a priced kind without
  // amount columns fail here with a clear error instead of in the SQL.
  const documents::Header& m = priced ? headerMoney(kind_) : h;
  const QString& discount = h.discount;
  // The amount still owed: payable 1000, paid 900 and a discount of 50 leave 50. Only the discount
  // is guarded against null, and an unpriced kind shows 0.
  const QString owed = !priced ? QStringLiteral("0")
                       : discount.isEmpty()
                           ? QStringLiteral("a.%1-a.%2").arg(m.payable, m.paid)
                           : QStringLiteral("a.%1-a.%2-coalesce(a.%3,0)").arg(m.payable, m.paid, discount);
  // The partner's own table by the kind's side; partner_name whichever it is.
  const bool customer = kind_.side == documents::Side::Customer;
  const QString p = customer ? QStringLiteral("kh") : QStringLiteral("ghs");
  const QString partners = customer ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx");
  db::Statement s;
  s.add(QStringLiteral("select a.*, %1 as wfje, b.%7_name, b.%7_name as partner_name, c.ck_name, d.u_name "
                       "from %2 a left join %8 b on b.%7_sn=a.%3 left join qmx_ckxx c on c.ck_sn=a.%4 "
                       "left join qmx_user d on d.u_sn=a.%5 where a.%6=0")
            .arg(owed, h.table, h.partner, h.warehouse, m.handler, h.status, p, partners));
  if (!f.boundOperatorSn.isEmpty())
    s.add(" and " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
  if (!f.partnerKey.isEmpty()) {
    const QString k = likeContains(f.partnerKey);
    s.add(QStringLiteral(" and (upper(b.%1_name) like upper(?) escape '\\' or upper(b.%1_jm) like upper(?) escape "
                         "'\\' or b.%1_sn like ? "
                         "escape '\\')")
              .arg(p),
          {k, k, k});
  }
  if (!f.docKey.isEmpty()) {
    const QString k = likeContains(f.docKey);
    s.add(QStringLiteral(" and (upper(a.%1) like upper(?) escape '\\' or upper(c.ck_name) like upper(?) escape '\\' or "
                         "upper(a.%2) like upper(?) escape '\\' "
                         "or upper(a.%3) like upper(?) escape '\\')")
              .arg(h.number, h.warehouse, m.note),
          {k, k, k, k});
  }
  const QString dir = f.descending ? QStringLiteral(" desc") : QString();
  // Sorted by date first, since the number alone would not put documents of different dates in
  // order if its date part differs from the stored date.
  s.add(QStringLiteral(" order by a.") + h.date + dir + QStringLiteral(", a.") + h.number + dir +
        QStringLiteral(", a.id") + dir);
  return db_.query(s);
}

db::ResultSet DocumentStore::pendingCells(const PendingFilter& f) const {
  // Lists cells of pending documents only. A cell counts when a line agrees in goods, line id and
  // number, and when a header with status 0 carries that number; a cell without such a line is
  // left out.
  const Cols c(kind_);
  const documents::Header& h = kind_.header;
  const QString priceCols = c.priced ? QStringLiteral("%1, a.%2*%1 as zje").arg(c.taxedPriceOf("b"), c.cellQty)
                                     : QStringLiteral("0 as zje");
  // Two headers sharing a number would list each cell twice.
  db::Statement s{
      QStringLiteral("select distinct a.*, c.%1, d.g_name, d.gg_name, %2, b.%13 as line_qty, d.dw_name, e.ck_name, "
                     "f.cm_name, g.color_name, d.g_sccs "
                     "from %3 a join %4 b on b.%5=a.g_sn and b.%6=a.%7 "
                     "join %8 c on c.%9=b.%10 and c.%9=a.%11 and c.%12=0 ")
              .arg(h.date, priceCols, c.cells, c.lines, c.goods, c.tid, c.cellLine, h.table, h.number, c.number,
                   c.cellNumber, h.status, c.qty) +
          QStringLiteral("left join qmx_goods d on d.g_sn=a.g_sn left join qmx_ckxx e on e.ck_sn=c.%1 "
                         "left join qmx_cm f on f.cm_sn=a.cm_sn left join qmx_color g on g.color_sn=a.color_sn "
                         "where 1=1")
              .arg(h.warehouse),
      {}};
  if (!f.boundOperatorSn.isEmpty())
    s.add(" and " + db::sql::listHoldsItem(QStringLiteral("e.ck_asn")), {db::sql::listItemPattern(f.boundOperatorSn)});
  if (!f.docKey.isEmpty()) {
    const QString k = likeContains(f.docKey);
    s.add(QStringLiteral(" and (upper(a.%1) like upper(?) escape '\\' or upper(c.%2) like upper(?) escape '\\' or "
                         "upper(e.ck_name) like upper(?) escape '\\')")
              .arg(c.cellNumber, h.warehouse),
          {k, k, k});
  }
  if (!f.goodsKey.isEmpty()) {
    const QString k = likeContains(f.goodsKey);
    s.add(QStringLiteral(" and (upper(a.g_sn) like upper(?) escape '\\' or upper(d.g_name) like upper(?) escape '\\' "
                         "or upper(d.g_jm) like upper(?) escape '\\')"),
          {k, k, k});
  }
  // Half the smallest quantity step: a sum read back as a float still matches.
  if (f.unequalLinesOnly)
    s.add(QStringLiteral(" and abs(b.%1-(select coalesce(sum(x.%2),0) from %3 x where x.%4=b.%5 and x.%6=b.%7 "
                         "and x.g_sn=b.%8))>0.0000005")
              .arg(c.qty, c.cellQty, c.cells, c.cellLine, c.tid, c.cellNumber, c.number, c.goods));
  s.add(QStringLiteral(" order by a.%1, a.g_sn, a.cm_sn, a.color_sn, a.%2, a.id").arg(c.cellNumber, c.cellQty));
  return db_.query(s);
}

// A stock document's headers: its warehouse (and a transfer's receiving
// one, ck_name2) and handler by name, no partner and no money.
db::ResultSet DocumentStore::pendingStockHeaders(const PendingFilter& f) const {
  const documents::Header& h = kind_.header;
  // Only a kind with a receiving warehouse joins the warehouse table a second time, as i. The
  // conditions below may mention i only under this flag.
  const bool two = !h.warehouseIn.isEmpty();
  // The empty literal keeps the join to the user table valid for a kind that records no handler.
  const QString handler = h.handler.isEmpty() ? QStringLiteral("''") : QStringLiteral("a.") + db::checkedName(h.handler);
  db::Statement s{QStringLiteral("select a.*, c.ck_name, %1 as ck_name2, d.u_name from %2 a "
                                 "left join qmx_ckxx c on c.ck_sn=a.%3 %4 left join qmx_user d on d.u_sn=%5 "
                                 "where coalesce(a.%6,0)=0")
                      .arg(two ? QStringLiteral("i.ck_name") : QStringLiteral("''"), db::checkedName(h.table),
                           db::checkedName(h.warehouse),
                           two ? QStringLiteral("left join qmx_ckxx i on i.ck_sn=a.") + db::checkedName(h.warehouseIn)
                               : QString(),
                           handler, db::checkedName(h.status)),
                  {}};
  if (!f.boundOperatorSn.isEmpty()) {
    const QString k = db::sql::listItemPattern(f.boundOperatorSn);
    // A transfer concerns two warehouses, so an operator sees it when bound to either of them. The
    // pattern is then bound twice.
    if (two)
      s.add(" and (" + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")) + " or " +
                db::sql::listHoldsItem(QStringLiteral("i.ck_asn")) + ")",
            {k, k});
    else
      s.add(" and " + db::sql::listHoldsItem(QStringLiteral("c.ck_asn")), {k});
  }
  if (!f.docKey.isEmpty()) {
    const QString k = likeContains(f.docKey);
    QString any = QStringLiteral("upper(a.%1) like upper(?) escape '\\' or upper(a.%2) like upper(?) escape '\\' "
                                 "or upper(c.ck_name) like upper(?) escape '\\' or upper(c.ck_jm) like upper(?) escape '\\'")
                      .arg(db::checkedName(h.number), db::checkedName(h.warehouse));
    // The values have to keep step with the placeholders: four to begin with, one more for a note
    // and three more for a receiving warehouse, eight at the highest.
    db::Params p{k, k, k, k};
    if (!h.note.isEmpty()) {
      any += QStringLiteral(" or upper(a.%1) like upper(?) escape '\\'").arg(db::checkedName(h.note));
      p.push_back(k);
    }
    if (two) {
      any += QStringLiteral(" or upper(a.%1) like upper(?) escape '\\' or upper(i.ck_name) like upper(?) escape '\\' "
                            "or upper(i.ck_jm) like upper(?) escape '\\'")
                 .arg(db::checkedName(h.warehouseIn));
      p << k << k << k;
    }
    s.add(QStringLiteral(" and (") + any + ")", p);
  }
  const QString dir = f.descending ? QStringLiteral(" desc") : QString();
  s.add(QStringLiteral(" order by a.") + h.number + dir + QStringLiteral(", a.id") + dir);
  return db_.query(s);
}

// The gate before a pending document is changed. Callers run it inside their own transaction, so a
// document audited or deleted elsewhere since the list was loaded is refused before anything is
// written.
DocumentStore::PendingHeader DocumentStore::pendingHeader(qint64 headerId) const {
  const documents::Header& h = kind_.header;
  const db::ResultSet r =
      db_.query(QStringLiteral("select %1, %2, %3 from %4 where id=?").arg(h.number, h.status, h.operatorName, h.table),
                {headerId});
  if (r.size() == 0) throw UserError(QStringLiteral("该单据已不存在，请刷新后重试！"));
  if (r.value(0, h.status).toInt() != 0) throw UserError(QStringLiteral("该单据已审核，不能修改或删除！"));
  PendingHeader p{headerId, r.text(0, h.number), r.text(0, h.operatorName), false};
  // Any other header with this number counts, audited ones included. The flag then makes ownLines
  // narrow the lines down to this header's operator.
  p.shared = db_.scalar(QStringLiteral("select count(*) from %1 where %2=? and id<>?").arg(h.table, h.number),
                        {p.docNo, headerId})
                 .toInt() > 0;
  return p;
}

// The select text is whatever stands before "from": "select id", "select sum(...)" or plain
// "delete". The statement ends in its WHERE clause, so callers can append further conditions
// beginning with "and".
db::Statement DocumentStore::ownLines(const PendingHeader& h, const QString& select) const {
  const Cols c(kind_);
  db::Statement s{QStringLiteral("%1 from %2 where %3=?").arg(select, c.lines, c.number), {h.docNo}};
  if (h.shared) s.add(QStringLiteral(" and a_name=?"), {h.operatorName});
  return s;
}

// Does not go through pendingHeader, since that would throw for an audited document. This one also
// shows the lines of an audited header and gives an empty result for a missing one.
db::ResultSet DocumentStore::pendingLines(qint64 headerId) const {
  const Cols c(kind_);
  const documents::Header& h = kind_.header;
  const db::ResultSet r =
      db_.query(QStringLiteral("select %1, %2 from %3 where id=?").arg(h.number, h.operatorName, h.table), {headerId});
  if (r.size() == 0) return {};
  PendingHeader p{headerId, r.text(0, h.number), r.text(0, h.operatorName), false};
  p.shared = db_.scalar(QStringLiteral("select count(*) from %1 where %2=? and id<>?").arg(h.table, h.number),
                        {p.docNo, headerId})
                 .toInt() > 0;
  // The unit price after discount: 100 at 0.9 shows as 90.
  const QString net = c.priced ? QStringLiteral("b.%1*%2").arg(c.price, c.discountOf("b")) : QStringLiteral("0");
  db::Statement s{(QStringLiteral("select b.*, %1 as dj, ") + goodsNameWithGift(kind_) +
                   QStringLiteral(", a.dw_name, a.gg_name, a.color_name, "
                                 "a.g_sccs, a.g_kc, a.g_bz from %2 b left join qmx_goods a on a.g_sn=b.%3 "
                                 "where b.%4=?"))
                      .arg(net, c.lines, c.goods, c.number),
                  {p.docNo}};
  if (p.shared) s.add(QStringLiteral(" and b.a_name=?"), {p.operatorName});
  s.add(QStringLiteral(" order by b.id"));
  return db_.query(s);
}

// Deletes from the inside out: cells, lines, header. It opens no transaction and logs nothing;
// deletePending and deletePendingLine do both around it.
void DocumentStore::deleteDocumentRows(const PendingHeader& h) {
  if (kind_.lines.table.isEmpty()) {
    db_.exec(QStringLiteral("delete from %1 where id=? and %2=0").arg(kind_.header.table, kind_.header.status), {h.id});
    return;
  }
  const Cols c(kind_);
  // The cells are found through the ids of their lines, so this has to run while the lines still
  // exist.
  const db::Statement ids = ownLines(h, QStringLiteral("select id"));
  db::Statement cells{QStringLiteral("delete from %1 where %2 in (").arg(c.cells, c.cellLine) + ids.sql + ")",
                      ids.params};
  db_.exec(cells);
  // Cells that never got their line's id still carry the number, and so
  // does the header's own cell (line 0: the goods a split takes apart).
  db::Statement loose{
      QStringLiteral("delete from %1 where %2=? and (%3 is null or %3=0)").arg(c.cells, c.cellNumber, c.cellLine),
      {h.docNo}};
  if (h.shared) loose.add(QStringLiteral(" and a_name=?"), {h.operatorName});
  db_.exec(loose);
  db_.exec(ownLines(h, QStringLiteral("delete")));
  // The status is asked for once more, so the statement cannot remove an audited header.
  db_.exec(QStringLiteral("delete from %1 where id=? and %2=0").arg(kind_.header.table, kind_.header.status), {h.id});
  // While another header holds the same number, the source document is still tied to a return of
  // that number, so its mark stays.
  if (h.shared || kind_.returnOf.isEmpty()) return;
  const documents::Header& source = documents::kindByPrefix(kind_.returnOf)->header;
  // Releases the document that was returned: its return mark goes back to 0 and the reference to
  // this number is emptied, so it no longer counts as returned by a document that is gone.
  db_.exec(QStringLiteral("update %1 set %2=0, %3='' where %3=?")
               .arg(db::checkedName(source.table), db::checkedName(source.returnMark),
                    db::checkedName(source.returnSource)),
           {h.docNo});
}

void DocumentStore::deletePending(qint64 headerId) {
  db::ScopedTransaction tx(db_);
  const PendingHeader h = pendingHeader(headerId);
  // Has to be read now, because the header row that names the contract is deleted by the next
  // step.
  const QString contract =
      kind_.header.contract.isEmpty()
          ? QString()
          : db::valueText(db_.scalar(
                QStringLiteral("select %1 from %2 where id=?").arg(kind_.header.contract, kind_.header.table),
                {headerId}));
  deleteDocumentRows(h);
  writeLog(db_, QStringLiteral("删除") + kind_.docName + QStringLiteral("：") + h.docNo);
  // Comes after all other writes, since it removes files from disk and a rollback would not bring
  // those back.
  if (!contract.isEmpty()) deleteContractFiles(db_, contract);
  tx.commit();
}

// Returns true when the deleted line was the last one and the document went with it. The header id
// is then no longer valid for the caller.
bool DocumentStore::deletePendingLine(qint64 headerId, qint64 lineId) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  const PendingHeader h = pendingHeader(headerId);
  // The line is looked up among the header's own lines, so an id from another document is refused
  // like a deleted line.
  db::Statement mine = ownLines(h, QStringLiteral("select count(*)"));
  mine.add(QStringLiteral(" and id=?"), {lineId});
  if (db_.scalar(mine).toInt() == 0) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  db_.exec(QStringLiteral("delete from %1 where %2=?").arg(c.cells, c.cellLine), {lineId});
  db_.exec(QStringLiteral("delete from %1 where id=?").arg(c.lines), {lineId});
  // Counted after the delete. A pending document without lines is not kept: its header goes as
  // well and the log entry gives the reason. Otherwise the header amounts are computed again from
  // the lines that are left.
  const bool last = db_.scalar(ownLines(h, QStringLiteral("select count(*)"))).toInt() == 0;
  if (last) {
    deleteDocumentRows(h);
    writeLog(db_, QStringLiteral("因删除单据的所有商品而删除") + kind_.docName + QStringLiteral("：") + h.docNo);
  } else {
    updateHeaderAmounts(headerId);
  }
  tx.commit();
  return last;
}

void DocumentStore::updatePendingLine(qint64 headerId, qint64 lineId, const LineInput& line) {
  db::ScopedTransaction tx(db_);
  // Called only for its exceptions; the returned data is not needed here.
  pendingHeader(headerId);
  updateLine(lineId, line, true);
  updateHeaderAmounts(headerId);
  tx.commit();
}

LineAmounts DocumentStore::editPendingLineField(qint64 headerId, qint64 lineId, LineField field,
                                                const QString& typed, const LineDecimals& d) {
  // The same course as editLineField, with the test of the header before the edit and new header
  // amounts after it. All three share one transaction, so the header does not show a sum that its
  // lines do not support.
  const std::optional<double> v = typedNumber(typed);
  db::ScopedTransaction tx(db_);
  pendingHeader(headerId);
  const std::optional<LineAmounts> before = lineAmounts(lineId);
  if (!before) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  const LineAmounts after = withEdit(*before, field, v, d);
  writeAmounts(lineId, after);
  updateHeaderAmounts(headerId);
  tx.commit();
  return after;
}

// Brings the header into line with its lines and has to be called after each change to them.
// Unpriced kinds keep a quantity, kinds without a payable column keep plain sums, and the others
// get payable and paid as worked out below.
void DocumentStore::updateHeaderAmounts(qint64 headerId) {
  const Cols c(kind_);
  if (!c.priced) {
    updateHeaderQuantity(headerId);
    return;
  }
  if (kind_.header.payable.isEmpty()) {  // stock documents keep no money on the header
    updateHeaderSums(headerId);
    return;
  }
  const documents::Header& m = headerMoney(kind_);
  db::ScopedTransaction tx(db_);
  const PendingHeader h = pendingHeader(headerId);
  db::Statement payable = ownLines(h, QStringLiteral("select sum(%1)").arg(c.total));
  // Placeholder lines are left out of the payable amount but counted in the paid one. Goods of 200
  // and a placeholder line of -20 give payable 200 and paid 180; on a customer return both follow
  // the full sum, so with a negative ledger sign both become -180.
  payable.add(QStringLiteral(" and %1<>?").arg(c.goods), {documents::kPlaceholderGoods});
  const double due = db_.scalar(payable).toDouble();
  const double all = db_.scalar(ownLines(h, QStringLiteral("select sum(%1)").arg(c.total))).toDouble();
  const int settle =
      db_.scalar(QStringLiteral("select %1 from %2 where id=?").arg(m.settle, kind_.header.table), {headerId}).toInt();
  // Returns keep their header amounts negated.
  const documents::LedgerKind* ledger = kind_.ledger();
  // A kind without a ledger entry is treated as positive.
  const double sign = ledger && ledger->sign < 0 ? -1 : 1;
  // A customer return's pending total counts its placeholder lines too; the
  // customer side keeps the paid amount by its own setting.
  const bool customerReturn = kind_.prefix == QLatin1String("XT");
  const QString& keepsPaid = kind_.side == documents::Side::Customer ? settings::csXsje : settings::csCgje;
  db::Row row{{m.payable, sign * (customerReturn ? all : due)}};
  // With settlement 1 and the side's setting switched on, the paid amount is left as it was
  // entered; in the other cases it follows the sum of all lines.
  if (!(settle == 1 && settings::isTrue(keepsPaid))) row.push_back({m.paid, sign * all});
  db::updateRow(db_, kind_.header.table, row, QStringLiteral("id"), headerId);
  tx.commit();
}

// Each pair names a header column and the line column that is summed into it. Without lines the
// sum is 0 and not null, and a kind without pairs is left alone.
void DocumentStore::updateHeaderSums(qint64 headerId) {
  if (kind_.header.lineSums.empty()) return;
  db::ScopedTransaction tx(db_);
  const PendingHeader h = pendingHeader(headerId);
  db::Row row;
  for (const auto& [header, line] : kind_.header.lineSums)
    row.push_back({db::checkedName(header),
                   db_.scalar(ownLines(h, QStringLiteral("select coalesce(sum(%1),0)").arg(db::checkedName(line))))
                       .toDouble()});
  db::updateRow(db_, kind_.header.table, row, QStringLiteral("id"), headerId);
  tx.commit();
}

// Finds the cell only if it has a matching line and a header with status 0 under its number. A
// count of 0 can therefore mean that the cell is gone or that its document is audited; the caller
// has to tell the two apart.
db::Statement DocumentStore::pendingCellOf(qint64 cellId, const QString& select) const {
  const Cols c(kind_);
  const documents::Header& h = kind_.header;
  return {QStringLiteral("%1 from %2 a join %3 b on b.%4=a.g_sn and b.%5=a.%6 and b.%7=a.%8 "
                         "join %9 c on c.%10=b.%7 and c.%11=0 where a.id=?")
              .arg(select, c.cells, c.lines, c.goods, c.tid, c.cellLine, c.number, c.cellNumber, h.table, h.number,
                   h.status),
          {cellId}};
}

// Changes this one cell only. The line's quantity and the header amounts stay as they were, and a
// line that no longer agrees with its cells is what the unequalLinesOnly filter of pendingCells
// lists.
void DocumentStore::setPendingCellQty(qint64 cellId, const QString& typed) {
  const Cols c(kind_);
  // Text that is no number counts as 0. Unlike writeCells, a 0 is stored here and the row stays.
  const double v = typedNumber(typed).value_or(0);
  checkCellQty(v);
  db::ScopedTransaction tx(db_);
  if (db_.scalar(pendingCellOf(cellId, QStringLiteral("select count(*)"))).toInt() == 0) {
    // Asked only to choose the message: the cell is still there but not pending, or it has been
    // deleted.
    const bool exists = db_.scalar(QStringLiteral("select count(*) from %1 where id=?").arg(c.cells), {cellId}).toInt() > 0;
    throw UserError(exists ? QStringLiteral("该单据已审核，不能修改或删除！")
                           : QStringLiteral("该商品已被删除，请刷新后重试！"));
  }
  db_.exec(QStringLiteral("update %1 set %2=? where id=?").arg(c.cells, c.cellQty), {v, cellId});
  tx.commit();
}

// Cells that are gone or audited are passed over without an error, so the result may be lower than
// the number of ids. An id given twice counts once, as the second lookup no longer finds it.
int DocumentStore::deletePendingCells(const std::vector<qint64>& cellIds) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  int deleted = 0;
  for (const qint64 id : cellIds) {
    if (db_.scalar(pendingCellOf(id, QStringLiteral("select count(*)"))).toInt() == 0) continue;
    db_.exec(QStringLiteral("delete from %1 where id=?").arg(c.cells), {id});
    ++deleted;
  }
  tx.commit();
  return deleted;
}

// For kinds without prices: the header keeps the sum of the line quantities, without placeholder
// goods, and 0 when there are no lines.
void DocumentStore::updateHeaderQuantity(qint64 headerId) {
  const Cols c(kind_);
  const QString total = db::checkedName(kind_.header.quantityTotal);
  db::ScopedTransaction tx(db_);
  const PendingHeader h = pendingHeader(headerId);
  db::Statement sum = ownLines(h, QStringLiteral("select coalesce(sum(%1),0)").arg(c.qty));
  sum.add(QStringLiteral(" and %1<>?").arg(c.goods), {documents::kPlaceholderGoods});
  db::updateRow(db_, kind_.header.table, {{total, db_.scalar(sum).toDouble()}}, QStringLiteral("id"), headerId);
  tx.commit();
}

// Changes the date column and nothing else. The document keeps its number, even though the date
// part of the number then differs; moveToDate is the way to change both.
void DocumentStore::changePendingDate(qint64 headerId, const QString& newDate) {
  checkText(newDate);
  db::ScopedTransaction tx(db_);
  pendingHeader(headerId);
  db::updateRow(db_, kind_.header.table, {{kind_.header.date, newDate}}, QStringLiteral("id"), headerId);
  tx.commit();
}

// ---------------------------------------------------------------- scratch

namespace {

// Line columns a kind's picked lines carry through the scratch list beyond
// the amounts: line column, scratch column. A scratch column read by
// several line columns is written from none of them.
db::Row scratchRow(const LineInput& l) {
  // readScratch turns these columns back into a LineInput, so a column added here has to be read
  // there too, or its value is lost on the way to the document.
  const LineAmounts& a = l.amounts;
  return {{"ts_dj", a.price},       {"ts_sl", a.qty},     {"ts_dzl", a.discount},     {"ts_tax", a.tax},
          {"ts_taxdj", a.taxedPrice}, {"ts_je", a.amount}, {"ts_taxje", a.taxAmount}, {"ts_zje", a.total},
          {"ts_note", l.note}};
}

// Replaces the cells of one scratch line, with the same rules as writeCells: checked before the
// delete, and quantities of 0 are not stored.
void writeScratchCells(db::Database& db, qint64 id, const QString& goodsSn, const std::vector<CellQty>& cells) {
  checkCells(cells);
  db.exec(QStringLiteral("delete from qmx_tempspxfmx where tid=?"), {id});
  for (const CellQty& c : cells)
    if (c.qty != 0)
      db::insertRow(db, kScratchCells,
                    {{kGoods, goodsSn}, {kSize, c.sizeSn}, {kColor, c.colorSn}, {"t_sl", c.qty},
                     {kOperator, op()}, {"tid", id}});
}

}  // namespace

// The line's further columns the kind carries through the scratch list,
// under their scratch names; amounts already written stay as they are.
db::Row DocumentStore::scratchExtras(const LineInput& line, const db::Row& written) const {
  db::Row out;
  for (const auto& [scratchCol, lineCol] : kind_.lines.fromScratch) {
    // Without this test the insert would name a scratch column twice whenever an extra shares its
    // column with one of the amounts.
    const bool taken = std::any_of(written.begin(), written.end(), [&](const auto& v) { return v.first == scratchCol; });
    if (taken) continue;
    for (const auto& v : line.extra)
      if (v.first == lineCol) out.push_back({scratchCol, v.second});
  }
  return out;
}

qint64 DocumentStore::addScratch(const LineInput& line) {
  checkLine(line);
  db::ScopedTransaction tx(db_);
  db::Row row{{kGoods, line.goodsSn}, {kOperator, op()}};
  for (auto& v : scratchRow(line)) row.push_back(v);
  // The row built so far is handed over as already written, so the amounts take precedence over
  // the extras.
  for (auto& v : scratchExtras(line, row)) row.push_back(v);
  const qint64 id = db::insertRow(db_, kScratch, row);
  writeScratchCells(db_, id, line.goodsSn, line.cells);
  tx.commit();
  return id;
}

void DocumentStore::updateScratch(qint64 scratchId, const LineInput& line) {
  checkLine(line);
  db::ScopedTransaction tx(db_);
  // Serves two purposes: it refuses a line that is gone or belongs to another operator, and it
  // supplies the goods code for the new cells. A different goodsSn in the input has no effect.
  const QString goods =
      db::valueText(db_.scalar(QStringLiteral("select g_sn from qmx_tempspxf where id=? and a_name=?"), {scratchId, op()}));
  if (goods.isEmpty()) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  db::Row row = scratchRow(line);
  for (auto& v : scratchExtras(line, row)) row.push_back(v);
  db::updateRow(db_, kScratch, row, QStringLiteral("id"), scratchId);
  writeScratchCells(db_, scratchId, goods, line.cells);
  tx.commit();
}

std::vector<CellQty> DocumentStore::cellsOfScratch(qint64 scratchId) const {
  const db::ResultSet r =
      db_.query(QStringLiteral("select color_sn, cm_sn, t_sl from qmx_tempspxfmx where tid=? order by id"), {scratchId});
  std::vector<CellQty> out;
  for (int i = 0; i < r.size(); ++i) out.push_back({r.text(i, kColor), r.text(i, kSize), r.value(i, "t_sl").toDouble()});
  return out;
}

LineAmounts DocumentStore::editScratchField(qint64 scratchId, LineField field, const QString& typed,
                                            const LineDecimals& d) {
  // Works like editLineField, but on the scratch columns. The result is checked again, because an
  // edit within bounds can still multiply out to an amount beyond them.
  const std::optional<double> v = typedNumber(typed);
  db::ScopedTransaction tx(db_);
  const db::ResultSet r = db_.query(QStringLiteral("select * from qmx_tempspxf where id=?"), {scratchId});
  if (r.size() == 0) throw UserError(QStringLiteral("该商品已被删除，请刷新后重试！"));
  const LineAmounts after =
      withEdit(amountsOf(r, "ts_dj", "ts_tax", "ts_taxdj", "ts_dzl", "ts_sl", "ts_je", "ts_taxje", "ts_zje"), field, v, d);
  checkAmounts(after);
  // ts_sl is not among the columns written, so the stored quantity stays as it is.
  db::updateRow(db_, kScratch,
                {{"ts_dj", after.price},
                 {"ts_tax", after.tax},
                 {"ts_taxdj", after.taxedPrice},
                 {"ts_dzl", after.discount},
                 {"ts_je", after.amount},
                 {"ts_taxje", after.taxAmount},
                 {"ts_zje", after.total}},
                QStringLiteral("id"), scratchId);
  tx.commit();
  return after;
}

// Both deletes name the operator, so an id belonging to someone else removes nothing.
void DocumentStore::deleteScratch(qint64 scratchId) {
  db::ScopedTransaction tx(db_);
  db_.exec(QStringLiteral("delete from qmx_tempspxf where id=? and a_name=?"), {scratchId, op()});
  db_.exec(QStringLiteral("delete from qmx_tempspxfmx where tid=? and a_name=?"), {scratchId, op()});
  tx.commit();
}

void DocumentStore::clearScratch() { clearTempLines(db_, op()); }

db::ResultSet DocumentStore::scratchLines() const {
  // g_sj is the price after discount, 90 for a price of 100 at 0.9. Lines whose discount is 0 or
  // null do not show here, yet readScratch still reads them, so the list can be shorter than what
  // is moved.
  return db_.query(
      QStringLiteral("select t.*, t.ts_dj*t.ts_dzl as g_sj, g.g_name, g.dw_name, g.gg_name, g.color_name, w.ck_name "
                     "from qmx_tempspxf t left join qmx_goods g on g.g_sn=t.g_sn "
                     "left join qmx_ckxx w on w.ck_sn=t.ghs_sn "
                     "where t.a_name=? and t.ts_dzl>0 order by t.id"),
      {op()});
}

namespace {

struct ScratchLine {
  // The scratch id is kept beside the line because the cells are read by it later, when the line
  // already has a new id in the document.
  qint64 id;
  LineInput line;
};

// Not a pure read: scratch rows without goods are deleted first, so it belongs inside the caller's
// transaction.
std::vector<ScratchLine> readScratch(db::Database& db, const documents::TDocKind& kind, bool receivedAtOnce) {
  db.exec(QStringLiteral("delete from qmx_tempspxf where a_name=? and (g_sn is null or g_sn='')"), {op()});
  const db::ResultSet r = db.query(QStringLiteral("select * from qmx_tempspxf where a_name=? order by id"), {op()});
  std::vector<ScratchLine> out;
  for (int i = 0; i < r.size(); ++i) {
    ScratchLine s{r.value(i, "id").toLongLong(), {}};
    s.line.goodsSn = r.text(i, kGoods);
    LineAmounts& a = s.line.amounts;
    a.price = r.value(i, "ts_dj").toDouble();
    a.qty = r.value(i, "ts_sl").toDouble();
    a.discount = r.value(i, "ts_dzl").toDouble();
    a.tax = r.value(i, "ts_tax").toDouble();
    a.taxedPrice = r.value(i, "ts_taxdj").toDouble();
    a.amount = r.value(i, "ts_je").toDouble();
    a.taxAmount = r.value(i, "ts_taxje").toDouble();
    a.total = r.value(i, "ts_zje").toDouble();
    s.line.note = r.text(i, "ts_note");
    // Either the whole quantity counts as received at once, or nothing does.
    s.line.received = receivedAtOnce ? a.qty : 0;
    // The way back from scratchExtras: each carried scratch column is put under its line column.
    // Where several line columns read one scratch column, each of them gets its value.
    for (const auto& [scratchCol, lineCol] : kind.lines.fromScratch)
      s.line.extra.push_back({db::checkedName(lineCol), r.value(i, scratchCol)});
    out.push_back(std::move(s));
  }
  return out;
}

}  // namespace

// Turns the operator's picked goods into working lines. The returned number may be a fresh one,
// and the caller has to go on with that.
QString DocumentStore::moveScratchToWorking(const QString& docNo, const QString& date, bool receivedAtOnce) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  QString number = docNo;
  const std::vector<ScratchLine> lines = readScratch(db_, kind_, receivedAtOnce);
  // Another operator holds the number: the document moves to a fresh one
  // with the lines it has already, even when nothing was picked.
  if (docNoTaken(db_, c.lines, c.number, number)) {
    number = newDocNoForDate(db_, c.lines, c.number, kind_.prefix, date);
    // Takes along the lines the operator has already entered, so the old and the new lines end up
    // under one number.
    renumber(docNo, number);
  }
  for (const ScratchLine& s : lines) {
    const qint64 id = insertLine(number, s.line, op());
    // Reads the cells from the scratch tables, which is why these are cleared only after the loop.
    writeCells(id, number, s.line.goodsSn, cellsOfScratch(s.id), op());
  }
  clearTempLines(db_, op());
  tx.commit();
  return number;
}

void DocumentStore::moveScratchToPending(qint64 headerId, bool receivedAtOnce) {
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  // Refuses an audited or deleted header before the scratch list is read, so the picked goods are
  // kept for another try.
  const PendingHeader h = pendingHeader(headerId);
  const std::vector<ScratchLine> lines = readScratch(db_, kind_, receivedAtOnce);
  for (const ScratchLine& s : lines) {
    const qint64 id = insertLine(h.docNo, s.line, op());
    writeCells(id, h.docNo, s.line.goodsSn, cellsOfScratch(s.id), op());
  }
  // A document not yet received in part stays wholly unreceived.
  db::Statement open = ownLines(h, QStringLiteral("select count(*)"));
  open.add(QStringLiteral(" and %1=0").arg(c.received));
  // Example: the document's lines all have 0 received and a picked line arrives with 5 received
  // out of 5. The lines at 0 are found, and the received quantity of all its lines is set to 0.
  // The first half of the condition matters: for a kind without a received column the statement
  // built above has no column name and must not run.
  if (!c.received.isEmpty() && db_.scalar(open).toInt() > 0) {
    db::Statement all{QStringLiteral("update %1 set %2=0 where %3=?").arg(c.lines, c.received, c.number), {h.docNo}};
    if (h.shared) all.add(QStringLiteral(" and a_name=?"), {h.operatorName});
    db_.exec(all);
  }
  clearTempLines(db_, op());
  // With nothing picked the header keeps its amounts. Otherwise they are summed only now, with all
  // new lines in place.
  if (!lines.empty()) updateHeaderAmounts(headerId);
  tx.commit();
}

// ---------------------------------------------------------------- import

DocumentStore::Imported DocumentStore::moveCheckedToWorking(const QString& docNo, const QString& date,
                                                            bool receivedAtOnce) {
  CheckedImport how;
  how.receivedAtOnce = receivedAtOnce;
  return moveCheckedToWorking(docNo, date, how);
}

DocumentStore::Imported DocumentStore::moveCheckedToWorking(const QString& docNo, const QString& date,
                                                            const CheckedImport& how) {
  const bool receivedAtOnce = how.receivedAtOnce;
  const Cols c(kind_);
  db::ScopedTransaction tx(db_);
  // The barcode's own cell, read inside the write: a barcode deleted or
  // moved to another product since the check imports nothing.
  const db::ResultSet rows = db_.query(
      QStringLiteral("select t.g_sn, t.ts_dj, t.ts_sl, t.ts_zje, t.t_ph, b.color_sn, b.cm_sn "
                     "from qmx_tempspxf t join qmx_tm b on b.id=(select min(m.id) from qmx_tm m "
                     "where m.tm_tm=t.t_ph and m.g_sn=t.g_sn) "
                     "where t.a_name=? and t.%1=? and t.g_sn<>'' order by t.id")
          .arg(db::checkedName(how.flagColumn)),
      {op(), how.importable});
  // The query takes the lowest id among equal barcodes of the goods, so a scratch line gives at
  // most one document line. The count can be lower than the number of checked lines, when a
  // barcode no longer belongs to its goods.
  Imported out{docNo, 0};
  // With nothing to import the number stays, even if it is taken.
  if (rows.size() > 0 && docNoTaken(db_, c.lines, c.number, docNo))
    out.docNo = newDocNoForDate(db_, c.lines, c.number, kind_.prefix, date);
  for (int i = 0; i < rows.size(); ++i) {
    LineInput line;
    line.goodsSn = rows.text(i, kGoods);
    LineAmounts& a = line.amounts;
    a.price = rows.value(i, "ts_dj").toDouble();
    a.qty = rows.value(i, "ts_sl").toDouble();
    // An import brings neither discount nor tax: the taxed price equals the price, and the amount
    // equals the total as read from the scratch line.
    a.discount = 1;
    a.taxedPrice = a.price;
    a.amount = a.total = rows.value(i, "ts_zje").toDouble();
    line.received = receivedAtOnce ? a.qty : 0;
    // Called inside the transaction, so the extra columns are read from the same state of the data
    // as the lines.
    if (how.extra) line.extra = how.extra(db_, line.goodsSn);
    const qint64 id = insertLine(out.docNo, line, op());
    db_.exec(QStringLiteral("update %1 set t_ph=? where id=?").arg(c.lines), {rows.text(i, "t_ph"), id});
    // A barcode stands for one colour and size, so the line gets a single cell with its whole
    // quantity, and line and cells agree from the start.
    writeCells(id, out.docNo, line.goodsSn, {{rows.text(i, kColor), rows.text(i, kSize), a.qty}}, op());
    ++out.lines;
  }
  clearTempLines(db_, op());
  tx.commit();
  return out;
}

// ---------------------------------------------------------------- audit

bool DocumentStore::hasLines(const QString& docNo) const {
  // Counts the lines of any operator, unlike workingLineCount, because the person who audits need
  // not be the one who entered the document.
  const documents::Lines& l = kind_.lines;
  return db_.scalar(QStringLiteral("select count(*) from %1 where %2=?")
                        .arg(db::checkedName(l.table), db::checkedName(l.number)),
                    {docNo})
             .toInt() > 0;
}

// A document settled by the amount paid (settlement 0) writes off what was
// not paid as its discount and has its lines made to add up to the paid
// amount.
void DocumentStore::settle(const QString& docNo, qint64 headerId, const PostingContext& ctx) {
  const documents::Header& h = kind_.header;
  const BalanceFn balance = balanceFor(kind_.prefix);
  // A kind without a balance function is left wholly alone; its discount is not written either.
  if (!balance) return;
  const db::ResultSet r = db_.query(QStringLiteral("select %1, %2, %3 from %4 where id=?")
                                        .arg(db::checkedName(h.settle), db::checkedName(h.payable),
                                             db::checkedName(h.paid), db::checkedName(h.table)),
                                    {headerId});
  if (r.size() == 0 || db::valueText(r.rows[0][0]) != QLatin1String("0")) return;
  // With payable 1000 and paid 950 the discount becomes 50, and the balance function gets both
  // figures to bring the lines to 950.
  const double payable = r.rows[0][1].toDouble(), paid = r.rows[0][2].toDouble();
  if (!h.discount.isEmpty()) db::updateRow(db_, h.table, {{h.discount, payable - paid}}, QStringLiteral("id"), headerId);
  // Equal amounts leave nothing to spread over the lines, unless the context asks for balancing
  // from the lines in any case.
  if (payable != paid || ctx.balanceFromLines) balance(db_, docNo, payable, paid, ctx);
}

// Audits one document and returns true if this call posted it. The number is first cleared of
// other operators' drafts, then the header is chosen, further pending copies are removed, and
// auditHeader does the rest. False means that there was nothing to do, for example because another
// workstation was faster; a strict call gets an exception for an audited or missing document
// instead.
bool DocumentStore::audit(const AuditCall& call, const PostingContext& ctx) {
  const PostingFn post = auditFor(kind_.prefix);
  if (!post) throw std::logic_error("no audit posting for " + kind_.prefix.toStdString());
  const documents::Header& h = kind_.header;
  const QString table = db::checkedName(h.table), number = db::checkedName(h.number),
                status = db::checkedName(h.status);
  const bool withLines = !kind_.lines.table.isEmpty();
  // The two ids lead to different paths, and giving both is a mistake of the calling code.
  if (call.headerId != 0 && call.insertedHeaderId != 0)
    throw std::logic_error("an audit names either its header or its inserted header");
  db::ScopedTransaction tx(db_);
  QString docNo = call.docNo;
  // Without a name the auditing operator counts as the owner, whose pending document keeps the
  // number in the merge below. A header id overrides this with the operator stored on the header.
  QString owner = call.ownerName.isEmpty() ? ctx.operatorName : call.ownerName;
  const QString headerSql = QStringLiteral("select %1, %2, %3 from %4 where id=?")
                                .arg(number, status, db::checkedName(h.operatorName), table);
  if (call.headerId != 0) {
    const db::ResultSet r = db_.query(headerSql, {call.headerId});
    if (r.size() == 0) throw UserError(QStringLiteral("该单据已不存在，请刷新后重试！"));
    docNo = r.text(0, h.number);
    owner = r.text(0, h.operatorName);
  }
  if (call.insertedHeaderId != 0) {
    // Nothing else can hold the number: no copies to look for or remove.
    if (call.prepare) call.prepare(db_, docNo, call.insertedHeaderId);
    auditHeader(docNo, call.insertedHeaderId, ctx, post);
    tx.commit();
    return true;
  }
  if (!call.strict && withLines && !hasLines(docNo)) return false;
  // Has to come before the status queries below, because it may delete headers or move them to
  // other numbers.
  if (kind_.sharesNumbers) mergeDraftDocNumbers(db_, docNo, kind_.prefix, owner);
  if (call.headerId != 0) {
    // The repair may have found this header a stale copy of an audited one.
    const db::ResultSet now = db_.query(headerSql, {call.headerId});
    // The merge may also have given this header a fresh number. Going on would post the old number
    // with the wrong header, so the call stops. The commit before the return keeps what the merge
    // has put in order.
    if (now.size() == 0 || now.value(0, h.status).toInt() != 0 || now.text(0, h.number) != docNo) {
      tx.commit();
      return false;
    }
  }
  // A till audits a sale at every customer: the bracket's statements are
  // parsed once per connection.
  const bool audited =
      db::Prepared(db_, QStringLiteral("select count(*) from %1 where %2=? and %3=1").arg(table, number, status))
          .scalar({docNo})
          .toInt() > 0;
  const db::ResultSet pending =
      db::Prepared(db_, QStringLiteral("select id, %4 from %1 where %2=? and coalesce(%3,0)=0 order by id")
                            .arg(table, number, status, db::checkedName(h.operatorName)))
          .query({docNo});
  // A strict caller names a document that must exist, so an empty result is an error here, before
  // the quieter handling further down.
  if (call.strict && pending.empty())
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或已审核，不能审核！"));
  if (audited) {
    if (call.strict) throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("已审核，不能重复审核！"));
    // Audited meanwhile (another workstation): not posted twice, its stray
    // pending copies still go.
    db_.exec(QStringLiteral("delete from %1 where %2=? and coalesce(%3,0)=0").arg(table, number, status), {docNo});
    tx.commit();
    return false;
  }
  if (pending.empty()) {
    if (call.quietWhenUnsaved) return false;
    throw UserError(QStringLiteral("单据") + docNo + QStringLiteral("不存在或已审核，不能审核！"));
  }
  // The document audited: the given header, else the owner's pending one,
  // else the first.
  qint64 id = call.headerId != 0 ? call.headerId : pending.value(0, "id").toLongLong();
  // Several pending headers can remain under the number, since the merge leaves the keeper's own
  // duplicates in place. The lowest id is the default, and the owner's first one replaces it.
  if (call.headerId == 0)
    for (int i = 0; i < pending.size(); ++i)
      if (pending.text(i, h.operatorName) == owner) {
        id = pending.value(i, "id").toLongLong();
        break;
      }
  // Runs while the header is still pending and before the checks, so that what it changes is
  // included in the checks, the settlement and the posting.
  if (call.prepare) call.prepare(db_, docNo, id);
  // Stray pending copies of the same number go with the audit.
  if (withLines)
    db::Prepared(db_,
                 QStringLiteral("delete from %1 where %2=? and coalesce(%3,0)=0 and id<>?").arg(table, number, status))
        .exec({docNo, id});
  auditHeader(docNo, id, ctx, post);
  tx.commit();
  return true;
}

// The audit of the one pending header left: the kind's checks, the mark,
// the settlement and the posting.
void DocumentStore::auditHeader(const QString& docNo, qint64 id, const PostingContext& ctx, const PostingFn& post) {
  const documents::Header& h = kind_.header;
  // The checks come before the mark and refuse by throwing, which undoes the audit as a whole. The
  // order after that matters as well: settle may change the discount and the lines, and the
  // posting has to work with the settled figures.
  for (const PostingFn& check : checksFor(kind_.prefix)) check(db_, docNo, ctx);
  db::Row mark{{h.status, 1}};
  if (!h.checker.isEmpty()) mark.push_back({h.checker, ctx.operatorName});
  if (!h.checkDate.isEmpty()) mark.push_back({h.checkDate, ctx.date});
  db::updateRow(db_, h.table, mark, QStringLiteral("id"), id);
  settle(docNo, id, ctx);
  post(db_, docNo, ctx);
}

// Names no header and no owner, so the current operator's pending document under the number is
// preferred.
bool DocumentStore::audit(const QString& docNo, const PostingContext& ctx) {
  AuditCall call;
  call.docNo = docNo;
  return audit(call, ctx);
}

// Goes by header id, which fixes the document even when several headers share a number.
bool DocumentStore::auditPrepared(qint64 headerId, const PostingContext& ctx, const PrepareAudit& prepare) {
  AuditCall call;
  call.headerId = headerId;
  call.prepare = prepare;
  return audit(call, ctx);
}

// Leaves the whole audit to the frame, including any transaction; only the test for lines is made
// here. True means that the frame returned without an exception.
bool DocumentStore::audit(const QString& docNo, const PostingContext& ctx, const FrameCall& frame) {
  if (!hasLines(docNo)) return false;
  frame(db_, kind_, docNo, ctx);
  return true;
}

bool DocumentStore::cancel(const QString& docNo, const PostingContext& ctx, const CancelOptions& options) {
  return cancelAudit(db_, kind_, docNo, ctx, options);
}

}  // namespace posting
