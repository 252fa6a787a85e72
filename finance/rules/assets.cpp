/*
 * Keeps the fixed-asset register: it turns typed fields into qmx_gdzc rows and reads them back as
 * a prefill, a list and a total. Adding and modifying both run checkAsset before opening their
 * transaction and share assetRow, so their rows are trimmed alike. assetList only builds its
 * statement, which the caller runs.
 */
#include "finance/rules/assets.h"

#include <cmath>

#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"

namespace finance {

namespace {

// Leaves out a_name, which addAsset appends itself; a modified row therefore keeps the operator
// who entered it.
db::Row assetRow(const AssetInput& in) {
  return {{"zc_bh", in.number.trimmed()},
          {"zc_mc", in.name.trimmed()},
          {"zc_rq", in.date},
          {"zc_lx", in.kind.trimmed()},
          {"zc_dw", in.unit.trimmed()},
          {"zc_je", in.amount},
          {"zc_bm", in.department.trimmed()},
          {"zc_zjys", in.months.trimmed()},
          {"zc_ghs", in.supplier.trimmed()},
          {"zc_nbfl", in.innerClass.trimmed()},
          {"zc_ggxh", in.model.trimmed()},
          {"zc_note", sanitizeText(in.note.trimmed())},
          {"u_name", in.handlerName}};
}

}  // namespace

void checkAsset(const AssetInput& in) {
  if (in.amount == 0) throw UserError(QStringLiteral("金额不能为0！"));
  if (in.number.trimmed().isEmpty()) throw UserError(QStringLiteral("资产编号不能为空！"));
  if (in.name.trimmed().isEmpty()) throw UserError(QStringLiteral("资产名称不能为空！"));
  if (in.handlerName.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));
  // The column holds 16 characters: a longer number would be cut into another asset's.
  if (in.number.trimmed().size() > 16) throw UserError(QStringLiteral("资产编号不能超过16个字符！"));
  // NaN needs the isfinite test: it is unequal to 0 and not greater than 1e12, so it would pass
  // both comparisons. Exactly 1e12 is still accepted, with either sign.
  if (!std::isfinite(in.amount) || std::fabs(in.amount) > 1e12)
    throw UserError(QStringLiteral("“%1”不是有效的数字，请重新输入！").arg(QString::number(in.amount, 'g', 15)));
}

qint64 addAsset(db::Database& db, const AssetInput& in, const QString& operatorName) {
  checkAsset(in);
  db::ScopedTransaction tx(db);
  db::Row row = assetRow(in);
  row.push_back({"a_name", operatorName});
  const qint64 id = db::insertRow(db, "qmx_gdzc", row);
  tx.commit();
  return id;
}

void modifyAsset(db::Database& db, qint64 id, const AssetInput& in) {
  checkAsset(in);
  db::ScopedTransaction tx(db);
  // A count other than 1 throws before commit, so a row deleted meanwhile is reported instead of
  // silently ignored.
  if (db::updateRow(db, "qmx_gdzc", assetRow(in), "id", id) != 1)
    throw UserError(QStringLiteral("该资产信息已被删除！"));
  tx.commit();
}

void deleteAsset(db::Database& db, qint64 id) {
  db::ScopedTransaction tx(db);
  db.exec("DELETE FROM qmx_gdzc WHERE id=?", {id});
  tx.commit();
}

std::optional<AssetInput> assetOfNumber(db::Database& db, const QString& number) {
  const QString n = number.trimmed();
  if (n.isEmpty()) return std::nullopt;
  // The highest id wins, so the prefill comes from the movement entered last, even if another one
  // has a later date.
  const auto r = db.query("SELECT * FROM qmx_gdzc WHERE zc_bh=? ORDER BY id DESC LIMIT 1", {n});
  if (r.empty()) return std::nullopt;
  // With amount 0 checkAsset refuses the prefill until a new amount is entered.
  return AssetInput{.number = n,
                    .name = r.text(0, "zc_mc"),
                    .date = r.text(0, "zc_rq"),
                    .kind = r.text(0, "zc_lx"),
                    .unit = r.text(0, "zc_dw"),
                    .amount = 0,
                    .department = r.text(0, "zc_bm"),
                    .months = r.text(0, "zc_zjys"),
                    .supplier = r.text(0, "zc_ghs"),
                    .innerClass = r.text(0, "zc_nbfl"),
                    .model = r.text(0, "zc_ggxh"),
                    .note = r.text(0, "zc_note"),
                    .handlerName = r.text(0, "u_name")};
}

db::Statement assetList(const AssetFilter& f) {
  db::Statement s{"SELECT * FROM qmx_gdzc WHERE ((zc_rq>=? AND zc_rq<=?", {f.from, f.to}};
  if (f.moves == AssetMoves::Increases) s.add(" AND zc_je>0");
  if (f.moves == AssetMoves::Decreases) s.add(" AND zc_je<0");
  const QString key = sanitizeText(f.key.trimmed());
  if (!key.isEmpty()) {
    const QString like = posting::likeContains(key);
    s.add(" AND (zc_bh LIKE ? ESCAPE '\\' OR zc_mc LIKE ? ESCAPE '\\' OR zc_lx LIKE ? ESCAPE '\\' OR zc_ggxh LIKE ? "
          "ESCAPE '\\' OR zc_note LIKE ? ESCAPE '\\')",
          {like, like, like, like, like});
  }
  // Closes the group holding all filters, so the id test stands beside them: with Decreases and
  // alsoId 57, row 57 is listed even if its amount is +500.
  s.add(") OR id=?) ORDER BY id", {f.alsoId});
  return s;
}

// The time suffix takes in rows stored with a time: "2024-03-31 10:00:00" sorts after the bare day
// but before its 23:59:59. Decreases are negative, so 1000 and -300 give 700; with no rows the sum
// is 0.
double assetTotal(db::Database& db, const QString& day) {
  return db.scalar("SELECT coalesce(sum(zc_je),0) FROM qmx_gdzc WHERE zc_rq<=?", {day + QStringLiteral(" 23:59:59")})
      .toDouble();
}

}  // namespace finance
