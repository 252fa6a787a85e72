#pragma once
#include <vector>

#include "core/state/state.h"
#include "posting/store/documentstore.h"
#include "posting/kinds/split_posting.h"
#include "stock/rules/cfkb_rules.h"
#include "tests/stock/transfer_fixture.h"

// The transfer's shop (warehouses A and B, goods received into A and
// audited), and splits and bundles entered through the document store as
// their window enters them.
class CfkbTest : public TransferTest {
 protected:
  static constexpr auto kDate = "2026-03-05";

  struct PLine {
    QString goods;
    double qty, price;
    QString warehouse;
    QString size = kM;
  };

  void SetUp() override {
    TransferTest::SetUp();
    ctx.operatorName = "小王";
  }

  // Working lines of the operator under the number, one red cell each.
  void lines(const QString& prefix, const QString& docNo, const std::vector<PLine>& ls) {
    auto store = posting::DocumentStore::forPrefix(db(), prefix);
    for (const PLine& l : ls) {
      posting::LineInput in;
      in.goodsSn = l.goods;
      in.amounts.price = in.amounts.taxedPrice = l.price;
      in.amounts.qty = l.qty;
      in.amounts.amount = in.amounts.total = l.qty * l.price;
      in.cells = {{kRed, l.size, l.qty}};
      in.extra = {{"ck_sn", l.warehouse}};
      store.addLine(docNo, kDate, in);
    }
  }

  stock::CfkbSave header(const QString& prefix, const QString& docNo, const QString& goods, double qty, double cost,
                         const QString& warehouse = kA) {
    stock::CfkbSave s;
    s.prefix = prefix;
    s.mayEnter = true;
    s.proposedNo = docNo;
    s.date = kDate;
    s.handlerSn = "200001";
    s.warehouseSn = warehouse;
    s.goodsSn = goods;
    s.colorSn = kRed;
    s.sizeSn = kM;
    s.qty = qty;
    s.cost = cost;
    s.currentStock = 1e9;
    s.note = "备注";
    return s;
  }

  double gKc(const QString& goods) { return number("SELECT g_kc FROM qmx_goods WHERE g_sn=?", {goods}); }
  double cellsOf(const QString& goods) {
    return number("SELECT coalesce(sum(t_sl),0) FROM qmx_tkc WHERE g_sn=?", {goods});
  }
};
