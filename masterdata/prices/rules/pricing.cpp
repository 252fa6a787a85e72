/*
 * Reads, checks and saves a product's prices, logs each adjustment as text, and works out what
 * every customer level would pay. saveAdjustment validates, compares the stored prices with the
 * entered ones, updates the product and adds the history entry in one transaction. previewRows
 * applies discounts and promotion prices per level, and writePreview stores the result under the
 * operator's name. The remaining functions supply the SQL for the product list and the history.
 */
#include "masterdata/prices/rules/pricing.h"

#include <cmath>

#include "masterdata/prices/rules/textsearch.h"
#include "platform/base/numberformat.h"
#include "platform/base/usererror.h"

namespace pricing {

namespace {

// Prices are doubles, so a difference up to 1e-9 is taken as noise and not as a change.
bool differs(double a, double b) { return std::fabs(a - b) > 1e-9; }

QString quotedText(const QString& s) { return QLatin1Char('"') + s + QLatin1Char('"'); }

QString changedEntry(const QString& caption, double from, double to) {
  return quotedText(caption) + QStringLiteral("由") + quotedText(num::plainNumber(from)) + QStringLiteral("调为") +
         quotedText(num::plainNumber(to)) + QLatin1Char(';');
}

QString dateTimeOf(const QString& date, const QString& time) { return date + QLatin1Char(' ') + time; }

// Splits a stored "yyyy-MM-dd HH:mm:ss" into its date and its time.
void splitStamp(const QString& stamp, QString& date, QString& time) {
  // Ten characters of date, one separator, then the time. A stamp holding only a date gives an
  // empty time, an empty stamp gives two empty parts.
  const QString s = stamp.trimmed();
  date = s.left(10);
  time = s.size() > 11 ? s.mid(11) : QString();
}

bool flag(const db::ResultSet& r, const char* column) { return r.value(0, column).toInt() != 0; }

}  // namespace

// Takes the row with the lowest id if the code occurs more than once, and throws when there is
// none, so callers get complete prices or an exception.
Prices readPrices(db::Database& db, const QString& goodsSn) {
  const db::ResultSet r = db.query(
      "select g_jj, g_sj, g_dzll, g_jy, g_tjsp, g_tj, g_hyj, g_tjqx, g_ks, g_js from qmx_goods where g_sn=? "
      "order by id limit 1",
      {goodsSn});
  if (r.size() == 0) throw UserError(QStringLiteral("该商品已不存在！"));
  Prices p;
  p.jj = r.value(0, "g_jj").toDouble();
  p.sj = r.value(0, "g_sj").toDouble();
  p.dzll = r.value(0, "g_dzll").toDouble();
  p.jy = flag(r, "g_jy");
  p.tjsp = flag(r, "g_tjsp");
  p.tj = r.value(0, "g_tj").toDouble();
  p.hyj = r.value(0, "g_hyj").toDouble();
  p.tjqx = flag(r, "g_tjqx");
  splitStamp(r.text(0, "g_ks"), p.ksDate, p.ksTime);
  splitStamp(r.text(0, "g_js"), p.jsDate, p.jsTime);
  return p;
}

// Builds the history text, one phrase per change; equal prices give an empty string, which
// saveAdjustment takes as nothing to log. A sale price going from 10 to 12 yields
// "预设售价"由"10"调为"12"; as its phrase.
QString changeText(const Prices& stored, const Prices& entered) {
  QString t;
  if (differs(stored.jj, entered.jj)) t += changedEntry(QStringLiteral("预设进价"), stored.jj, entered.jj);
  if (differs(stored.sj, entered.sj)) t += changedEntry(QStringLiteral("预设售价"), stored.sj, entered.sj);
  if (differs(stored.dzll, entered.dzll)) t += changedEntry(QStringLiteral("折扣率"), stored.dzll, entered.dzll);
  if (!stored.jy && entered.jy) t += QStringLiteral("由\"使用\"调为\"停止使用\";");
  if (stored.jy && !entered.jy) t += QStringLiteral("由\"停止使用\"调为\"使用\";");
  // The special prices are spelled out along with the switch to promotion, and only those that
  // differ from the stored ones.
  if (!stored.tjsp && entered.tjsp) {
    t += QStringLiteral("调为\"特价商品\";");
    if (differs(stored.tj, entered.tj)) t += changedEntry(QStringLiteral("商品特价"), stored.tj, entered.tj);
    if (differs(stored.hyj, entered.hyj)) t += changedEntry(QStringLiteral("会员价"), stored.hyj, entered.hyj);
  }
  if (stored.tjsp && !entered.tjsp) t += QStringLiteral("调为\"非特价商品\";");
  if (!stored.tjqx && entered.tjqx)
    t += QStringLiteral("调为\"有特价期限\";期限从") + quotedText(dateTimeOf(entered.ksDate, entered.ksTime)) +
         QStringLiteral("至") + quotedText(dateTimeOf(entered.jsDate, entered.jsTime)) + QLatin1Char('.');
  if (stored.tjqx && !entered.tjqx) t += QStringLiteral("调为\"无特价期限\";");
  // Keeps at most 255 characters, so with many changes the last phrases are cut off.
  return t.left(255);
}

void checkPrices(const Prices& entered) {
  // The rate is a factor on the sale price, as previewRows shows, so 0 or less would give a price
  // of nothing or below.
  if (entered.dzll <= 0) throw UserError(QStringLiteral("商品折扣必须大于0！"));
  // One positive special price is enough: a promotion may apply to ordinary customers only or to
  // members only.
  if (entered.tjsp && entered.tj <= 0 && entered.hyj <= 0)
    throw UserError(QStringLiteral("商品特价不能为0或负数！"));
}

QString saveAdjustment(db::Database& db, const QString& goodsSn, const Prices& enteredPrices,
                       const QString& operatorName, const QString& today) {
  // Validates before the transaction opens, so refused input never reaches the database.
  checkPrices(enteredPrices);
  Prices entered = enteredPrices;
  // A product off promotion keeps neither special prices nor a period.
  if (!entered.tjsp) {
    // Done before the comparison, so the history text describes what is really stored, including
    // the end of a promotion period.
    entered.tj = 0;
    entered.hyj = 0;
    entered.tjqx = false;
  }
  db::ScopedTransaction tx(db);
  // Read before the update, as both the text and the test for a new purchase price need the old
  // values.
  const Prices stored = readPrices(db, goodsSn);
  const QString text = changeText(stored, entered);
  // Without a promotion period both ends are stored as null, whatever dates were entered.
  const QVariant ks = entered.tjqx ? QVariant(dateTimeOf(entered.ksDate, entered.ksTime)) : QVariant();
  const QVariant js = entered.tjqx ? QVariant(dateTimeOf(entered.jsDate, entered.jsTime)) : QVariant();
  db.exec(
      "update qmx_goods set g_jj=?, g_sj=?, g_dzll=?, g_jy=?, g_tjsp=?, g_tj=?, g_hyj=?, "
      "g_tjqx=?, g_ks=?, g_js=? where g_sn=?",
      {entered.jj, entered.sj, entered.dzll, int(entered.jy), int(entered.tjsp), entered.tj, entered.hyj,
       int(entered.tjqx), ks, js, goodsSn});
  // A new purchase price also becomes the cost; an unchanged one leaves the
  // average cost the postings keep, so changing a sale price moves no cost.
  if (differs(stored.jj, entered.jj))
    db.exec("update qmx_goods set g_scjj=?, g_pjjj=? where g_sn=?", {entered.jj, entered.jj, goodsSn});
  // A save that changes nothing worth a phrase leaves no history row.
  if (!text.isEmpty())
    db.exec("insert into qmx_sptjb (g_sn, tj_rq, tj_nr, a_name) values (?,?,?,?)",
            {goodsSn, today, text, operatorName});
  tx.commit();
  return text;
}

// Returns one row for ordinary customers and one per member level, or none when the product is
// missing. The product and its entries are read once and then applied to each level.
std::vector<PreviewRow> previewRows(db::Database& db, const QString& goodsSn) {
  std::vector<PreviewRow> out;
  const db::ResultSet g = db.query(
      "select g_name, g_sj, g_dzll, g_tjsp, g_tj, g_hyj from qmx_goods where g_sn=? order by id limit 1", {goodsSn});
  if (g.size() == 0) return out;
  const double sj = g.value(0, "g_sj").toDouble();
  const double dzll = g.value(0, "g_dzll").toDouble();
  const bool promotion = g.value(0, "g_tjsp").toInt() != 0;

  struct Level {
    QString sn, name;
    double zk;
    double special;
  };
  // Ordinary customers come first, with no level code, a discount of 1 and g_tj as special price.
  // Member levels take g_hyj instead.
  std::vector<Level> levels{{QString(), QStringLiteral("普通顾客"), 1, g.value(0, "g_tj").toDouble()}};
  const db::ResultSet l = db.query("select hl_sn, hl_name, hl_zk from qmx_hyfl order by id");
  for (int i = 0; i < l.size(); ++i)
    levels.push_back({l.text(i, "hl_sn"), l.text(i, "hl_name"), l.value(i, "hl_zk").toDouble(),
                      g.value(0, "g_hyj").toDouble()});

  // An entry whose hl_sn is null is read as having no level code, which ties it to the ordinary
  // customers.
  const db::ResultSet entries =
      db.query("select coalesce(hl_sn,'') as hl_sn, hl_dxzk from qmx_dxdz where g_sn=? order by id", {goodsSn});
  for (const Level& lv : levels) {
    PreviewRow r;
    r.hlSn = lv.sn;
    r.hlName = lv.name;
    r.gName = g.text(0, "g_name");
    r.sj = sj;
    r.dzll = dzll;
    r.zk = lv.zk;
    r.tj = lv.special;
    double factor = lv.zk;
    r.dxdz = QStringLiteral("无");
    for (int i = 0; i < entries.size(); ++i)
      if (entries.text(i, "hl_sn") == lv.sn) {
        // The product's own discount for this level replaces the level's general one; the lowest
        // id wins if there are several.
        factor = entries.value(i, "hl_dxzk").toDouble();
        r.dxdz = num::plainNumber(factor);
        break;
      }
    // The level's discount and the product's own rate never multiply.
    if (!differs(factor, 1)) factor = dzll;
    // The rate g_dzll steps in only where the factor is 1. With a sale price of 100 and a rate of
    // 0.8, ordinary customers pay 80, while a level at 0.9 pays 90 and not 72.
    r.zzzk = factor;
    r.zzdj = factor * sj;
    // A special price overrides the discounts altogether: at 70 the level pays 70, with both
    // factors shown as 1. A special price of 0 means none for this level, which keeps the
    // discounted price and is marked as not on promotion.
    if (promotion && lv.special != 0) {
      r.tjsp = QStringLiteral("是");
      r.zk = 1;
      r.zzzk = 1;
      r.zzdj = lv.special;
    } else {
      r.tjsp = QStringLiteral("否");
    }
    out.push_back(r);
  }
  return out;
}

// Replaces the operator's preview; rows of other operators stay, so several can work at the same
// time. An empty product code only clears it.
void writePreview(db::Database& db, const QString& goodsSn, const QString& operatorName) {
  const std::vector<PreviewRow> rows = goodsSn.isEmpty() ? std::vector<PreviewRow>{} : previewRows(db, goodsSn);
  db::ScopedTransaction tx(db);
  db.exec("delete from qmx_sptjtmp where a_name=?", {operatorName});
  for (const PreviewRow& r : rows)
    db.exec(
        "insert into qmx_sptjtmp (hl_sn, hl_name, g_name, sp_sj, sp_dzll, sp_zk, sp_dxdz, sp_zzzk, sp_tjsp, sp_tj, "
        "sp_zzdj, a_name) values (?,?,?,?,?,?,?,?,?,?,?,?)",
        {r.hlSn, r.hlName, r.gName, r.sj, r.dzll, r.zk, r.dxdz, r.zzzk, r.tjsp, r.tj, r.zzdj, operatorName});
  tx.commit();
}

QString productListSql() {
  // The join needs a matching class, so a product whose gc_sn is not in qmx_goodsclass does not
  // appear.
  return QStringLiteral(
      "select a.*, b.gc_name from qmx_goods a, qmx_goodsclass b where a.gc_sn=b.gc_sn "
      "and a.g_sn<>'00000000' and a.g_jy=0 order by a.id");
}

db::Statement historyStatement(const db::Database& db, const QString& from, const QString& to, const QString& text) {
  db::Statement s;
  // The end date is extended to its last second, so entries stamped during that day are included.
  // These two values must be in place before anyColumnContains gets the list, because its
  // condition comes after them in the SQL.
  s.params = {from, to + QStringLiteral(" 23:59:59")};
  s.sql = QStringLiteral(
              "select a.id, a.tj_rq, a.g_sn, b.g_name, a.tj_nr, a.a_name from qmx_sptjb a "
              "left join qmx_goods b on a.g_sn=b.g_sn where a.tj_rq>=? and a.tj_rq<=? and %1 order by a.id desc")
              .arg(anyColumnContains(db, {"a.g_sn", "b.g_name", "b.g_jm"}, text, s.params));
  return s;
}

}  // namespace pricing
