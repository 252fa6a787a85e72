// The invoice ledger screens on a shop of 2,000 customers with 500 ledger
// rows each (GARM_BENCH_SCALE scales the customers): the ledger detail of a
// month with one opening row per customer against the bare SELECT of the
// month's rows, the recalculation of every customer, and the default price
// of a sales line among 200,000 quotations. With GARM_PG_HOST, GARM_PG_PORT
// and GARM_PG_USER naming a server the same runs there too.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <cstdlib>

#include "bench/pgserver.h"
#include "bench/scale.h"
#include "bench/shopbuilder.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/services/lookups.h"
#include "posting/ledgers/invoiceledger.h"
#include "coreui/documents/sided/rules/invoice_lists.h"

namespace {

const int kCustomers = std::max(50, int(2000 * bench::scale()));
const int kRowsEach = 500;
const int kQuotes = 200000;
const int kGoods = 2000;

QString customer(int n) { return shopbuilder::code("K", n); }
QString goods(int n) { return shopbuilder::code("G", n % kGoods); }

const QDate kFirst(2025, 1, 1);

void fill(db::Database& db) {
  shopbuilder::handlerAndCustomers(db, kCustomers);
  const db::Prepared row(db,
                         "INSERT INTO qmx_fpdjb (gl_djh,fp_rq,fp_yfje,fp_kpje,fp_qcje,fp_ljje,fp_flag,fp_type,fp_djlx,"
                         "fp_djtxt,fp_ghskh,fp_check,u_sn,a_name) VALUES (?,?,?,?,0,?,1,'kh','XS','商品销售单',?,1,'07','b')");
  // To invoice and invoiced as a partner's due and paid.
  shopbuilder::partnerHistory(kCustomers, kRowsEach, kFirst, 730,
                              [&](int c, int r, const QString& date, double toInvoice, double invoiced, double balance) {
                                row.exec({QStringLiteral("XS%1%2").arg(c).arg(r), date, toInvoice, invoiced, balance,
                                          customer(c)});
                              });
  const db::Prepared quote(db, "INSERT INTO qmx_khbj (g_sn,kb_bj,kh_sn,kb_bjrq,u_sn,a_name) VALUES (?,?,?,?,'07','b')");
  for (int q = 0; q < kQuotes; ++q) quote.exec({goods(q * 7), 10 + q % 90, customer(q % kCustomers), "2026-01-01"});
}

db::Database& shop(int engine) { return shopbuilder::shopOn(engine, QStringLiteral("invoice"), fill); }

invoicelists::Filter month() { return {"2026-03-01", "2026-03-31", {}, {}}; }

void ledgerDetail(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state) rows = db.query(invoicelists::ledgerDetail(invoicelists::customers(), month())).rows.size();
  state.counters["rows"] = double(rows);
}

void bareSelect(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  std::size_t rows = 0;
  for (auto _ : state)
    rows = db.query("SELECT * FROM qmx_fpdjb WHERE fp_type='kh' AND fp_check=1 AND fp_rq>=? AND fp_rq<=?",
                    {"2026-03-01", "2026-03-31 23:59:59"})
               .rows.size();
  state.counters["rows"] = double(rows);
}

void recalcAll(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  for (auto _ : state) posting::recalcInvoiceSide(db, "kh", {}, "2000-01-01");
}

// 1,000 sales lines priced for their customers.
void priceLines(benchmark::State& state) {
  db::Database& db = shop(int(state.range(0)));
  int n = 0;
  for (auto _ : state)
    for (int i = 0; i < 1000; ++i, ++n) benchmark::DoNotOptimize(customerPriceFor(db, customer(n % kCustomers), goods(n * 7)));
}

}  // namespace

int main(int argc, char** argv) {
  return shopbuilder::runFigures(argc, argv, QStringLiteral("invoice"),
                                 {{"ledgerDetail", ledgerDetail},
                                  {"bareSelect", bareSelect},
                                  {"recalcAll", recalcAll, 1},
                                  {"priceLines1000", priceLines}});
}
