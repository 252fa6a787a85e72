#pragma once
// Documents written through the real document store, as an entry window
// writes them: each line with its colour x size cells under a provisional
// number, then the save, which takes the number inside its write.
#include <functional>
#include <optional>
#include <vector>

#include "core/documents/documents.h"
#include "core/state/state.h"
#include "posting/store/documentstore.h"

namespace storebuilt {

struct Line {
  QString goods;
  double qty = 0, price = 0;
  std::vector<posting::CellQty> cells;
  db::Row extra{};  // further line columns by the kind's own names
  double received = -1;  // the received (issued) quantity; -1: the line's
};

struct Document {
  QString prefix;
  QString proposedNo;
  QString date;
  QString partnerSn;
  QString warehouseSn;
  QString handlerSn;
  db::Row fields{};  // further header columns by the kind's own names
  std::vector<Line> lines{};
  // Later steps of the save, inside its write (a split's own cell).
  std::vector<std::function<void(db::Database&, const QString& docNo)>> after{};
  // Who enters it; empty: state::curOperatorName as it stands.
  QString operatorName{};
};

// The stores write under the current operator's name: the entering one's
// while it lasts.
struct Entering {
  QString kept = state::curOperatorName;
  explicit Entering(const QString& name) {
    if (!name.isEmpty()) state::curOperatorName = name;
  }
  ~Entering() { state::curOperatorName = kept; }
  Entering(const Entering&) = delete;
  Entering& operator=(const Entering&) = delete;
};

// A document of the kind from the shop's first partner, warehouse and
// handler (100001), where the kind's header has them.
inline Document documentOf(const documents::TDocKind& k, const QString& proposedNo, const QString& date) {
  Document d;
  d.prefix = k.prefix;
  d.proposedNo = proposedNo;
  d.date = date;
  if (!k.header.partner.isEmpty()) d.partnerSn = QStringLiteral("100001");
  if (!k.header.warehouse.isEmpty()) d.warehouseSn = QStringLiteral("100001");
  d.handlerSn = QStringLiteral("100001");
  return d;
}

// The money header as a form collects it, written under the kind's own
// columns; payable, paid and invoiced negated for a kind that stores them
// so (a return). What is unset, or a column the kind lacks, is not written.
struct Money {
  std::optional<double> payable{}, paid{}, invoiced{};
  std::optional<double> paidBack{}, discount{}, freight{}, packing{};
  std::optional<int> settle{}, owing{}, tillMark{};
  std::optional<QString> account{}, note{}, invoiceNumber{}, feePayer{}, partnerNumber{};
};

inline void putMoney(Document& d, const documents::TDocKind& k, const Money& m) {
  const documents::Header& h = k.header;
  const auto put = [&d](const QString& column, const auto& value) {
    if (!column.isEmpty() && value) d.fields.push_back({column, *value});
  };
  const auto signedPut = [&](const QString& column, const std::optional<double>& value) {
    if (value) put(column, std::optional<double>(h.amountSign * *value));
  };
  signedPut(h.payable, m.payable);
  signedPut(h.paid, m.paid);
  signedPut(h.invoiceAmount, m.invoiced);
  put(h.paidBack, m.paidBack);
  put(h.discount, m.discount);
  put(h.freight, m.freight);
  put(h.packing, m.packing);
  put(h.settle, m.settle);
  put(h.owing, m.owing);
  put(h.tillMark, m.tillMark);
  put(h.account, m.account);
  put(h.note, m.note);
  put(h.invoiceNumber, m.invoiceNumber);
  put(h.feePayer, m.feePayer);
  put(h.partnerNumber, m.partnerNumber);
}

// A kind without prices keeps the sum of its line quantities in its header.
inline void putQuantityTotal(Document& d, const documents::TDocKind& k) {
  if (k.header.quantityTotal.isEmpty()) return;
  double total = 0;
  for (const Line& l : d.lines) total += l.qty;
  d.fields.push_back({k.header.quantityTotal, total});
}

// True when the store takes the lines as they stand under the number: no
// quantity below 0, no placeholder goods, every cell filled, and the number
// held by no header or line of the kind yet.
inline bool storeTakes(db::Database& db, const documents::TDocKind& k, const QString& docNo,
                       const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    if (l.qty < 0 || l.goods == documents::kPlaceholderGoods) return false;
    for (const posting::CellQty& c : l.cells)
      if (c.qty <= 0) return false;
  }
  const auto holds = [&](const QString& table, const QString& column) {
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=?").arg(table, column), {docNo}).toInt() > 0;
  };
  return !holds(k.header.table, k.header.number) && !holds(k.lines.table, k.lines.number);
}

// Writes the document's lines and saves it; returns the number it was
// saved under.
inline QString writeThroughStore(db::Database& db, const Document& d) {
  const Entering entering(d.operatorName);
  posting::DocumentStore store = posting::DocumentStore::forPrefix(db, d.prefix);
  QString docNo = d.proposedNo;
  for (const Line& l : d.lines) {
    posting::LineInput in;
    in.goodsSn = l.goods;
    in.amounts.price = in.amounts.taxedPrice = l.price;
    in.amounts.qty = l.qty;
    in.amounts.amount = in.amounts.total = l.qty * l.price;
    in.received = l.received < 0 ? l.qty : l.received;
    in.cells = l.cells;
    in.extra = l.extra;
    docNo = store.addLine(docNo, d.date, in).docNo;
  }
  posting::SaveInput save;
  save.proposedNo = docNo;
  save.date = d.date;
  save.partnerText = d.partnerSn;
  save.partnerSn = d.partnerSn;
  save.handlerSn = d.handlerSn;
  save.warehouseSn = d.warehouseSn;
  save.fields = d.fields;
  save.after = d.after;
  return store.save(save);
}

}  // namespace storebuilt
