#pragma once
#include <memory>
#include <tuple>
#include <vector>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/windowing.h"
#include "sales/spck.h"
#include "tests/posting/stockout_fixture.h"

// The stock-out window over an audited sale XS2603060001 with nothing
// delivered (G1 5: red M 3, red L 2; G2 1: red M, none in stock) and the
// barcodes of its cells, activated by the administrator.
class Spck : public StockOutTest {
 protected:
  void SetUp() override {
    StockOutTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    settings::csSpck = "1";
    settings::csShdj = "0";
    shirt("G2");  // none in stock
    // Sold and audited, nothing delivered: G1 5 (red M 3, red L 2), G2 1 (red M).
    SaleLine p{"G1", 5, 100, 5, {{"01", "M", 3}, {"01", "L", 2}}};
    SaleLine q{"G2", 1, 100, 1, {{"01", "M", 1}}};
    undeliveredSale("XS2603060001", {p, q});
    for (const auto& [goods, tm, colour, size] : std::vector<std::tuple<QString, QString, QString, QString>>{
             {"G1", "RM", "01", "M"}, {"G1", "BM", "02", "M"}, {"G2", "QM", "01", "M"}})
      db().exec("INSERT INTO qmx_tm (g_sn, cm_sn, color_sn, tm_tm) VALUES (?, ?, ?, ?)", {goods, size, colour, tm});
    windowing::setModalRunner([](QWidget&) {});
    form = std::make_unique<TF_Spck>();
    form->FormActivate();
  }
  void TearDown() override {
    form.reset();
    windowing::setModalRunner(nullptr);
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    StockOutTest::TearDown();
  }
  QString scan(const QString& code) {
    messages->clear();
    form->tSptmKeyDown(code);
    return messages->texts().isEmpty() ? QString() : messages->texts().last();
  }
  void save() {
    messages->clear();
    messages->answer(msg::Answer::Yes);
    form->btnOKClick();
  }
  std::unique_ptr<TF_Spck> form;
};
