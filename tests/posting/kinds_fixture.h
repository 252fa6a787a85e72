#pragma once
// One document of every registered kind, written through the real store
// the way its entry window writes it, on the cancel fixture's shop with a
// second warehouse. What a document holds comes from the kind's registry
// entry (its tables, money header, partner side, receiving warehouse); a
// kind names here only what its window adds beyond that.
#include <functional>
#include <map>

#include "core/db/statement.h"
#include "core/services/oplog.h"
#include "posting/audit/dispatch.h"
#include "tests/posting/cancel_fixture.h"
#include "tests/posting/store_builder.h"

class KindShopTest : public CancelTest {
 protected:
  void SetUp() override {
    CancelTest::SetUp();
    db().exec("INSERT INTO qmx_ckxx (ck_sn, ck_name, ck_jm, ck_asn) VALUES ('100002', '二号仓库', 'EHCK', '')");
    // What a first audit into the second warehouse creates and its cancel
    // keeps: the month's rows and an empty stock row.
    ensureMonthStockRows(db(), "2026-03");
    db().exec("INSERT INTO qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj) VALUES ('G1', '100002', 0, 0, 0, 5), "
              "('G2', '100002', 0, 0, 0, 9)");
    db().exec("INSERT INTO qmx_hyxx (hy_sn, hy_name, hy_jf, hy_zjf) VALUES ('H0001', '会员一', 100, 100)");
    state::curOperatorName = "小王";
  }
  void TearDown() override {
    state::curOperatorName.clear();
    CancelTest::TearDown();
  }

 public:
  static const documents::TDocKind& kindOf(const QString& prefix) { return *documents::kindByPrefix(prefix); }

  // Why a registered kind's documents are not written through the store
  // here; empty when they are.
  static QString notThroughStore(const documents::TDocKind& k) {
    if (k.header.table.isEmpty()) return QStringLiteral("no document, ledger rows only");
    if (!posting::auditFor(k.prefix)) return QStringLiteral("no audit registered");
    if (!k.lines.table.isEmpty() && k.lines.priced() && k.lines.total.isEmpty())
      return QStringLiteral("lines without amounts, written by the kind's own line store");
    if (k.header.status.isEmpty())
      return QStringLiteral("posted at its save by its own rules, no pending document");
    if (k.lines.table.isEmpty() && k.ledgerTable != QLatin1String("qmx_ysyfk"))
      return QStringLiteral("no header values known for its table yet");
    return {};
  }

 protected:
  // The kind's document as its window saves it: two pieces of G1 (red M
  // and L) and one of G2 (red M), the header money settled in cash; a kind
  // without lines pays 40.
  storebuilt::Document document(const documents::TDocKind& k, const QString& proposed) {
    storebuilt::Document d;
    d.prefix = k.prefix;
    d.proposedNo = proposed;
    d.date = "2026-03-09";
    d.partnerSn = k.header.partner.isEmpty() || k.side == documents::Side::None ? QString() : QStringLiteral("100001");
    d.warehouseSn = k.header.warehouse.isEmpty() ? QString() : QStringLiteral("100001");
    d.handlerSn = "100001";
    const bool sale = k.side == documents::Side::Customer;
    const double price = k.lines.priced() ? (sale ? 30 : 6) : 0;
    if (!k.lines.table.isEmpty()) {
      d.lines = {{"G1", 2, price, {{"01", "M", 1}, {"01", "L", 1}}}, {"G2", 1, price, {{"01", "M", 1}}}};
      for (storebuilt::Line& l : d.lines) {
        if (k.sizes.table.isEmpty()) l.cells.clear();
        if (!k.lines.warehouse.isEmpty()) l.extra.push_back({k.lines.warehouse, "100001"});
      }
    }
    const documents::Header& h = k.header;
    const double money = k.lines.table.isEmpty() ? 40 : 3 * price;
    const auto field = [&d](const QString& column, const QVariant& v) {
      if (!column.isEmpty()) d.fields.push_back({column, v});
    };
    field(h.warehouseIn, "100002");
    field(h.payable, h.amountSign * money);
    field(h.paid, h.amountSign * money);
    field(h.settle, 1);
    field(h.account, "现金");
    field(h.paidBack, 0);
    const auto recipe = recipes().find(k.prefix);
    if (recipe != recipes().end()) recipe->second(*this, d);
    return d;
  }

  // Writes the kind's document through the store; returns its number.
  QString write(const documents::TDocKind& k, const QString& proposed) {
    return storebuilt::writeThroughStore(db(), document(k, proposed));
  }

  // A loan (JH) of the document's two goods, or a return of one (HH) of
  // all an audited loan lent, as the loan window writes its rows pending;
  // returns the number.
  QString loanRows(const QString& prefix, const QString& docNo) {
    const bool loan = prefix == QLatin1String("JH");
    QString loanNo;
    if (!loan) {
      loanNo = loanRows(QStringLiteral("JH"), QStringLiteral("JH2603080001"));
      posting::auditDocument(db(), kindOf("JH"), loanNo, ctx);
    }
    struct LoanLine {
      const char* goods;
      double qty, price;
      std::vector<receipt_rows::Cell> cells;
    };
    for (const LoanLine& l : {LoanLine{"G1", 2, 5, {{"01", "M", 1}, {"01", "L", 1}}}, LoanLine{"G2", 1, 9, {{"01", "M", 1}}}}) {
      const qint64 id = db::insertRow(db(), "qmx_khjhsp",
                                      {{"gl_djh", docNo}, {"g_sn", l.goods}, {"jh_dj", l.price},
                                       {"jh_zje", l.qty * l.price}, {"jh_sl", loan ? l.qty : 0},
                                       {"jh_sl2", loan ? l.qty : 0}, {"jh_hhsl", loan ? 0 : l.qty}, {"jh_xssl", 0},
                                       {"gl_djh2", loanNo}, {"jh_flag", loan ? "借货" : "还货"}, {"a_name", "小王"}});
      db().exec("UPDATE qmx_khjhsp SET tid=id WHERE id=?", {id});
      cells("qmx_khjhspmx", docNo, l.goods, l.cells, id, "小王");
    }
    db::insertRow(db(), "qmx_khjh",
                  {{"gl_djh", docNo}, {"kh_sn", "100001"}, {"ck_sn", "100001"}, {"jh_rq", "2026-03-08"},
                   {"u_sn", "100001"}, {"jh_note", "借"}, {"a_name", "小王"}, {"jh_status", 0}, {"jh_checker", ""},
                   {"jh_chkrq", ""}});
    return docNo;
  }

  bool auditedNow(const documents::TDocKind& k, const QString& docNo) {
    const documents::Header& h = k.header;
    return count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2=? AND %3=1").arg(h.table, h.number, h.status),
                 {docNo}) > 0;
  }

 private:
  // An audited receipt or sale of the document's lines nothing of which
  // was received or issued yet: what a stock-in or stock-out carries out.
  // Returns its number and its lines' ids (their id2 after the audit).
  std::pair<QString, std::vector<qint64>> openSource(const QString& prefix, const QString& docNo) {
    const documents::TDocKind& k = kindOf(prefix);
    storebuilt::Document src = document(k, docNo);
    for (storebuilt::Line& l : src.lines) l.received = 0;
    const QString no = storebuilt::writeThroughStore(db(), src);
    posting::auditDocument(db(), k, no, ctx);
    std::vector<qint64> ids;
    for (const auto& r :
         db().query(QStringLiteral("SELECT id FROM %1 WHERE %2=? ORDER BY id").arg(k.lines.table, k.lines.number), {no})
             .rows)
      ids.push_back(r[0].toLongLong());
    return {no, ids};
  }
  // The document's lines carry out the source's lines one by one.
  void carryOut(storebuilt::Document& d, const QString& prefix, const QString& source, const char* sourceColumn) {
    const auto [no, ids] = openSource(prefix, source);
    for (size_t i = 0; i < d.lines.size(); ++i)
      d.lines[i].extra = {{sourceColumn, no}, {"id2", ids.at(i)}, {"t_jhrq", "2026-03-09"}};
  }

  using Recipe = std::function<void(KindShopTest&, storebuilt::Document&)>;
  // What each kind's window adds to the registry's shape.
  static const std::map<QString, Recipe>& recipes() {
    static const std::map<QString, Recipe> r = {
        {"RK", [](KindShopTest& t, storebuilt::Document& d) { t.carryOut(d, "CJ", "CJ2603080001", "j_sn"); }},
        {"CK", [](KindShopTest& t, storebuilt::Document& d) { t.carryOut(d, "XS", "XS2603080001", "gl_djh2"); }},
        {"XT", [](KindShopTest&, storebuilt::Document& d) { d.fields.push_back({"th_qk", 0}); }},
        // At the goods' cost, which the receiving warehouse's stock rows keep.
        {"DB",
         [](KindShopTest&, storebuilt::Document& d) {
           d.lines[0].price = 5;
           d.lines[1].price = 9;
         }},
        // The count beside the book quantity of the warehouse (10 of G1 at
        // 5, 3 of G2 at 9); the cells keep the book quantity of their cell.
        {"PD",
         [](KindShopTest&, storebuilt::Document& d) {
           d.lines[0].price = 5;
           d.lines[0].extra = {{"kc_sl", 10}, {"kc_zsl", 10}};
           d.lines[1].price = 9;
           d.lines[1].extra = {{"kc_sl", 3}, {"kc_zsl", 3}};
           d.after.push_back([](db::Database& db, const QString& no) {
             db.exec("UPDATE qmx_kcpdspmx SET t_oldsl=(SELECT coalesce(sum(t.t_sl),0) FROM qmx_tkc t WHERE "
                     "t.g_sn=qmx_kcpdspmx.g_sn AND t.ck_sn='100001' AND t.color_sn=qmx_kcpdspmx.color_sn AND "
                     "t.cm_sn=qmx_kcpdspmx.cm_sn) WHERE gl_djh=?",
                     {no});
           });
         }},
        // The header goods' own cell is the header's quantity taken out.
        {"CF", [](KindShopTest&, storebuilt::Document& d) { splitHeader(d, "cf", 9); }},
        {"KB", [](KindShopTest&, storebuilt::Document& d) { splitHeader(d, "kb", 10); }},
        {"DH",
         [](KindShopTest&, storebuilt::Document& d) {
           d.partnerSn = "H0001";
           for (storebuilt::Line& l : d.lines) l.extra = {{"color_sn", "01"}, {"cm_sn", "M"}};
         }},
        {"SK", [](KindShopTest&, storebuilt::Document& d) { registration(d, "kh", "收款"); }},
        {"FK", [](KindShopTest&, storebuilt::Document& d) { registration(d, "ghs", "付款"); }},
        {"YS", [](KindShopTest&, storebuilt::Document& d) { registration(d, "kh", "应收"); }},
        {"YF", [](KindShopTest&, storebuilt::Document& d) { registration(d, "ghs", "应付"); }},
    };
    return r;
  }
  // A split takes one G2 (red M) apart into two G1; a bundle makes one G2
  // of two G1.
  static void splitHeader(storebuilt::Document& d, const QString& col, double cost) {
    d.lines.resize(1);
    d.lines[0].price = 5;
    d.fields = {{"g_sn", "G2"}, {col + "_cbj", cost}, {col + "_sl", 1}, {col + "_note", "备注"}, {"u_sn", "100001"}};
    d.after.push_back([](db::Database& db, const QString& no) {
      db::insertRow(db, documents::kindByPrefix(no.left(2))->sizes.table,
                    {{"gl_djh", no}, {"g_sn", "G2"}, {"cm_sn", "M"}, {"color_sn", "01"}, {"t_sl", -1},
                     {"a_name", "小王"}, {"tid", 0}, {"ck_sn", "100001"}});
    });
  }
  // A receipt or payment as the finance screen saves it, nothing written
  // off (a written-off rest's goods row links to a ledger row by its new
  // id, which a failed run on the server uses up).
  static void registration(storebuilt::Document& d, const char* side, const char* text) {
    d.fields = {{"k_fkfs", "现金"}, {"k_yfje", 0},   {"k_sfje", 40},     {"k_qcje", 0},
                {"k_yhje", 0},      {"k_ljje", 0},   {"k_flag", -1},     {"k_type", side},
                {"k_djlx", d.prefix}, {"k_djtxt", text}, {"gl_djh2", ""}, {"k_note", "柜台"},
                {"u_sn", "100001"}, {"k_mlje", 0}};
  }
};
