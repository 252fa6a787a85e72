// The purchase receipt's audit on a shop with a long ledger: 100 and 161
// lines dated today, 161 lines dated a year back (every later row of their
// goods, the cash account and the supplier replays), each against the floor
// of a minimal writer of the same rows in one transaction; then the cancel of
// such a receipt a year back, and 200 audited receipts cancelled in a row;
// beside them a loan's audit of 100 lines and the sale of one lent line (its
// return and its audited sale), and a transfer of 100 lines audited today and
// a year back against a minimal writer. The shop is made
// once per run as a SQLite file in a temporary folder and copied to the
// PostgreSQL server named by GARM_PG_HOST when there is one; GARM_BENCH_SCALE
// (default 1) scales its row counts. Each figure is the median of its runs.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "bench/pgserver.h"
#include "bench/servercopy.h"
#include "core/db/database.h"
#include "core/db/prepared.h"
#include "core/db/statementcount.h"
#include "core/documents/documents.h"
#include "core/schema/schema.h"
#include "posting/auditframe.h"
#include "posting/cancelaudit.h"
#include "posting/ledgersettings.h"
#include "posting/loan_posting.h"
#include "posting/transfer_posting.h"

namespace {

using benchpg::kEngineNames;

int scaled(int n) {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? std::max(1, int(n * f)) : n;
}

constexpr int kWarehouses = 5;
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;

QString goodsSn(int g) { return QStringLiteral("G%1").arg(g, 7, 10, QChar('0')); }
// The shop's earlier documents, twenty ledger rows each.
QString earlierDocument(int n) { return QStringLiteral("H%1").arg(n, 10, 10, QChar('0')); }

struct Shop {
  QTemporaryDir dir;
  QString path;
};

Shop& shopFiles() {
  static Shop s;
  return s;
}

// 8000 goods in 5 warehouses with two cells each, 400,000 ledger rows over
// two years, a journal and partner rows.
void generate(const QString& path) {
  db::Database db;
  db.open(path, true);
  schema::createAllTables(db);
  const int goods = scaled(8000), rows = scaled(400000);
  db::ScopedTransaction t(db);
  const db::Prepared goodsRow(db,
                              "INSERT INTO qmx_goods (g_sn, g_name, g_pjjj, g_kc, g_jj, g_gdcbj, g_cgpl, g_scjj) "
                              "VALUES (?,?,5,?,0,0,0,5)");
  const db::Prepared stockRow(db,
                              "INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_cbj, kc_zsl, kc_xssl) "
                              "VALUES (?,?,20,5,20,0)");
  const db::Prepared cellRow(db, "INSERT INTO qmx_tkc (g_sn, cm_sn, color_sn, t_sl, ck_sn) VALUES (?,?,'01',10,?)");
  for (int g = 1; g <= goods; ++g) {
    goodsRow.exec({goodsSn(g), goodsSn(g), 20 * kWarehouses});
    for (int w = 1; w <= kWarehouses; ++w) {
      const QString wh = QString::number(100000 + w);
      stockRow.exec({goodsSn(g), wh});
      for (const char* size : {"M", "L"}) cellRow.exec({goodsSn(g), QString::fromLatin1(size), wh});
    }
  }
  for (int w = 2; w <= kWarehouses; ++w)
    db.exec("INSERT INTO qmx_ckxx (ck_sn, ck_name) VALUES (?, ?)", {QString::number(100000 + w), "仓库"});
  const db::Prepared ledgerRow(db,
                               "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, "
                               "gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj) "
                               "VALUES (?, ?, ?, ?, ?, 1, 5, 5, 20, 100, 20, 100, 5)");
  for (int i = 0; i < rows; ++i) {
    const bool sale = i % 2;
    const QString date = kFirstDay.addDays(i * qint64(kDays) / rows).toString("yyyy-MM-dd");
    ledgerRow.exec({sale ? "xs" : "cj", earlierDocument(i / 20), date, goodsSn(1 + (i / 2) % goods),
                    QString::number(100001 + i % kWarehouses)});
  }
  const db::Prepared cashRow(db,
                             "INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) "
                             "VALUES (?, ?, 0, 0, '1', '现金')");
  const db::Prepared partnerRow(db,
                                "INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_qcje, k_ljje, k_type, k_ghskh) "
                                "VALUES (?, ?, 0, 0, 0, 0, 'ghs', '100001')");
  for (int i = 0; i < scaled(20000); ++i) {
    const QString date = kFirstDay.addDays(i * qint64(kDays) / scaled(20000)).toString("yyyy-MM-dd");
    cashRow.exec({date, earlierDocument(i)});
    partnerRow.exec({earlierDocument(i), date});
  }
  t.commit();
  db.exec("ANALYZE");
}

Shop& shop() {
  Shop& s = shopFiles();
  if (s.path.isEmpty()) {
    s.path = s.dir.filePath("shop.mdb");
    generate(s.path);
  }
  return s;
}

benchpg::ShopCopies& copies() {
  static benchpg::ShopCopies c(QStringLiteral("bench_posting_"));
  return c;
}

void openShop(db::Database& db, db::Engine engine) { copies().open(db, engine, shop().path); }

int serial = 0;

// A pending receipt of `lines` goods (every 37th goods) with two cells each.
QString writeReceipt(db::Database& db, int lines, const QString& date) {
  const QString docNo = QStringLiteral("CJ%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  const db::Prepared line(db,
                          "INSERT INTO qmx_jhsp (j_sn, g_sn, jh_dj, jh_sl, jh_je, jh_tax, jh_taxdj, jh_taxje, "
                          "jh_zje, jh_rksl, jh_qxsl, jh_dzl, a_name, id2) "
                          "VALUES (?, ?, 6, 4, 24, 0, 6, 0, 24, 4, 0, 1, 'bench', 0) RETURNING id");
  const db::Prepared lineId(db, "UPDATE qmx_jhsp SET tid=id WHERE id=?");
  const db::Prepared cell(db,
                          "INSERT INTO qmx_jhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                          "VALUES (?,?,?,'01',2,'bench',?)");
  for (int l = 0; l < lines; ++l) {
    const QString g = goodsSn(1 + (l * 37 + serial) % scaled(8000));
    const qint64 id = line.scalar({docNo, g}).toLongLong();
    lineId.exec({id});
    for (const char* size : {"M", "L"}) cell.exec({docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_jhd (j_sn, ghs_sn, ck_sn, j_jhrq, j_yfje, j_sfje, u_sn, a_name, j_status, j_jsfs, j_kmmc, "
          "j_yffs, j_yf, j_bzf, j_fpje) VALUES (?, '100001', '100001', ?, ?, ?, '100001', 'bench', 0, 1, '现金', '', 0, "
          "0, 0)",
          {docNo, date, 24.0 * lines, 24.0 * lines});
  t.commit();
  return docNo;
}

// A pending loan of `lines` goods (every 37th goods) with two cells each;
// returns its number and the id of its first line.
std::pair<QString, qint64> writeLoan(db::Database& db, int lines, const QString& date) {
  const QString docNo = QStringLiteral("JH%1").arg(++serial, 11, 10, QChar('0'));
  db::ScopedTransaction t(db);
  const db::Prepared line(db,
                          "INSERT INTO qmx_khjhsp (gl_djh, g_sn, jh_dj, jh_zje, jh_sl, jh_sl2, jh_hhsl, jh_xssl, "
                          "gl_djh2, jh_flag, a_name) VALUES (?, ?, 5, 10, 2, 2, 0, 0, '', '借货', 'bench') RETURNING id");
  const db::Prepared lineId(db, "UPDATE qmx_khjhsp SET tid=id WHERE id=?");
  const db::Prepared cell(db,
                          "INSERT INTO qmx_khjhspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                          "VALUES (?,?,?,'01',1,'bench',?)");
  qint64 first = 0;
  for (int l = 0; l < lines; ++l) {
    const QString g = goodsSn(1 + (l * 37 + serial) % scaled(8000));
    const qint64 id = line.scalar({docNo, g}).toLongLong();
    if (!first) first = id;
    lineId.exec({id});
    for (const char* size : {"M", "L"}) cell.exec({docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_khjh (gl_djh, kh_sn, ck_sn, jh_rq, u_sn, a_name, jh_status) "
          "VALUES (?, '100001', '100001', ?, '100001', 'bench', 0)",
          {docNo, date});
  t.commit();
  return {docNo, first};
}

// A statement of the floor: kept prepared, or handed over as text each time.
class FloorStatement {
 public:
  FloorStatement(db::Database& db, const char* sql, bool prepared) : db_(db), prepared_(db, sql), text_(!prepared) {}
  void exec(const db::Params& params) const { text_ ? void(db_.exec(prepared_.sql(), params)) : void(prepared_.exec(params)); }

 private:
  db::Database& db_;
  db::Prepared prepared_;
  bool text_;
};

// The same rows written the cheapest plain way: status, ledger rows and
// cells, stock and cell updates, one journal and one partner row.
// A pending transfer of `lines` goods from the first warehouse to the
// second, two pieces each in two cells, as the transfer window leaves it.
QString writeTransfer(db::Database& db, int lines, const QString& date) {
  static int serial = 0;
  const QString docNo = QStringLiteral("DB%1").arg(++serial, 10, 10, QChar('0'));
  db::ScopedTransaction t(db);
  const db::Prepared line(db,
                          "INSERT INTO qmx_dbsp (gl_djh, g_sn, db_sl, db_dj, db_sj, db_zje, a_name) "
                          "VALUES (?, ?, 2, 5, 0, 10, 'bench') RETURNING id");
  const db::Prepared lineId(db, "UPDATE qmx_dbsp SET tid=id WHERE id=?");
  const db::Prepared cell(db,
                          "INSERT INTO qmx_dbspmx (gl_djh, g_sn, cm_sn, color_sn, t_sl, a_name, tid) "
                          "VALUES (?,?,?,'01',1,'bench',?)");
  for (int i = 0; i < lines; ++i) {
    const QString g = goodsSn(1 + (serial * lines + i) % scaled(8000));
    const qint64 id = line.scalar({docNo, g}).toLongLong();
    lineId.exec({id});
    for (const char* size : {"M", "L"}) cell.exec({docNo, g, QString::fromLatin1(size), id});
  }
  db.exec("INSERT INTO qmx_kcdbd (gl_djh, ck_out, ck_in, db_dbrq, db_status, u_sn, a_name) "
          "VALUES (?, '100001', '100002', ?, 0, '100001', 'bench')",
          {docNo, date});
  t.commit();
  return docNo;
}

// The least a transfer's audit must write: the status, two ledger rows
// and both stock rows of each line, and the two cells in each warehouse.
void writeTransferFloor(db::Database& db, const QString& docNo, const QString& date) {
  db::ScopedTransaction t(db);
  db.exec("UPDATE qmx_kcdbd SET db_status=1 WHERE gl_djh=?", {docNo});
  const auto lines = db.query("SELECT id, g_sn FROM qmx_dbsp WHERE gl_djh=? ORDER BY id", {docNo});
  const db::Prepared ledger(db,
                            "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj) "
                            "VALUES ('db', ?, ?, ?, ?, ?, ?, 5)");
  const db::Prepared stock(db, "UPDATE qmx_kcsp SET kc_sl=kc_sl+?, kc_zsl=kc_zsl+? WHERE g_sn=? AND ck_sn=?");
  const db::Prepared cell(db, "UPDATE qmx_tkc SET t_sl=t_sl+? WHERE g_sn=? AND ck_sn=? AND cm_sn=? AND color_sn='01'");
  for (const auto& l : lines.rows)
    for (const auto& [wh, sign] : {std::pair{QStringLiteral("100002"), 1}, std::pair{QStringLiteral("100001"), -1}}) {
      ledger.exec({docNo, date, l[1], wh, 2 * sign, 10 * sign});
      stock.exec({2 * sign, 2 * sign, l[1], wh});
      for (const char* size : {"M", "L"}) cell.exec({sign, l[1], wh, QString::fromLatin1(size)});
    }
  t.commit();
}

void writeFloor(db::Database& db, const QString& docNo, const QString& date, bool prepared) {
  db::ScopedTransaction t(db);
  db.exec("UPDATE qmx_jhd SET j_status=1 WHERE j_sn=?", {docNo});
  const auto lines = db.query("SELECT id, g_sn FROM qmx_jhsp WHERE j_sn=? ORDER BY id", {docNo});
  const FloorStatement ledger(db,
                            "INSERT INTO qmx_goodslist (gl_flag, gl_djh, gl_kdrq, g_sn, ck_sn, gl_sl, gl_je, gl_dj, tid) "
                            "VALUES ('cj', ?, ?, ?, '100001', 4, 24, 6, ?)", prepared);
  const FloorStatement stock(db, "UPDATE qmx_kcsp SET kc_sl=kc_sl+4, kc_zsl=kc_zsl+4 WHERE g_sn=? AND ck_sn='100001'", prepared);
  const FloorStatement goods(db, "UPDATE qmx_goods SET g_kc=g_kc+4 WHERE g_sn=?", prepared);
  const FloorStatement detail(db,
                            "INSERT INTO qmx_goodslistmx (gl_flag, gl_djh, g_sn, cm_sn, color_sn, gl_sl, tid) "
                            "VALUES ('cj', ?, ?, ?, '01', 2, ?)", prepared);
  const FloorStatement cell(db,
                          "UPDATE qmx_tkc SET t_sl=t_sl+2 WHERE g_sn=? AND ck_sn='100001' AND cm_sn=? AND color_sn='01'", prepared);
  for (const auto& l : lines.rows) {
    ledger.exec({docNo, date, l[1], l[0]});
    stock.exec({l[1]});
    goods.exec({l[1]});
    for (const char* size : {"M", "L"}) {
      detail.exec({docNo, l[1], QString::fromLatin1(size), l[0]});
      cell.exec({l[1], QString::fromLatin1(size)});
    }
  }
  db.exec("INSERT INTO qmx_xjyh (xj_rq, gl_djh, xj_je, xj_ljje, xj_chk, xj_kmmc) VALUES (?, ?, 0, 0, '1', '现金')",
          {date, docNo});
  db.exec("INSERT INTO qmx_ysyfk (gl_djh, k_rq, k_yfje, k_sfje, k_ljje, k_type, k_ghskh) "
          "VALUES (?, ?, 0, 0, 0, 'ghs', '100001')",
          {docNo, date});
  t.commit();
}

// Milliseconds of each run of each figure, for the medians.
std::map<std::string, std::vector<double>>& samples() {
  static std::map<std::string, std::vector<double>> s;
  return s;
}
std::map<std::string, qint64>& statementCounts() {
  static std::map<std::string, qint64> s;
  return s;
}

// Cancel: the audited receipt's cancel; CancelAll: 200 audited receipts
// cancelled one after the other under the batch mark, as "全部取消" does.
// Transfer: a transfer's audit; TransferFloor: its minimal writer.
enum class Writer { Audit, Floor, PreparedFloor, Cancel, CancelAll, Loan, LoanSale, Transfer, TransferFloor };
constexpr int kCancelAllDocuments = 200;

const QString kToday = QStringLiteral("2026-12-31");
const QString kYearBack = QStringLiteral("2025-12-31");

void run(benchmark::State& state, const std::string& key, db::Engine engine, Writer writer, const QString& date) {
  try {
    db::Database db;
    openShop(db, engine);
    const posting::PostingContext ctx{"bench", kToday, posting::LedgerSettings::fromDatabase(db)};
    const documents::TDocKind& kind = *documents::kindByPrefix("CJ");
    auto& times = samples()[key];
    for (auto _ : state) {
      const bool loan = writer == Writer::Loan || writer == Writer::LoanSale;
      const bool transfer = writer == Writer::Transfer || writer == Writer::TransferFloor;
      const auto [loanNo, lentLine] = loan ? writeLoan(db, int(state.range(0)), date) : std::pair<QString, qint64>{};
      if (writer == Writer::LoanSale) posting::checkLoan(db, loanNo, ctx);
      QStringList audited;
      const int documents = loan || transfer ? 0 : writer == Writer::CancelAll ? kCancelAllDocuments : 1;
      for (int d = 0; d < documents; ++d) {
        audited << writeReceipt(db, int(state.range(0)), date);
        if (writer == Writer::Cancel || writer == Writer::CancelAll) posting::auditDocument(db, kind, audited.back(), ctx);
      }
      const QString docNo = transfer ? writeTransfer(db, int(state.range(0)), date) : loan ? loanNo : audited.front();
      const qint64 before = db::statementsRun(db);
      QElapsedTimer t;
      t.start();
      if (writer == Writer::Audit) {
        posting::auditDocument(db, kind, docNo, ctx);
      } else if (writer == Writer::Cancel || writer == Writer::CancelAll) {
        posting::CancelOptions batch;
        batch.batch = true;
        batch.checkRights = false;
        for (const QString& no : audited) posting::cancelAudit(db, kind, no, ctx, batch);
      } else if (writer == Writer::Transfer) {
        posting::checkTransfer(db, docNo, ctx);
      } else if (writer == Writer::TransferFloor) {
        writeTransferFloor(db, docNo, date);
      } else if (writer == Writer::Loan) {
        posting::checkLoan(db, docNo, ctx);
      } else if (writer == Writer::LoanSale) {
        posting::sellLoanLine(db, {lentLine, date, "100001", {}, 50, 100, 1, QStringLiteral("现金"), 0}, ctx);
      } else {
        writeFloor(db, docNo, date, writer == Writer::PreparedFloor);
      }
      const qint64 ns = t.nsecsElapsed();
      state.SetIterationTime(double(ns) / 1e9);
      times.push_back(double(ns) / 1e6);
      statementCounts()[key] = db::statementsRun(db) - before;
    }
    state.counters["statements"] = double(statementCounts()[key]);
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
}

struct Figure {
  const char* name;
  Writer writer;
  const QString* date;
  int lines;
  int runs;
};
const Figure kFigures[] = {
    {"auditToday", Writer::Audit, &kToday, 100, 15},
    {"floorToday", Writer::Floor, &kToday, 100, 15},
    {"preparedFloorToday", Writer::PreparedFloor, &kToday, 100, 15},
    {"auditToday", Writer::Audit, &kToday, 161, 15},
    {"floorToday", Writer::Floor, &kToday, 161, 15},
    {"preparedFloorToday", Writer::PreparedFloor, &kToday, 161, 15},
    {"auditYearBack", Writer::Audit, &kYearBack, 161, 7},
    {"floorYearBack", Writer::Floor, &kYearBack, 161, 7},
    {"preparedFloorYearBack", Writer::PreparedFloor, &kYearBack, 161, 7},
    {"cancelYearBack", Writer::Cancel, &kYearBack, 161, 7},
    {"cancelAll", Writer::CancelAll, &kToday, 5, 2},
    {"loanToday", Writer::Loan, &kToday, 100, 15},
    {"loanSaleToday", Writer::LoanSale, &kToday, 1, 15},
    {"transferToday", Writer::Transfer, &kToday, 100, 15},
    {"transferFloorToday", Writer::TransferFloor, &kToday, 100, 15},
    {"transferYearBack", Writer::Transfer, &kYearBack, 100, 7},
    {"transferFloorYearBack", Writer::TransferFloor, &kYearBack, 100, 7},
};

std::string figureName(const char* name, int lines, int engine) {
  return std::string(name) + "/" + kEngineNames[engine] + "/" + std::to_string(lines);
}

std::optional<double> median(const std::string& name) {
  const auto it = samples().find(name);
  if (it == samples().end() || it->second.empty()) return std::nullopt;
  std::vector<double> v = it->second;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string shown(std::optional<double> v, int decimals) {
  if (!v) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, *v);
  return text;
}

void printMedians() {
  struct Row {
    const char* label;
    const char* audit;
    const char* floor;
    const char* preparedFloor;
    int lines;
  };
  const Row rows[] = {{"100 lines today", "auditToday", "floorToday", "preparedFloorToday", 100},
                      {"161 lines today", "auditToday", "floorToday", "preparedFloorToday", 161},
                      {"161 lines a year back", "auditYearBack", "floorYearBack", "preparedFloorYearBack", 161}};
  const auto over = [](std::optional<double> a, std::optional<double> b) -> std::optional<double> {
    if (!a || !b || *b <= 0) return std::nullopt;
    return *a / *b;
  };
  std::printf("\nmedians in ms; floor: plain statements, prep: the floor's statements kept prepared\n");
  std::printf("%-22s", "");
  for (const char* engine : {"SQLite", "PG"})
    std::printf(" %8s %7s %6s %7s %6s %6s ", engine, "floor", "ratio", "prep", "ratio", "stmts");
  std::printf("\n");
  for (const Row& r : rows) {
    std::printf("%-22s", r.label);
    for (int e = 0; e < 2; ++e) {
      const auto a = median(figureName(r.audit, r.lines, e)), f = median(figureName(r.floor, r.lines, e)),
                 p = median(figureName(r.preparedFloor, r.lines, e));
      const auto count = statementCounts().find(figureName(r.audit, r.lines, e));
      std::printf(" %8s %7s %6s %7s %6s %6s ", shown(a, 1).c_str(), shown(f, 1).c_str(), shown(over(a, f), 2).c_str(),
                  shown(p, 1).c_str(), shown(over(a, p), 2).c_str(),
                  count == statementCounts().end() ? "-" : std::to_string(count->second).c_str());
    }
    std::printf("\n");
  }
  std::printf("%-22s", "loan audit, 100 lines");
  for (int e = 0; e < 2; ++e) std::printf(" %8s", shown(median(figureName("loanToday", 100, e)), 1).c_str());
  std::printf("\n%-22s", "sale of a lent line");
  for (int e = 0; e < 2; ++e) std::printf(" %8s", shown(median(figureName("loanSaleToday", 1, e)), 1).c_str());
  for (const auto& [label, audit, floor] : {std::tuple{"\ntransfer, 100 lines today", "transferToday", "transferFloorToday"},
                                            std::tuple{"\ntransfer, 100 lines a year back", "transferYearBack",
                                                       "transferFloorYearBack"}}) {
    std::printf("%-32s", label);
    for (int e = 0; e < 2; ++e) {
      const auto a = median(figureName(audit, 100, e)), f = median(figureName(floor, 100, e));
      std::printf(" %8s %7s %6s", shown(a, 1).c_str(), shown(f, 1).c_str(), shown(over(a, f), 2).c_str());
    }
  }
  std::printf("\ncancel medians in ms%-8s", "");
  for (const char* engine : {"SQLite", "PG"}) std::printf(" %8s %6s ", engine, "stmts");
  std::printf("\n");
  const Row cancels[] = {{"161 lines a year back", "cancelYearBack", "", "", 161},
                         {"all of 200, 5 lines", "cancelAll", "", "", 5}};
  for (const Row& r : cancels) {
    std::printf("%-28s", r.label);
    for (int e = 0; e < 2; ++e) {
      const auto count = statementCounts().find(figureName(r.audit, r.lines, e));
      std::printf(" %8s %6s ", shown(median(figureName(r.audit, r.lines, e)), 1).c_str(),
                  count == statementCounts().end() ? "-" : std::to_string(count->second).c_str());
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  const bool server = benchpg::serverGiven();
  for (const Figure& f : kFigures)
    for (db::Engine engine : {db::Engine::Sqlite, db::Engine::Postgres}) {
      if (engine == db::Engine::Postgres && !server) continue;
      const std::string name = std::string(f.name) + "/" + kEngineNames[int(engine)];
      const std::string key = figureName(f.name, f.lines, int(engine));
      benchmark::RegisterBenchmark(name.c_str(),
                                   [f, engine, key](benchmark::State& s) { run(s, key, engine, f.writer, *f.date); })
          ->Arg(f.lines)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->Iterations(f.runs);
    }
  benchmark::RunSpecifiedBenchmarks();
  printMedians();
  copies().drop();
  benchmark::Shutdown();
  return 0;
}
