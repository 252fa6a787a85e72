#pragma once
// The large shop of the ledger benchmark, for every benchmark that needs a
// shop's year of history: goods in several warehouses with their colour x
// size cells, a year of sales and receipts folded in ledger order so that
// the checker agrees, and a year of cash rows. GARM_BENCH_SCALE scales it.
#include <sqlite3.h>

#include <QByteArray>
#include <QDate>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

#include "core/db/database.h"
#include "core/schema/schema.h"
#include "core/state/builtin.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/cashjournal.h"

namespace ledgershop {

struct Scale {
  int warehouses = 5;
  int goods = 8000;
  int skus = 150000;
  int saleRows = 750000;
  int purchaseRows = 150000;
  int journalRows = 300000;
  int hotRows = 10000;  // of all the sale and purchase rows, on one goods in one warehouse
  // When set, the hot warehouse holds this many SKUs: its history's cells
  // and further colours and sizes of the same goods, one each in turn, and
  // each of its SKUs has a barcode (see skuBarcode). Not scaled here.
  int hotWarehouseSkus = 0;
};

// The barcode of a hot-warehouse SKU when hotWarehouseSkus is set.
inline QByteArray skuBarcode(const QByteArray& goodsSn, const QByteArray& colour, const QByteArray& size) {
  return goodsSn + "-" + colour + "-" + size;
}

inline Scale scaled() {
  Scale s;
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  if (f > 0 && f != 1.0) {
    auto m = [f](int& v) { v = std::max(1, int(v * f)); };
    m(s.goods), m(s.skus), m(s.saleRows), m(s.purchaseRows), m(s.journalRows), m(s.hotRows);
  }
  return s;
}

inline const QString kHotGoods = QStringLiteral("G0000001");
inline const posting::LedgerSettings kSettings{};
inline const QString kHotWarehouse = kBuiltInCode;

// A prepared statement of the raw library, for the generator and the floor.
class Stmt {
 public:
  Stmt(sqlite3* h, const char* sql) : h_(h) {
    if (sqlite3_prepare_v2(h, sql, -1, &s_, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h));
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt& text(int i, const QByteArray& v) {
    sqlite3_bind_text(s_, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& real(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  Stmt& integer(int i, qint64 v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  void run() {
    if (sqlite3_step(s_) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(h_));
    sqlite3_reset(s_);
  }
  sqlite3_stmt* get() { return s_; }

 private:
  sqlite3* h_;
  sqlite3_stmt* s_ = nullptr;
};

// A connection of the raw library beside the program's own, so that the
// generator and the floor need nothing of the database layer's insides.
class RawDb {
 public:
  explicit RawDb(const QString& path) {
    if (sqlite3_open_v2(path.toUtf8().constData(), &h_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + path.toStdString());
    sqlite3_busy_timeout(h_, 5000);
  }
  ~RawDb() { sqlite3_close(h_); }
  void exec(const char* sql) {
    if (sqlite3_exec(h_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h_));
  }
  sqlite3* get() { return h_; }

 private:
  sqlite3* h_ = nullptr;
};

inline QByteArray sn(const char* prefix, int n) { return QByteArray(prefix) + QByteArray::number(n).rightJustified(7, '0'); }

inline QString generate(const QString& path, const Scale& sc) {
  {
    db::Database db;
    db.open(path, true);
    schema::createAllTables(db);
  }
  RawDb raw(path);
  sqlite3* h = raw.get();
  std::mt19937 rnd(20240101);
  raw.exec("BEGIN");
  {
    Stmt wh(h, "INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES (?, ?)");
    for (int w = 2; w <= sc.warehouses; ++w)
      wh.text(1, QByteArray::number(100000 + w)).text(2, "仓库" + QByteArray::number(w)).run();
    Stmt goods(h, "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj) VALUES (?, ?, 5, 0, 5, 0)");
    Stmt stock(h, "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) VALUES (?, ?, 0, 5, 0, 0)");
    for (int g = 1; g <= sc.goods; ++g) {
      goods.text(1, sn("G", g)).text(2, "商品" + QByteArray::number(g)).run();
      for (int w = 1; w <= sc.warehouses; ++w) stock.text(1, sn("G", g)).text(2, QByteArray::number(100000 + w)).run();
    }
    Stmt cell(h, "INSERT INTO qmx_tkc (g_sn, ck_sn, cm_sn, color_sn, t_sl) VALUES (?, ?, ?, ?, 1)");
    for (int k = 0; k < sc.skus; ++k)
      cell.text(1, sn("G", 1 + k % sc.goods))
          .text(2, QByteArray::number(100001 + (k / sc.goods) % sc.warehouses))
          .text(3, QByteArray::number(100001 + (k / sc.goods / sc.warehouses) % 6))
          .text(4, QByteArray::number(100001 + (k / sc.goods / sc.warehouses / 6) % 9))
          .run();
    if (sc.hotWarehouseSkus > 0) {
      // The history gives goods g its j-th colour and size in the hot
      // warehouse where j * warehouses * goods + g - 1 < skus.
      Stmt code(h, "INSERT INTO qmx_tm (g_sn, color_sn, cm_sn, tm_tm) VALUES (?, ?, ?, ?)");
      int made = 0;
      for (int j = 0; j < 54 && made < sc.hotWarehouseSkus; ++j)
        for (int g = 1; g <= sc.goods && made < sc.hotWarehouseSkus; ++g, ++made) {
          const QByteArray goodsSn = sn("G", g), size = QByteArray::number(100001 + j % 6),
                           colour = QByteArray::number(100001 + j / 6);
          if (qint64(j) * sc.warehouses * sc.goods + g - 1 >= sc.skus)
            cell.text(1, goodsSn).text(2, kHotWarehouse.toLatin1()).text(3, size).text(4, colour).run();
          code.text(1, goodsSn).text(2, colour).text(3, size).text(4, skuBarcode(goodsSn, colour, size)).run();
        }
    }

    std::vector<QByteArray> days;
    for (QDate d(2024, 1, 1); d.year() == 2024; d = d.addDays(1)) days.push_back(d.toString("yyyy-MM-dd").toLatin1());
    // The rows are made first and folded in ledger order, so that the shop
    // starts as its postings would have left it and the checker agrees.
    struct Generated {
      bool purchase;
      QByteArray date;
      int goods, warehouse;
      double qty, price;
      posting::RunningStock before, after;
    };
    const int total = sc.saleRows + sc.purchaseRows;
    std::vector<Generated> rows;
    rows.reserve(total);
    std::uniform_int_distribution<int> day(0, int(days.size()) - 1), qty(1, 5), goodsPick(2, std::max(2, sc.goods)),
        whPick(1, sc.warehouses), minute(0, 12 * 60 - 1);
    for (int i = 0; i < total; ++i) {
      const bool purchase = i % (total / std::max(1, sc.purchaseRows)) == 0;
      // A permutation of the rows picks exactly hotRows of them, spread
      // over purchases and sales alike.
      const bool hot = (qint64(i) * 7919) % total < sc.hotRows;
      Generated g{purchase, days[day(rnd)], hot ? 1 : goodsPick(rnd), hot ? 1 : whPick(rnd),
                  double(purchase ? qty(rnd) * 10 : qty(rnd)), purchase ? 5 + (i % 7) * 0.13 : 12.0, {}, {}};
      if (!purchase && i % 2 == 0) {
        const int m = minute(rnd);
        g.date += QByteArray(" ") + QByteArray::number(9 + m / 60).rightJustified(2, '0') + ":" +
                  QByteArray::number(m % 60).rightJustified(2, '0') + ":00";
      }
      rows.push_back(std::move(g));
    }
    std::vector<int> order(total);
    for (int i = 0; i < total; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](int a, int b) {
      const Generated &x = rows[a], &y = rows[b];
      if (x.goods != y.goods) return x.goods < y.goods;
      if (x.warehouse != y.warehouse) return x.warehouse < y.warehouse;
      if (x.date != y.date) return x.date < y.date;
      return a < b;
    });
    const QString cj = QStringLiteral("cj"), xs = QStringLiteral("xs");
    Stmt cost(h, "UPDATE qmx_kcsp SET kc_cbj=? WHERE g_sn=? AND ck_sn=?");
    for (size_t n = 0; n < order.size(); ++n) {
      Generated& g = rows[order[n]];
      const bool first = n == 0 || rows[order[n - 1]].goods != g.goods || rows[order[n - 1]].warehouse != g.warehouse;
      g.before = first ? posting::RunningStock{0, 0, 5} : rows[order[n - 1]].after;
      g.after = posting::replayStep(g.before, g.purchase ? cj : xs, g.qty, g.qty * g.price, g.price, kSettings);
      const bool last = n + 1 == order.size() || rows[order[n + 1]].goods != g.goods ||
                        rows[order[n + 1]].warehouse != g.warehouse;
      if (last) cost.real(1, g.after.cost).text(2, sn("G", g.goods)).text(3, QByteArray::number(100000 + g.warehouse)).run();
    }
    Stmt row(h,
             "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, gl_sqsl, gl_sqje, "
             "gl_kc, gl_kczje, gl_pjjj) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < total; ++i) {
      const Generated& g = rows[i];
      row.text(1, g.purchase ? "cj" : "xs")
          .text(2, (g.purchase ? "CJ" : "XS") + QByteArray::number(i))
          .text(3, g.date)
          .text(4, sn("G", g.goods))
          .text(5, QByteArray::number(100000 + g.warehouse))
          .real(6, g.qty)
          .real(7, g.qty * g.price)
          .real(8, g.price)
          .real(9, g.before.qty)
          .real(10, g.before.value)
          .real(11, g.after.qty)
          .real(12, g.after.value)
          .real(13, g.after.cost)
          .run();
    }
    raw.exec("UPDATE qmx_kcsp SET kc_sl=coalesce((SELECT sum(t.t_sl) FROM qmx_tkc t "
             "WHERE t.g_sn=qmx_kcsp.g_sn AND t.ck_sn=qmx_kcsp.ck_sn),0)");
    raw.exec("UPDATE qmx_goods SET g_kc=coalesce((SELECT sum(k.kc_sl) FROM qmx_kcsp k WHERE k.g_sn=qmx_goods.g_sn),0)");
    Stmt cash(h, "INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_dlx, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, ?, ?, ?, 0, ?, ?)");
    for (int i = 0; i < sc.journalRows; ++i) {
      const bool onCash = i % 5 != 0;
      cash.text(1, days[day(rnd)])
          .text(2, "XS" + QByteArray::number(i))
          .text(3, "商品销售")
          .real(4, (i % 3 == 0 ? -1 : 1) * (10 + i % 97))
          .text(5, i % 50 == 0 ? "0" : "1")
          .text(6, onCash ? "现金" : "工行帐号")
          .run();
    }
  }
  raw.exec("COMMIT");
  raw.exec("ANALYZE");
  {
    db::Database db;
    db.open(path);
    posting::recalcCashBalances(db, QStringLiteral("现金"), "2000-01-01");
    posting::recalcCashBalances(db, QStringLiteral("工行帐号"), "2000-01-01");
  }
  return path;
}

}  // namespace ledgershop
