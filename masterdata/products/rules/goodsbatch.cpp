/*
 * Applies one change to many products at once: deleting, setting the stock floor, computing one
 * price column from another, and storing a short code. A delete works in two stages: the database
 * rows go in one transaction, and the photos follow from the list of codes collected on the way.
 * Price levels travel as list positions: the label functions and setPriceLevel read the same two
 * tables, so an index picked from a label list finds its column.
 */
#include "masterdata/products/rules/goodsbatch.h"

#include <QFile>
#include <QtMath>

#include "core/services/text.h"
#include "masterdata/products/rules/goods.h"
#include "platform/base/usererror.h"

namespace goodsbatch {

namespace {

struct Level {
  const char* label;
  const char* column;
};
constexpr Level kTargets[] = {{"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"}, {"三级批发价", "g_sj3"},
                              {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"}, {"零售价", "g_lsj"},
                              {"预设售价", "g_sj"}};
constexpr Level kBases[] = {{"预设售价", "g_sj"},   {"一级批发价", "g_sj1"}, {"二级批发价", "g_sj2"},
                            {"三级批发价", "g_sj3"}, {"四级批发价", "g_sj4"}, {"五级批发价", "g_sj5"},
                            {"零售价", "g_lsj"},     {"预设进价", "g_jj"},    {"上次进价", "g_scjj"},
                            {"成本均价", "g_pjjj"}};

template <std::size_t N>
QStringList labels(const Level (&levels)[N]) {
  QStringList out;
  for (const Level& l : levels) out << QString::fromUtf8(l.label);
  return out;
}

}  // namespace

DeleteResult deleteGoods(db::Database& db, const QList<Row>& rows) {
  DeleteResult r;
  QStringList gone;
  {
    db::ScopedTransaction tx(db);
    for (const Row& row : rows) {
      const QString head = "商品编号：" + row.code + " 商品名称：" + row.name;
      if (row.code == QLatin1String(goods::kPlaceholderCode)) {
        r.lines << head + "  为系统内置商品，不能删除！";
        continue;
      }
      const QString number = goods::firstUseNumber(db, row.code);
      if (!number.isEmpty()) {
        r.lines << head + "  已发生过业务，单据号：" + number + " 不能删除！";
        continue;
      }
      // Table names cannot be bound as parameters, so they come from this fixed list; only the
      // product code is bound.
      for (const char* table : {"qmx_goods", "qmx_goodslist", "qmx_kcsp", "qmx_tkc", "qmx_tm"})
        db.exec(QStringLiteral("delete from %1 where g_sn=?").arg(QLatin1String(table)), {row.code});
      gone << row.code;
      ++r.deleted;
    }
    tx.commit();
  }
  // Photos only once the rows are surely gone.
  for (const QString& code : gone) {
    // The delete is already committed here. A code that cannot serve as a file name is skipped, so
    // that its UserError does not cost the caller the result lines and the count.
    try {
      goods::checkCodeAsFileName(code);
    } catch (const UserError&) {
      continue;
    }
    QFile::remove(goods::photoPath(code));
  }
  return r;
}

int setStockFloor(db::Database& db, const QList<int>& ids, double value) {
  // g_zdkc holds whole numbers; both engines get the same rounded one.
  const auto whole = db::integerColumnValue(value);
  if (!whole) throw UserError(goods::kZdkcInvalid);
  db::ScopedTransaction tx(db);
  for (int id : ids) db.exec("update qmx_goods set g_zdkc=? where id=?", {*whole, id});
  tx.commit();
  return int(ids.size());
}

QStringList targetLabels() { return labels(kTargets); }
QStringList baseLabels() { return labels(kBases); }

void setPriceLevel(db::Database& db, int target, int base, double ratio, bool allGoods, const QString& classCode) {
  if (target < 0 || target >= int(std::size(kTargets)) || base < 0 || base >= int(std::size(kBases))) return;
  // The column names come from the two tables and the ratio is bound. Target 0 with base 7 and
  // ratio 1.2 sets g_sj1=g_jj*1.2, so 10 becomes 12.
  const QString set = QStringLiteral("update qmx_goods set %1=%2*?")
                          .arg(QLatin1String(kTargets[target].column), QLatin1String(kBases[base].column));
  if (allGoods)
    db.exec(set, {ratio});
  else
    db.exec(set + QStringLiteral(" where gc_sn=?"), {ratio, classCode});
}

QString shortCodeOf(const QString& typed) { return sanitizeTextKeepStar(typed.trimmed().toUpper()); }

void setShortCode(db::Database& db, int id, const QString& typed) {
  db.exec("update qmx_goods set g_jm=? where id=?", {shortCodeOf(typed), id});
}

}  // namespace goodsbatch
