#include "shell/rules/yearend.h"

#include <QDate>
#include <QStringList>
#include <vector>

#include "core/documents/documents.h"

namespace yearend {
namespace {

// One summary item: three statements, each bound to E alone.
struct Item {
  const char* name;
  QString count;
  QString qty;
  QString amount;  // empty: always 0
};

enum class Amount { Zero, HeaderSum, MinusHeaderSum, LineSum };

// An audited document kind: count of headers, sum of a line column, and
// its amount from the header or the lines.
Item documentItem(const char* name, const QString& header, const QString& number, const QString& status,
                  const QString& date, const QString& line, const QString& link, const QString& qty,
                  Amount amount = Amount::Zero, const QString& amountColumn = {}) {
  const QString audited = QStringLiteral(" where h.%1=1 and h.%2<=?").arg(status, date);
  const QString joined = QStringLiteral(" from %1 l join %2 h on l.%3=h.%4").arg(line, header, link, number) + audited;
  Item item{name, QStringLiteral("select count(*) from %1 h").arg(header) + audited,
            QStringLiteral("select coalesce(sum(l.%1),0)").arg(qty) + joined, {}};
  switch (amount) {
    case Amount::Zero:
      break;
    case Amount::HeaderSum:
      item.amount = QStringLiteral("select coalesce(sum(h.%1),0) from %2 h").arg(amountColumn, header) + audited;
      break;
    case Amount::MinusHeaderSum:
      item.amount = QStringLiteral("select 0-coalesce(sum(h.%1),0) from %2 h").arg(amountColumn, header) + audited;
      break;
    case Amount::LineSum:
      item.amount = QStringLiteral("select coalesce(sum(l.%1),0)").arg(amountColumn) + joined;
      break;
  }
  return item;
}

Item headerItem(const char* name, const QString& header, const QString& where, const QString& count,
                const QString& qty, const QString& amount) {
  const QString from = QStringLiteral(" from %1 h where %2").arg(header, where);
  return {name, QStringLiteral("select ") + count + from, QStringLiteral("select coalesce(sum(%1),0)").arg(qty) + from,
          QStringLiteral("select coalesce(sum(%1),0)").arg(amount) + from};
}

std::vector<Item> summaryItems() {
  using A = Amount;
  const QString gl = QStringLiteral("gl_djh");
  std::vector<Item> t;
  t.push_back(documentItem("采购进货单", "qmx_jhd", "j_sn", "j_status", "j_jhrq", "qmx_jhsp", "j_sn", "jh_sl",
                           A::HeaderSum, "j_yfje"));
  t.push_back(documentItem("采购退货单", "qmx_thd", gl, "th_status", "th_thrq", "qmx_thsp", gl, "th_sl",
                           A::MinusHeaderSum, "th_yfje"));
  t.push_back(documentItem("商品销售单", "qmx_lsxsd", gl, "ls_status", "ls_xsrq", "qmx_lsxssp", gl, "ls_sl",
                           A::HeaderSum, "ls_yfje"));
  t.push_back(documentItem("顾客退货单", "qmx_xsthd", gl, "th_status", "th_xsrq", "qmx_xsthsp", gl, "th_sl",
                           A::MinusHeaderSum, "th_yfje"));
  t.push_back(documentItem("商品入库单", "qmx_rkd", gl, "rk_status", "rk_rq", "qmx_rksp", gl, "rk_sl"));
  t.push_back(documentItem("商品出库单", "qmx_ckd", gl, "ck_status", "ck_rq", "qmx_cksp", gl, "ck_sl"));
  t.push_back(documentItem("库存调拨单", "qmx_kcdbd", gl, "db_status", "db_dbrq", "qmx_dbsp", gl, "db_sl"));
  t.push_back(documentItem("商品报损单", "qmx_bsd", gl, "bs_status", "bs_bsrq", "qmx_bssp", gl, "bs_sl", A::LineSum,
                           "bs_zje"));
  t.push_back(documentItem("商品报溢单", "qmx_byd", gl, "by_status", "by_byrq", "qmx_bysp", gl, "by_sl", A::LineSum,
                           "by_zje"));
  const QString split = QStringLiteral("h.cf_status=1 and h.cf_cfrq<=?");
  t.push_back(headerItem("被拆分商品", "qmx_cfd", split, "count(*)", "h.cf_sl", "h.cf_sl*h.cf_cbj"));
  t.push_back(documentItem("拆分成的商品", "qmx_cfd", gl, "cf_status", "cf_cfrq", "qmx_cfsp", gl, "cf_sl", A::LineSum,
                           "cf_zje"));
  const QString bundle = QStringLiteral("h.kb_status=1 and h.kb_kbrq<=?");
  t.push_back(headerItem("捆绑成的商品", "qmx_kbd", bundle, "count(*)", "h.kb_sl", "h.kb_sl*h.kb_cbj"));
  t.push_back(documentItem("被捆绑的商品", "qmx_kbd", gl, "kb_status", "kb_kbrq", "qmx_kbsp", gl, "kb_sl", A::LineSum,
                           "kb_zje"));
  t.push_back(headerItem("库存盘点单", "qmx_kcpd", "h.pd_status=1 and h.pd_rq<=?", "count(*)", "h.pd_sl", "h.kc_sl"));
  // Loans of any status are counted (and kept).
  const QString loans = QStringLiteral(" from qmx_khjhsp l join qmx_khjh h on l.gl_djh=h.gl_djh where h.jh_rq<=?");
  t.push_back({"客户借货单", "select count(*) from qmx_khjh h where h.jh_rq<=?",
               QStringLiteral("select coalesce(sum(l.jh_sl),0)") + loans,
               QStringLiteral("select coalesce(sum(l.jh_zje),0)") + loans});
  t.push_back(headerItem("费用及收入--费用", "qmx_yyfy", "h.fy_flag='1' and h.fy_rq<=?", "count(*)", "0", "h.fy_je"));
  t.push_back(headerItem("费用及收入--收入", "qmx_yyfy", "h.fy_flag='2' and h.fy_rq<=?", "count(*)", "0", "h.fy_je"));
  t.push_back(headerItem("赠品兑换单", "qmx_dhd", "h.dh_dhrq<=?", "count(*)", "h.dh_sl", "0"));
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
               {o_.today, o_.cutOff, QString::fromUtf8(item.name), count, qty, amount});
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
