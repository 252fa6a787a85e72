#pragma once
// Documents written through the real document store, as an entry window
// writes them: each line with its colour x size cells under a provisional
// number, then the save, which takes the number inside its write.
#include <functional>
#include <vector>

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
};

// Writes the document's lines and saves it; returns the number it was
// saved under. The operator is state::curOperatorName's.
inline QString writeThroughStore(db::Database& db, const Document& d) {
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
