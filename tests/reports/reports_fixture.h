/*
 * Fixes the clock and logs an operator in for each test, then offers helpers that write goods,
 * partners, warehouses and ledger rows with plain SQL instead of posting documents. The ledger
 * helper copies names out of the master tables as they stand at that moment, so goods, partner and
 * warehouse have to be inserted before the rows that refer to them. Teardown undoes the clock and
 * the settings before the base class takes down its own part.
 */
#pragma once
#include <QDateTime>

#include "core/state/settings.h"
#include "tests/support/fixedclock.h"
#include "tests/support/screentest.h"

// A shop on 2021-05-20 whose goods ledger is written row by row the way
// the postings leave it: returns negative, profit = amount - cost.
class ReportsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    clock = std::make_unique<testsupport::ScopedFixedClock>(QDateTime(QDate(2021, 5, 20), QTime(10, 0)));
    loginAs("小王", "100001", "100001");
  }
  void TearDown() override {
    clock.reset();
    // Tests switch rights and options in the global settings; without the reset they would carry
    // over into the next test.
    settings::resetDefaults();
    ScreenTest::TearDown();
  }

  struct Goods {
    QString sn, name, classSn, supplier;
    double stock = 0;
    QString spec = {};
  };
  void goods(const Goods& g) {
    db().exec("INSERT INTO qmx_goods (g_sn, g_name, g_jm, gc_sn, ghs_sn, g_kc, g_jy, gg_name, dw_name) "
              "VALUES (?,?,?,?,?,?,0,?,'件')",
              {g.sn, g.name, g.sn, g.classSn, g.supplier, g.stock, g.spec});
  }
  void goodsClass(const QString& sn, const QString& name) {
    // The next free key, 1 on an empty table because coalesce turns the null maximum into 0.
    const int key = db().scalar("SELECT coalesce(max(gc_key),0)+1 FROM qmx_goodsclass").toInt();
    db().exec("INSERT INTO qmx_goodsclass (gc_sn, gc_name, gc_key, gc_pid) VALUES (?,?,?,1)", {sn, name, key});
  }
  void supplier(const QString& sn, const QString& name) {
    db().exec("INSERT INTO qmx_ghsxx (ghs_sn, ghs_name, ghs_jm, ghs_forbid) VALUES (?,?,?,0)", {sn, name, sn});
  }
  void customer(const QString& sn, const QString& name, const QString& type = {}, const QString& area = {}) {
    db().exec("INSERT INTO qmx_khxx (kh_sn, kh_name, kh_jm, kt_name, z_name, kh_forbid) VALUES (?,?,?,?,?,0)",
              {sn, name, sn, type, area});
  }
  void warehouse(const QString& sn, const QString& name, const QString& operators) {
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_asn) VALUES (?,?,?)", {sn, name, operators});
  }

  // Quantity, amount and cost are signed totals of the line, negative on a return; cost is not per
  // piece.
  struct Row {
    const char* kind;
    QString docNo, date, goods;
    double qty, amount, cost;
    QString partner = "100001";
    QString warehouse = "100001";
  };
  // The first letter of the kind decides where the partner's name is looked up: x takes a
  // customer, anything else a supplier. Either one is stored in ghs_sn and ghs_name.
  void ledger(const Row& r) {
    const QString name = db().query("SELECT g_name FROM qmx_goods WHERE g_sn=?", {r.goods}).text(0, "g_name");
    const QString partnerName =
        QLatin1String(r.kind).startsWith('x')
            ? db().query("SELECT kh_name FROM qmx_khxx WHERE kh_sn=?", {r.partner}).text(0, "kh_name")
            : db().query("SELECT ghs_name FROM qmx_ghsxx WHERE ghs_sn=?", {r.partner}).text(0, "ghs_name");
    const QString warehouseName =
        db().query("SELECT ck_name FROM qmx_ckxx WHERE ck_sn=?", {r.warehouse}).text(0, "ck_name");
    // Unit figures are derived from the totals, with 0 for a zero quantity. A sale of 5 for 100 at
    // cost 40 gets price 20, unit cost 8 and profit 60; a return of -2 for -40 still has the
    // positive price 20.
    db().exec("INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, g_jm, dw_name, gl_dj, gl_sl, gl_je, "
              "gl_tax, gl_taxdj, gl_taxje, gl_zje, gl_cbj, gl_zcb, gl_lr, ck_sn, ck_name, ghs_sn, ghs_name, u_name, "
              "a_name) VALUES (?,?,?,?,?,?,'件',?,?,?,0,?,0,?,?,?,?,?,?,?,?,'业务员','小王')",
              {QString::fromLatin1(r.kind), r.docNo, r.date, r.goods, name, r.goods,
               r.qty != 0 ? r.amount / r.qty : 0.0, r.qty, r.amount, r.qty != 0 ? r.amount / r.qty : 0.0, r.amount,
               r.qty != 0 ? r.cost / r.qty : 0.0, r.cost, r.amount - r.cost, r.warehouse, warehouseName, r.partner,
               partnerName});
  }

  std::unique_ptr<testsupport::ScopedFixedClock> clock;
};
