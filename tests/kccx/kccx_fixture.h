#pragma once
#include <map>

#include "tests/posting/ledger_fixture.h"
#include "tests/support/crash.h"

// Two warehouses, goods written straight into the tables, and ledger rows
// whose value is their quantity at their price, as the recompute reads them.
class StockRepairTest : public LedgerTest {
 protected:
  static constexpr auto kA = "100001";
  static constexpr auto kB = "100002";
  static constexpr auto kRed = "100002";
  static constexpr auto kM = "100008";
  static constexpr auto kL = "100007";

  void SetUp() override {
    LedgerTest::SetUp();
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_jm, ck_asn) VALUES (?, '二号仓库', 'EHCK', '')", {kB});
  }

  // A stock row with current, book and sold quantities and its cost.
  qint64 stock(const QString& goodsSn, const QString& wh, double current, double book, double cost = 0,
               double sold = 0) {
    return db().scalar("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj, kc_xssl) VALUES (?,?,?,?,?,?) "
                       "RETURNING id",
                       {goodsSn, wh, current, book, cost, sold})
        .toLongLong();
  }
  void cell(const QString& goodsSn, const QString& wh, const QString& colour, const QString& size, double qty) {
    db().exec("INSERT INTO qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) VALUES (?,?,?,?,?)",
              {goodsSn, wh, colour, size, qty});
  }
  // A ledger row with its running columns as given (the balance a posting
  // left), its amount quantity x price.
  qint64 row(const QString& flag, const QString& goodsSn, const QString& wh, const QString& date, double qty,
             double price, double k = 0, double v = 0, double p = 0, const QString& supplier = {}) {
    return db().scalar(
        "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, g_name, ck_sn, ck_name, gl_sl, gl_dj, gl_je, "
        "gl_zje, gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj, ghs_name) "
        "VALUES (?, 'D1', ?, ?, ?, ?, (SELECT ck_name FROM qmx_ckxx WHERE ck_sn=?), ?, ?, ?, ?, 0, 0, ?, ?, ?, ?) "
        "RETURNING id",
        {flag, date, goodsSn, "衬衫" + goodsSn, wh, wh, qty, price, qty * price, qty * price, k, v, p, supplier})
        .toLongLong();
  }
  double goodsValue(const QString& column, const QString& goodsSn) {
    return number("SELECT " + column + " FROM qmx_goods WHERE g_sn=?", {goodsSn});
  }
  double stockValue(const QString& column, const QString& goodsSn, const QString& wh) {
    return number("SELECT " + column + " FROM qmx_kcsp WHERE g_sn=? AND ck_sn=?", {goodsSn, wh});
  }

  // Per goods and warehouse, its ledger rows (in id order, the id left out:
  // on the server a rolled-back insert used up its id) and stock rows as
  // text: a repair that commits pair by pair leaves each pair whole.
  using Pairs = std::map<QString, QStringList>;
  Pairs pairs(db::Database& d) {
    Pairs out;
    for (const auto& r : d.query("SELECT g_sn, ck_sn, gl_flag, gl_sl, gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj "
                                 "FROM qmx_goodslist ORDER BY id")
                             .rows) {
      QStringList cells;
      for (qsizetype i = 2; i < r.size(); ++i) cells << r[i].toString();
      out[r[0].toString() + "|" + r[1].toString()] << cells.join('|');
    }
    // kc_xssl is set for every warehouse in a step of its own.
    for (const auto& r : d.query("SELECT g_sn, ck_sn, kc_sl, kc_zsl, kc_cbj FROM qmx_kcsp ORDER BY id").rows)
      out[r[0].toString() + "|" + r[1].toString()]
          << QStringLiteral("stock %1|%2|%3").arg(r[2].toString(), r[3].toString(), r[4].toString());
    return out;
  }
  // The same rows in every table; a difference names the table and its rows.
  static void expectSameTables(const crash::Snapshot& now, const crash::Snapshot& expected, const QString& what) {
    for (const auto& [table, rows] : expected) {
      const auto it = now.find(table);
      const QStringList got = it == now.end() ? QStringList() : it->second;
      EXPECT_TRUE(got == rows) << what.toStdString() << ": " << table.toStdString() << "\n  now:  "
                               << got.join("\n        ").toStdString() << "\n  want: "
                               << rows.join("\n        ").toStdString();
    }
  }

  // Every pair as in one of the states.
  void expectWholePairs(const Pairs& now, const std::vector<Pairs>& states, const crash::Run& run) {
    for (const auto& [key, rows] : now) {
      bool whole = false;
      for (const Pairs& s : states) {
        const auto it = s.find(key);
        if (it != s.end() && it->second == rows) whole = true;
      }
      EXPECT_TRUE(whole) << "pair " << key.toStdString() << " half repaired, run " << run.number << " "
                         << run.failedStatement.toStdString();
    }
  }
};
