// A bound operator's stock query lists and warehouse list hold only the
// warehouses whose operator list names him as a whole item.
#include <QComboBox>
#include <functional>
#include <gtest/gtest.h>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "stock/bsby/bsby_queries.h"
#include "stock/rules/stocktake_queries.h"
#include "stock/rules/transfer_rules.h"
#include "stock/warehouses.h"
#include "tests/stock/stocktake_fixture.h"

namespace {

// Checks that the transfer, loss and stocktake lists and the warehouse picker show a bound
// operator only the warehouses that name him. One audited document of each kind is set up, then
// the operator list of the warehouses is rewritten case by case and every list is run again. The
// queries take the operator from their filter, while the picker relies on the global settings and
// state, so both have to be set.
class WarehouseBinding : public StockControlTest {
 protected:
  // Each document has one line with one cell, so every list below holds exactly one row when its
  // warehouse is visible and none otherwise.
  void SetUp() override {
    StockControlTest::SetUp();
    transfer("DB2603050001", {{"P", 2, 10, {{kRed, kM, 2}}}});
    ASSERT_TRUE(checkDj("DB2603050001"));
    correction("BS2603060001", {{"P", 1, 10, {{kRed, kM, 1}}}});
    auditAny("BS2603060001");
    stocktake("PD2603060001", {{"P", {{kRed, kL, 3}}}});
    auditAny("PD2603060001");
  }
  // The role, operator and settings are globals that outlive the test and would bind the operator
  // in later ones.
  void TearDown() override {
    state::curRoleSn.clear();
    state::curOperatorSn.clear();
    settings::resetDefaults();
    StockControlTest::TearDown();
  }
};

TEST_F(WarehouseBinding, ABoundOperatorsListsHoldOnlyWarehousesNamingHimAsAWholeItem) {
  stock::QueryFilter f;
  f.from = "2026-03-01";
  f.to = "2026-03-31";
  f.boundOperatorSn = "10";
  using M = stock::QueryMode;
  const std::vector<std::pair<const char*, std::function<db::Statement()>>> lists = {
      {"transfer documents", [&] { return stock::transferQuery(M::Documents, f); }},
      {"transfer summary", [&] { return stock::transferQuery(M::Summary, f); }},
      {"transfer details", [&] { return stock::transferQuery(M::Details, f); }},
      {"transfer cells", [&] { return stock::transferQuery(M::Cells, f); }},
      {"transfers of goods", [&] { return stock::transfersOfGoods("P", f); }},
      {"loss documents", [&] { return stock::lossQuery("BS", M::Documents, {f}); }},
      {"loss summary", [&] { return stock::lossQuery("BS", M::Summary, {f}); }},
      {"loss details", [&] { return stock::lossQuery("BS", M::Details, {f}); }},
      {"loss cells", [&] { return stock::lossQuery("BS", M::Cells, {f}); }},
      {"losses of goods", [&] { return stock::lossesOfGoods("BS", "P", {f}); }},
      {"stocktake documents", [&] { return stock::stocktakeQuery(M::Documents, f); }},
      {"stocktake details", [&] { return stock::stocktakeQuery(M::Details, f); }},
      {"stocktake cells", [&] { return stock::stocktakeQuery(M::Cells, f); }},
  };
  settings::csCgyh = "1";
  state::curRoleSn = "200001";
  state::curOperatorSn = "10";
  struct Case {
    const char* list;
    bool listed;
  };
  // "110" contains 10 without being that item, and "1,0" gives 10 only if the comma is ignored. A
  // trailing comma does no harm, and an empty list names nobody.
  for (const Case& c : {Case{"110", false}, Case{"110,10", true}, Case{"10,", true}, Case{"1,0", false},
                        Case{"", false}}) {
    SCOPED_TRACE(c.list);
    db().exec("UPDATE qmx_ckxx SET ck_asn=?", {QString::fromLatin1(c.list)});
    for (const auto& [name, statement] : lists) EXPECT_EQ(db().query(statement()).size(), c.listed ? 1 : 0) << name;
    QComboBox combo;
    stock::fillStockWarehouses(&combo, "所有仓库");
    // The update has no condition, so both warehouses appear or neither does. The entry for all
    // warehouses is left out in either case.
    EXPECT_EQ(combo.count(), c.listed ? 2 : 0);
    EXPECT_EQ(combo.findText("所有仓库"), -1);
  }
}

}  // namespace
