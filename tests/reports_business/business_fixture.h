#pragma once
// A shop's month of business posted through the real store and audits, on
// the kinds fixture's shop (10 of G1 at 5 and 3 of G2 at 9 received on
// 2026-03-05): on 2026-03-09 a receipt of 10 G1 at 6 and a return of 4, a
// sale of 10 G1 at 30 and a customer return of 3 (cost 5), a transfer, a
// loss and an overflow, a supplier payment and a customer receipt of 40;
// one receipt left pending. The clock stands on 2026-03-20.
#include <QWidget>

#include "core/state/settings.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "tests/posting/kinds_fixture.h"
#include "tests/support/fixedclock.h"

class BusinessTest : public KindShopTest {
 protected:
  void SetUp() override {
    KindShopTest::SetUp();
    clock = std::make_unique<testsupport::ScopedFixedClock>(QDateTime(QDate(2026, 3, 20), QTime(10, 0)));
    state::curOperatorSn = "100001";
    state::curRoleSn = state::kAdminRole;
    settings::canSeeCost = true;
    settings::canSeeSalePrice = true;
    settings::csHs = "1";
    settings::totalDecimals = "2";
    // Every right for the shop's own role.
    role(state::kAdminRole, QString(60, '1'));

    const auto g1 = [](double qty, double price, std::vector<posting::CellQty> cells) {
      return storebuilt::Line{"G1", qty, price, std::move(cells)};
    };
    post("CJ", {g1(10, 6, {{"01", "M", 5}, {"01", "L", 5}})});
    post("CT", {g1(4, 6, {{"01", "M", 2}, {"01", "L", 2}})});
    post("XS", {withCost("XS", g1(10, 30, {{"01", "M", 5}, {"01", "L", 5}}), 5)});
    post("XT", {withCost("XT", g1(3, 30, {{"01", "M", 3}}), 5)});
    for (const char* prefix : {"DB", "BS", "BY", "FK", "SK"}) post(prefix, {}, true);
    // A pending receipt counts nowhere.
    storebuilt::Document pending = document(kindOf("CJ"), "CJ2603090009");
    pending.lines = {{"G2", 5, 9, {{"01", "M", 5}}}};
    storebuilt::writeThroughStore(db(), pending);

    windowing::setModalRunner([this](QWidget& w) {
      const QString name = QString::fromLatin1(w.metaObject()->className());
      shown << name;
      tagWhenShown << state::openerTag;
      captionWhenShown << w.windowTitle();
      if (activateShown)
        if (auto* form = qobject_cast<BaseDialog*>(&w)) form->activate();
      if (onShown) onShown(w);
    });
  }
  void TearDown() override {
    forms::destroyAll();
    windowing::setModalRunner(nullptr);
    settings::resetDefaults();
    clock.reset();
    KindShopTest::TearDown();
  }

  void role(const QString& sn, const QString& rights) {
    db().exec("DELETE FROM qmx_role WHERE r_sn=?", {sn});
    db().exec("INSERT INTO qmx_role (r_sn,r_name,cggl,xsgl,kcgl,wlzk,tjgl,rcgl,qtcz) VALUES (?,?,?,?,?,?,?,?,?)",
              {sn, "角色" + sn, rights, rights, rights, rights, rights, rights, rights});
  }

  // The kind's document of 2026-03-09 with these lines (the kind's own
  // ones when asked), its money settled in full, saved and audited.
  QString post(const QString& prefix, std::vector<storebuilt::Line> lines, bool kindsOwn = false) {
    const documents::TDocKind& k = kindOf(prefix);
    storebuilt::Document d = document(k, prefix + "2603090001");
    if (!kindsOwn) {
      d.lines = std::move(lines);
      double total = 0;
      for (const storebuilt::Line& l : d.lines) total += l.qty * l.price;
      for (auto& [column, value] : d.fields)
        if (column == k.header.payable || column == k.header.paid) value = k.header.amountSign * total;
    }
    const QString no = storebuilt::writeThroughStore(db(), d);
    posting::auditDocument(db(), k, no, ctx);
    return no;
  }
  static storebuilt::Line withCost(const QString& prefix, storebuilt::Line l, double cost) {
    const documents::TDocKind& k = kindOf(prefix);
    l.extra = {{k.lines.cost, cost}, {k.lines.costTotal, cost * l.qty}};
    if (prefix == QLatin1String("XS")) l.extra.push_back({"ls_cbj2", cost});
    return l;
  }

  std::unique_ptr<testsupport::ScopedFixedClock> clock;
  QStringList shown, tagWhenShown, captionWhenShown;
  bool activateShown = true;
  std::function<void(QWidget&)> onShown;
};
