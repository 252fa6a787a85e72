#include "shell/rules/yearend.h"

#include <QDate>
#include <QStringList>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/documents/documents.h"

namespace yearend {
namespace {

// One summary item: three statements, each bound to E alone.
struct Item {
  QString name;
  QString count;
  QString qty;
  QString amount;  // empty: always 0
};

// What an item of a kind counts: its audited documents (loans of any
// status) with the sum of their lines, the one goods a split or bundle
// takes apart or makes, or header sums (the stocktake's counted and book
// totals, the gift exchange's quantity).
enum class Source { Lines, Made, HeaderSums };
// Its amount: none, the header's payable (negated for returns as stored),
// the lines' total, the lines' total the kind keeps itself.
enum class Amount { Zero, Payable, LineTotal, KeptTotal };

struct Summarised {
  const char* prefix;
  Source source = Source::Lines;
  Amount amount = Amount::Zero;
  const char* name = nullptr;  // null: the kind's full name
  bool anyStatus = false;
};

const documents::TDocKind& summarisedKind(const char* prefix) {
  const documents::TDocKind* k = documents::kindByPrefix(QString::fromLatin1(prefix));
  if (!k) throw std::logic_error(std::string("no document kind ") + prefix);
  return *k;
}

// The header column summing the given line column, empty when none does.
QString headerSumOf(const documents::Header& h, const QString& lineColumn) {
  for (const auto& [header, line] : h.lineSums)
    if (!lineColumn.isEmpty() && line == lineColumn) return header;
  return {};
}

Item summaryItem(const Summarised& s) {
  const documents::TDocKind& k = summarisedKind(s.prefix);
  const documents::Header& h = k.header;
  const documents::Lines& l = k.lines;
  const QString where =
      (s.anyStatus || h.status.isEmpty() ? QString() : QStringLiteral("h.%1=1 and ").arg(h.status)) +
      QStringLiteral("h.%1<=?").arg(h.date);
  Item item{s.name ? QString::fromUtf8(s.name) : k.fullName(), QStringLiteral("select count(*) from %1 h where %2").arg(h.table, where),
            {}, {}};
  const QString fromHeader = QStringLiteral(" from %1 h where %2").arg(h.table, where);
  const auto headerSum = [&](const QString& expr) { return QStringLiteral("select coalesce(sum(%1),0)").arg(expr) + fromHeader; };
  switch (s.source) {
    case Source::Made:
      item.qty = headerSum(QStringLiteral("h.") + h.madeQuantity);
      item.amount = headerSum(QStringLiteral("h.%1*h.%2").arg(h.madeQuantity, h.madeCost));
      return item;
    case Source::HeaderSums: {
      const QString qty = h.quantityTotal.isEmpty() ? headerSumOf(h, l.quantity) : h.quantityTotal;
      item.qty = headerSum(QStringLiteral("h.") + qty);
      const QString book = headerSumOf(h, l.bookQuantity);
      if (!book.isEmpty()) item.amount = headerSum(QStringLiteral("h.") + book);
      return item;
    }
    case Source::Lines:
      break;
  }
  const QString joined =
      QStringLiteral(" from %1 l join %2 h on l.%3=h.%4 where %5").arg(l.table, h.table, l.number, h.number, where);
  item.qty = QStringLiteral("select coalesce(sum(l.%1),0)").arg(l.quantity) + joined;
  switch (s.amount) {
    case Amount::Zero:
      break;
    case Amount::Payable:
      item.amount = (h.amountSign < 0 ? QStringLiteral("select 0-coalesce(sum(h.%1),0)")
                                      : QStringLiteral("select coalesce(sum(h.%1),0)"))
                        .arg(h.payable) +
                    fromHeader;
      break;
    case Amount::LineTotal:
    case Amount::KeptTotal:
      item.amount = QStringLiteral("select coalesce(sum(l.%1),0)").arg(s.amount == Amount::LineTotal ? l.total : l.keptTotal) +
                    joined;
      break;
  }
  return item;
}

// Fees and income have no document kind of their own.
Item feeItem(const char* name, const char* flag) {
  const QString from = QStringLiteral(" from qmx_yyfy h where h.fy_flag='%1' and h.fy_rq<=?").arg(QLatin1String(flag));
  return {QString::fromUtf8(name), QStringLiteral("select count(*)") + from, QStringLiteral("select coalesce(sum(0),0)") + from,
          QStringLiteral("select coalesce(sum(h.fy_je),0)") + from};
}

std::vector<Item> summaryItems() {
  using S = Source;
  using A = Amount;
  std::vector<Item> t;
  for (const Summarised& s : {Summarised{"CJ", S::Lines, A::Payable}, Summarised{"CT", S::Lines, A::Payable},
                              Summarised{"XS", S::Lines, A::Payable}, Summarised{"XT", S::Lines, A::Payable},
                              Summarised{"RK"}, Summarised{"CK"}, Summarised{"DB"},
                              Summarised{"BS", S::Lines, A::LineTotal}, Summarised{"BY", S::Lines, A::LineTotal},
                              Summarised{"CF", S::Made, A::Zero, "被拆分商品"},
                              Summarised{"CF", S::Lines, A::LineTotal, "拆分成的商品"},
                              Summarised{"KB", S::Made, A::Zero, "捆绑成的商品"},
                              Summarised{"KB", S::Lines, A::LineTotal, "被捆绑的商品"},
                              Summarised{"PD", S::HeaderSums},
                              // Loans of any status are counted (and kept).
                              Summarised{"JH", S::Lines, A::KeptTotal, nullptr, true}})
    t.push_back(summaryItem(s));
  t.push_back(feeItem("费用及收入--费用", "1"));
  t.push_back(feeItem("费用及收入--收入", "2"));
  t.push_back(summaryItem({"DH", S::HeaderSums}));
  return t;
}

// A table with the rows selected through its date.
struct Deletion {
  QString table;
  QString date;
  QString number = QStringLiteral("gl_djh");
  // Lines and colour-and-size rows first: table and the column naming the
  // header's number.
  std::vector<std::pair<QString, QString>> children = {};
};

const std::vector<Deletion>& deletions() {
  static const std::vector<Deletion> t = [] {
    std::vector<Deletion> out = {
        {"qmx_log", "log_time"},
        {"qmx_jhgl", "jh_rq", "gl_djh", {{"qmx_jhglmx", "gl_djh"}}},
        {"qmx_kcjs", "js_rq"},
        {"qmx_posxsd", "pos_xsrq", "gl_djh", {{"qmx_posxssp", "gl_djh"}}},
        {"qmx_tempspbd", "t_rq"},
        {"qmx_crk", "crk_rq"},
        {"qmx_kdd", "kd_rq"},
    };
    // Every goods document with its lines and cells; loans are kept (the
    // summary counts them whatever their status).
    QStringList seen;
    for (const auto& k : documents::docKinds()) {
      const auto& h = k.header;
      if (!k.movesGoods() || h.table.isEmpty() || h.date.isEmpty() || seen.contains(h.table)) continue;
      seen << h.table;
      if (k.prefix == QLatin1String("JH") || k.prefix == QLatin1String("HH")) continue;
      Deletion d{h.table, h.date, h.number, {{k.lines.table, k.lines.number}}};
      if (!k.sizes.table.isEmpty()) d.children.push_back({k.sizes.table, k.sizes.number});
      out.push_back(d);
    }
    return out;
  }();
  return t;
}

class Closing {
 public:
  Closing(db::Database& db, const Options& o) : db_(db), o_(o), e_(endOf(o.cutOff)) {}

  void run() {
    summary();
    step("summary");
    for (const Deletion& d : deletions()) {
      for (const auto& [child, link] : d.children)
        db_.exec(QStringLiteral("delete from %1 where %2 in (select %3 from %4 where %5<=?)")
                     .arg(child, link, d.number, d.table, d.date),
                 {e_});
      db_.exec(QStringLiteral("delete from %1 where %2<=?").arg(d.table, d.date), {e_});
    }
    step("documents");
    goodsLedger();
    step("goods ledger");
    for (const char* side : {"ghs", "kh"}) invoiceLedger(side);
    step("invoice ledger");
    cashJournal();
    step("cash journal");
    for (const char* side : {"ghs", "kh"}) partnerLedger(side);
    step("partner ledger");
    clearScratch();
    db_.exec("delete from qmx_goodslistmx where gl_kdrq<=?", {e_});
    db_.exec("delete from qmx_ysyfk_dj where k_rq<=?", {e_});
    db_.exec("delete from qmx_yyfy where fy_rq<=?", {e_});
    db_.exec("delete from qmx_nj where nj_sl=0 and nj_ds=0");
    step("done");
  }

 private:
  void step(const char* name) {
    if (o_.afterStep) o_.afterStep(QString::fromLatin1(name));
  }

  void summary() {
    for (const Item& item : summaryItems()) {
      const int count = db_.scalar(item.count, {e_}).toInt();
      const double qty = db_.scalar(item.qty, {e_}).toDouble();
      const double amount = item.amount.isEmpty() ? 0.0 : db_.scalar(item.amount, {e_}).toDouble();
      db_.exec("insert into qmx_nj (nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je) values (?,?,?,?,?,?)",
               {o_.today, o_.cutOff, item.name, count, qty, amount});
    }
  }

  void clearScratch() { db_.exec("delete from qmx_tempspxf where a_name=?", {o_.operatorName}); }

  // The recorded rows of this closing.
  QString kept() const { return QStringLiteral("(select rid from qmx_tempspxf where a_name=? and rid is not null)"); }

  // Records, per key, the highest id on the key's latest date up to E among
  // the rows `where` selects. Plain equality on the keys lets both engines
  // join through an index (a null key has no balance to carry).
  void recordLatest(const QString& table, const QString& date, const QStringList& keys, const QString& where,
                    const db::Params& whereParams) {
    QStringList joinOn, outerGroup;
    for (const QString& k : keys) {
      joinOn << QStringLiteral("t.%1=m.%1").arg(k);
      outerGroup << QStringLiteral("t.") + k;
    }
    const QString sql =
        QStringLiteral(
            "insert into qmx_tempspxf (rid,a_name) select max(t.id),? from %1 t join "
            "(select %2,max(%3) as d from %1 where %3<=? and %4 group by %2) m on %5 and t.%3=m.d "
            "where %4 group by %6")
            .arg(table, keys.join(','), date, where, joinOn.join(QStringLiteral(" and ")), outerGroup.join(','));
    db::Params p{o_.operatorName, e_};
    p += whereParams;
    p += whereParams;
    db_.exec(sql, p);
  }

  void goodsLedger() {
    clearScratch();
    recordLatest("qmx_goodslist", "gl_kdrq", {"g_sn", "ck_sn"}, "1=1", {});
    db_.exec("delete from qmx_goodslist where gl_kdrq<=? and id not in " + kept(), {e_, o_.operatorName});
    // An opening row starts from nothing: what it carries is its own
    // quantity and value, so the rows after it replay from it.
    db_.exec(
        "update qmx_goodslist set gl_sl=gl_kc,gl_dj=gl_pjjj,gl_zje=gl_kczje,gl_je=gl_kczje,gl_sqje=0,gl_sqsl=0,"
        "gl_djh='',gl_flag='qc',ghs_name=?,gl_note=?,gl_kdrq=? where gl_kdrq<=?",
        {kCarried, kCarried, e_, e_});
  }

  void invoiceLedger(const QString& side) {
    clearScratch();
    recordLatest("qmx_fpdjb", "fp_rq", {"fp_ghskh"}, "fp_type=? and fp_check<>0", {side});
    db_.exec("delete from qmx_fpdjb where fp_type=? and fp_rq<=? and id not in " + kept(),
             {side, e_, o_.operatorName});
    db_.exec("delete from qmx_fpdjb where fp_type=? and fp_rq<=? and coalesce(fp_ljje,0)=0", {side, e_});
    db_.exec(
        "update qmx_fpdjb set gl_djh='',fp_yfje=fp_ljje,fp_sfje=0,fp_kpje=0,fp_djtxt=?,fp_note=?,fp_rq=? "
        "where fp_type=? and fp_rq<=?",
        {kCarried, kCarried, e_, side, e_});
  }

  void cashJournal() {
    clearScratch();
    recordLatest("qmx_xjyh", "xj_rq", {"xj_kmmc"}, "xj_chk='1'", {});
    db_.exec("delete from qmx_xjyh where xj_rq<=? and id not in " + kept(), {e_, o_.operatorName});
    db_.exec(
        "update qmx_xjyh set xj_je=xj_ljje,gl_djh='',xj_note=?,xj_dlx=?,ghs_name='',xj_rq=? where xj_rq<=?",
        {kCarried, kCarried, e_, e_});
  }

  void partnerLedger(const QString& side) {
    clearScratch();
    recordLatest("qmx_ysyfk", "k_rq", {"k_ghskh"}, "k_type=?", {side});
    db_.exec("delete from qmx_ysyfk where k_type=? and k_rq<=? and id not in " + kept(), {side, e_, o_.operatorName});
    db_.exec("delete from qmx_ysyfk where k_type=? and k_rq<=? and coalesce(k_ljje,0)=0", {side, e_});
    db_.exec(
        "update qmx_ysyfk set gl_djh='',k_yfje=k_ljje,k_sfje=0,k_yhje=0,k_qcje=0,k_djtxt=?,k_note=?,k_rq=? "
        "where k_type=? and k_rq<=?",
        {kCarried, kCarried, e_, side, e_});
  }

  db::Database& db_;
  const Options& o_;
  const QString e_;
};

}  // namespace

QString endOf(const QString& cutOff) { return cutOff + QStringLiteral(" 23:59:59"); }

bool closedAlready(db::Database& db, const QString& cutOff) {
  return db.scalar("select count(*) from qmx_nj where nj_year>=?", {cutOff}).toInt() > 0;
}

void closeYear(db::Database& db, const Options& options) {
  db::ScopedTransaction tx(db);
  Closing(db, options).run();
  tx.commit();
}

QString defaultCutOff(const QDate& today) {
  return QDate(today.addMonths(-12).year(), 12, 31).toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace yearend
