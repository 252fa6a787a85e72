#pragma once
#include <QDate>
#include <memory>
#include <tuple>
#include <vector>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "purchasing/cgrk.h"
#include "tests/posting/stockin_fixture.h"
#include "tests/support/ledger_check.h"

// The stock-in window over an open receipt order of 10 G1 (red M 6, red L
// 4) at 5, with the barcodes of red M, red L and blue M, activated by the
// administrator.
class Cgrk : public StockInTest {
 protected:
  void SetUp() override {
    StockInTest::SetUp();
    state::curOperatorName = "小王";
    state::curRoleSn = state::kAdminRole;
    settings::csSprk = "1";
    settings::csShdj = "0";
    // 10 G1 (red M 6, red L 4) at 5, nothing arrived yet.
    openReceipt("CJ2603050001", {{"G1", 10, 5, {{"01", "M", 6}, {"01", "L", 4}}}});
    for (const auto& [tm, colour, size] : std::vector<std::tuple<QString, QString, QString>>{
             {"RM", "01", "M"}, {"RL", "01", "L"}, {"BM", "02", "M"}})
      db().exec("INSERT INTO qmx_tm (g_sn, cm_sn, color_sn, tm_tm) VALUES ('G1', ?, ?, ?)", {size, colour, tm});
    form = std::make_unique<TF_Cgrk>();
    form->FormActivate();
  }
  void TearDown() override {
    form.reset();
    testsupport::expectLedgersAgree(db());
    state::curOperatorName.clear();
    state::curRoleSn.clear();
    settings::resetDefaults();
    StockInTest::TearDown();
  }
  QString scan(const QString& code) {
    messages->clear();
    form->tSptmKeyDown(code);
    return messages->texts().isEmpty() ? QString() : messages->texts().last();
  }
  double current() { return number("SELECT kc_sl FROM qmx_kcsp WHERE g_sn='G1' AND ck_sn='100001'"); }

  std::unique_ptr<TF_Cgrk> form;
};
