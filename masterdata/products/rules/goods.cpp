/*
 * Builds the product list's query and its in-memory filter, and carries out the deletes, flag
 * changes and saves of products. Both saves follow one path: checkFields refuses bad input,
 * questions are asked while no transaction is open, the code is tested again inside the
 * transaction where needed, then the row and its SKU barcodes are written together. fieldColumns
 * is the shared mapping from Fields to columns, which newGoodsRow extends for an insert. Photo
 * files are named after the product code and lie outside the database, so they are touched only
 * after a commit.
 */
#include "masterdata/products/rules/goods.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

#include "core/db/dialect.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "masterdata/barcodes/skubarcodes.h"
#include "core/services/lookups.h"
#include "core/services/pinyin.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace goods {

namespace {

// The only columns a sort may name.
const QStringList& sortableFields() {
  // The sort field is pasted into the SQL as text and cannot be bound, so selectGoods accepts only
  // names found here and falls back to g_sn.
  static const QStringList fields = {
      "g_sn",   "g_name", "gc_name", "dw_name", "gg_name", "color_name", "cmz_name", "g_zdkc", "g_kc",
      "g_jy",   "g_iszp", "g_jj",    "g_sj",    "g_lsj",   "g_sj1",      "g_sj2",    "g_sj3",  "g_sj4",
      "g_sj5",  "g_gdcbj", "g_tc",   "g_dzll",  "g_jm",    "g_sptm",     "g_sccs",   "g_bz",   "g_bzq",
      "g_tjsp", "g_clxs", "g_tcje",  "fzkc",    "id"};
  return fields;
}

const QStringList kSearchFields = {"qmx_goods.g_sn", "g_name", "g_jm", "g_sptm", "gg_name", "color_name"};

// Appends one bound pattern per field, in the order of the question marks. A caller must therefore
// add this condition and its values at the same point of its own where list.
QString searchCondition(const db::Database& db, const QString& text, db::Params& params) {
  QStringList ors;
  for (const auto& f : kSearchFields) {
    ors << db::sql::likeNoCase(db, f, "?");
    params << db::sql::likeContaining(text);
  }
  // The brackets keep the alternatives together, since "and" binds tighter than "or" in the final
  // where clause.
  return "(" + ors.join(" or ") + ")";
}

void addClassCondition(const QString& prefix, QStringList& where, db::Params& params) {
  // Comparing the leading characters takes in the sub-classes: 0001 also finds 00010002. Unlike a
  // like pattern, it gives % and _ no special meaning.
  if (prefix.isEmpty()) return;
  where << "substr(qmx_goods.gc_sn,1,?)=?";
  params << int(prefix.size()) << prefix;
}

}  // namespace

db::Statement selectGoods(const db::Database& db, const ListQuery& q, int qtyDecimals) {
  // The conditions and s.params grow side by side: id, placeholder code, search, class prefix. A
  // new condition must add its values at the same step, or later values are bound to the wrong
  // question marks.
  db::Statement s;
  // A conversion of 0 or none has no unit quantity to show: the cell stays empty.
  const QString fzkc = "case when coalesce(qmx_goods.g_zhxs,0)=0 then null else " +
                       db::sql::roundTo(db, "qmx_goods.g_kc/qmx_goods.g_zhxs", qtyDecimals) + " end as fzkc";
  QStringList columns;
  if (q.columns.isEmpty()) columns << "qmx_goods.*" << "c.gc_name" << fzkc;
  static const QRegularExpression plainName(QStringLiteral("^[a-z_][a-z0-9_]*$"));
  for (const QString& c : q.columns) {
    // Column names are joined into the SQL text, so anything but a plain lower-case name is
    // refused. This is a programming error and not an operator's mistake, hence no UserError.
    if (!plainName.match(c).hasMatch()) throw std::invalid_argument("not a column name: " + c.toStdString());
    columns << (c == "gc_name" ? "c.gc_name" : c == "fzkc" ? fzkc : "qmx_goods." + c);
  }
  s.sql = "select " + columns.join(", ") + " from qmx_goods left join qmx_goodsclass c on c.gc_sn=qmx_goods.gc_sn";
  QStringList where;
  // The id does not lift the next condition: a forbidden product asked for by id is found only
  // with showForbidden set.
  if (q.id) {
    where << "qmx_goods.id=?";
    s.params << q.id;
  }
  // A null g_jy counts as not forbidden. The built-in placeholder product is hidden by the same
  // switch.
  if (!q.showForbidden) {
    where << "coalesce(qmx_goods.g_jy,0)=0" << "qmx_goods.g_sn<>?";
    s.params << QString(kPlaceholderCode);
  }
  if (!q.search.isEmpty()) where << searchCondition(db, q.search, s.params);
  addClassCondition(q.classPrefix, where, s.params);
  if (!where.isEmpty()) s.sql += " where " + where.join(" and ");
  QString order = sortableFields().contains(q.orderField) ? q.orderField : QStringLiteral("g_sn");
  // Sorts by the unrounded quotient, so 1.231 and 1.234 keep their order even when both are shown
  // as 1.23.
  if (order == "fzkc")
    order = "case when coalesce(qmx_goods.g_zhxs,0)=0 then null else qmx_goods.g_kc/qmx_goods.g_zhxs end";
  else if (order != "gc_name")
    order = "qmx_goods." + order;
  // The place of nulls is spelled out because databases differ in their default.
  s.sql += " order by " + order + (q.descending ? " desc nulls last" : " asc nulls first");
  // Products with equal sort values follow in ascending code order in both directions, which keeps
  // the list stable between queries.
  if (order != "qmx_goods.g_sn") s.sql += ", qmx_goods.g_sn asc nulls first";
  return s;
}

db::ResultSet queryGoods(db::Database& db, const ListQuery& q, int qtyDecimals) {
  const auto s = selectGoods(db, q, qtyDecimals);
  return db.query(s.sql, s.params);
}

double stockTotal(db::Database& db, const QString& search, const QString& classPrefix) {
  db::Params params;
  QStringList where = {"coalesce(qmx_goods.g_jy,0)=0"};
  if (!search.isEmpty()) where << searchCondition(db, search, params);
  addClassCondition(classPrefix, where, params);
  // A sum over no rows is null in SQL; coalesce turns it into 0.
  return db.scalar("select coalesce(sum(g_kc),0) from qmx_goods where " + where.join(" and "), params).toDouble();
}

namespace {

// The same six texts as kSearchFields, here as names of result columns without a table. Change
// both together, or typing and querying will find different rows.
const QStringList kLiveFields = {"g_sn", "g_name", "g_jm", "g_sptm", "gg_name", "color_name"};

QString caseFolded(const QString& text) { return text.toCaseFolded(); }

}  // namespace

template <class Rows>
void LiveFilter::readStock(const Rows& rows) {
  // Entry r belongs to loaded row r. Storing 0 for forbidden rows here lets stockOf add up values
  // without looking at g_jy again.
  stock_.reserve(size_t(rows.size()));
  const int kc = rows.columnIndex("g_kc"), jy = rows.columnIndex("g_jy");
  for (int r = 0; r < rows.size(); ++r)
    stock_.push_back(rows.value(r, jy).toInt() != 0 ? 0.0 : rows.value(r, kc).toDouble());
}

LiveFilter::LiveFilter(const db::ResultSet& rows) : index_(rows, kLiveFields, &caseFolded) { readStock(rows); }

LiveFilter::LiveFilter(const lists::ColumnStore& rows) : index_(rows, kLiveFields, &caseFolded) { readStock(rows); }

bool LiveFilter::matches(int row, const QString& text) const { return index_.matches(row, text); }

double LiveFilter::stockOf(const std::vector<int>& rows) const {
  double sum = 0;
  // The row numbers must come from the rows this filter was built over, as they index stock_
  // directly.
  for (int r : rows) sum += stock_[size_t(r)];
  return sum;
}

std::vector<int> LiveFilter::rowsMatching(const QString& text) const { return index_.rowsMatching(text); }

QString firstUseNumber(db::Database& db, const QString& code) {
  // Tried in this order, the oldest row of each table first. The coalesce keeps ledger rows with a
  // null gl_flag, which a bare comparison with 'qc' would drop.
  static const char* lookups[] = {
      "select j_sn from qmx_jhsp where g_sn=? order by id limit 1",
      "select gl_djh from qmx_lsxssp where g_sn=? order by id limit 1",
      "select gl_djh from qmx_goodslist where g_sn=? and coalesce(gl_flag,'')<>'qc' order by id limit 1"};
  for (const char* sql : lookups) {
    const QVariant v = db.scalar(QString::fromLatin1(sql), {code});
    if (v.isValid() && !v.isNull()) return db::valueText(v);
  }
  return {};
}

void checkDelete(db::Database& db, const QString& code) {
  if (code == QLatin1String(kPlaceholderCode)) throw UserError(QStringLiteral("该商品为系统内置商品，不能删除！"));
  // An empty number means no use was found. deleteGoods does not repeat these checks, so call this
  // one before it.
  const QString number = firstUseNumber(db, code);
  if (!number.isEmpty()) throw UserError("该商品已发生过业务，单据号：" + number + " 不能删除！");
}

void deleteGoods(db::Database& db, const QString& code) {
  {
    db::ScopedTransaction tx(db);
    for (const char* table : {"qmx_goods", "qmx_goodslist", "qmx_kcsp", "qmx_tkc", "qmx_tm"})
      db.exec(QStringLiteral("delete from %1 where g_sn=?").arg(QLatin1String(table)), {code});
    tx.commit();
  }
  // A code that cannot be a file name never had a photo.
  try {
    checkCodeAsFileName(code);
  } catch (const UserError&) {
    return;
  }
  // Comes after the commit because a removed file cannot be rolled back: when the delete fails,
  // the photo is still there. A missing photo is no error.
  QFile::remove(photoPath(code));
}

void setForbidden(db::Database& db, int id, bool forbidden) {
  db.exec("update qmx_goods set g_jy=? where id=? and g_sn<>?", {forbidden ? 1 : 0, id, QString(kPlaceholderCode)});
}

void invertForbidden(db::Database& db, const QList<int>& ids) {
  db::ScopedTransaction tx(db);
  for (int id : ids)
    db.exec("update qmx_goods set g_jy=case when coalesce(g_jy,0)<>0 then 0 else 1 end where id=? and g_sn<>?",
            {id, QString(kPlaceholderCode)});
  tx.commit();
}

int setFixedCost(db::Database& db, const QList<int>& ids, bool fixed) {
  db::ScopedTransaction tx(db);
  int n = 0;
  // Adds up the affected rows, so an id without a product adds nothing.
  for (int id : ids) n += db.exec("update qmx_goods set g_gdcbj=? where id=?", {fixed ? 1 : 0, id});
  tx.commit();
  return n;
}

void checkCodeAsFileName(const QString& code) {
  static const QRegularExpression bad(QStringLiteral(R"([/\\:*?"<>|\x00-\x1f])"));
  // A.1 passes, while A/1, A..1 and a code with a blank at either end are refused. An empty code
  // passes here; checkFields turns it away earlier.
  if (code.contains(bad) || code.contains(QLatin1String("..")) || code == QLatin1String(".") ||
      code.trimmed() != code)
    throw UserError(QStringLiteral("商品编号不能含有路径符号或文件名中不允许的字符！"));
}

QString photoPath(const QString& code) {
  checkCodeAsFileName(code);
  return paths::inProgram("picture/" + code + ".jpg");
}

namespace {

bool taken(db::Database& db, const QString& column, const QString& value, int exceptId) {
  // The column name is pasted into the SQL, so pass only fixed names. exceptId is the product
  // being modified, which may keep its own values; a new product passes 0.
  return db
      .scalar(QStringLiteral("select id from qmx_goods where %1=? and id<>? limit 1").arg(column), {value, exceptId})
      .isValid();
}

// Type 0 stores no commission even when an amount was entered: type 0 with 5 gives 0.
double commission(const Fields& f) { return f.tclb == 0 ? 0.0 : f.tc; }

int zdkcValue(const Fields& f) {
  // checkFields calls this for the refusal alone, before anything is written; fieldColumns calls
  // it again for the value.
  const auto v = db::integerColumnValue(f.zdkc);
  if (!v) throw UserError(kZdkcInvalid);
  return *v;
}

}  // namespace

void checkFields(const Fields& f) {
  if (f.className.trimmed().isEmpty()) throw UserError(QStringLiteral("类别名称必须填写！"));
  if (f.code.trimmed().isEmpty()) throw UserError(QStringLiteral("商品编号必须填写！"));
  if (f.name.trimmed().isEmpty()) throw UserError(QStringLiteral("商品名称必须填写！"));
  // The list's entry for adding a unit is ordinary text in the box, so it has to be refused like
  // an empty unit.
  if (f.unit.trimmed().isEmpty() || f.unit == QStringLiteral("增加新单位..."))
    throw UserError(QStringLiteral("商品单位必须填写！"));
  checkCodeAsFileName(f.code.trimmed());
  zdkcValue(f);
}

namespace {

// The columns the add and the modify dialog both write, as the fields give them.
db::Row fieldColumns(const Fields& f) {
  // Trimmed once, so that the stored name and its pinyin code come from the same text. The
  // purchase price f.jj fills g_jj, g_scjj and g_pjjj, on a modify as well as on an insert.
  const QString name = f.name.trimmed();
  return {{"gc_cid", f.gcCid},
          {"gc_sn", f.gcSn},
          {"g_name", name},
          {"g_sn", f.code.trimmed()},
          {"g_jm", pinyinCode(name).left(32)},
          {"g_sptm", f.barcode.trimmed()},
          {"gg_name", f.style.trimmed()},
          {"dw_name", f.unit},
          {"color_name", f.colorName},
          {"g_zdkc", zdkcValue(f)},
          {"g_jj", f.jj},
          {"g_scjj", f.jj},
          {"g_pjjj", f.jj},
          {"g_sj", f.sj},
          {"g_sccs", f.brand},
          {"g_bz", f.remark.trimmed()},
          {"g_sj1", f.sj1},
          {"g_sj2", f.sj2},
          {"g_sj3", f.sj3},
          {"g_sj4", f.sj4},
          {"g_sj5", f.sj5},
          {"g_lsj", f.lsj},
          {"g_gdcbj", f.gdcbj ? 1 : 0},
          {"g_tclb", f.tclb},
          {"g_tc", commission(f)},
          {"cmz_name", f.cmzName},
          {"g_tmtype", f.tmtype},
          {"colorz_sn", f.colorzSn},
          {"cmz_sn", f.cmzSn},
          {"g_iszp", f.iszp ? 1 : 0}};
}

}  // namespace

db::Row newGoodsRow(const Fields& f, const QString& supplierSn) {
  db::Row row = fieldColumns(f);
  // Columns a later modify leaves alone. g_cbj, for example, starts as the purchase price and is
  // not reset when that price is edited. None may repeat a column of fieldColumns, or the insert
  // would name it twice.
  const db::Row onlyNew = {{"g_zhxs", 1},
                           {"dw_name2", f.unit},
                           {"g_cbj", f.jj},
                           {"gg_jm", pinyinCode(f.style.trimmed()).left(32)},
                           {"color_jm", QString()},
                           {"ghs_sn", supplierSn},
                           {"g_dzll", 1}};
  row.insert(row.end(), onlyNew.begin(), onlyNew.end());
  for (const char* zero : {"g_tjsp", "g_cgpl", "g_xspl", "g_jy", "g_kc", "g_clxs", "g_tjqx", "g_dxdz", "g_tj", "g_hyj",
                           "g_tssp", "g_tsjf", "g_sy", "g_zpjf"})
    row.emplace_back(QString::fromLatin1(zero), 0);
  return row;
}

qint64 insertGoods(db::Database& db, const Fields& f, const QString& supplierSn) {
  // Neither checks nor opens a transaction; both are left to the caller.
  return db::insertRow(db, "qmx_goods", newGoodsRow(f, supplierSn));
}

void rebuildProductBarcodes(db::Database& db, const QString& code, const QString& cmzSn, const QString& colorzSn,
                            int tmtype, const QString& barcode) {
  // A SKU code that collides throws, and the caller's transaction takes the product save back.
  barcodes::rebuildGoodsBarcodes(db, code, cmzSn, colorzSn, QString::number(tmtype), barcode);
}

std::optional<QrText> parseQrText(const QString& scanned) {
  const QStringList parts = scanned.trimmed().split(QStringLiteral("，"));
  // Empty parts count, so a text with nothing between two full-width commas still has five parts
  // and gives an empty style. ASCII commas do not split.
  if (parts.size() != 5) return std::nullopt;
  return QrText{parts[1].trimmed(), parts[2].trimmed(), parts[3].trimmed() + " " + parts[4].trimmed()};
}

std::optional<Saved> saveNew(db::Database& db, const Fields& f, const Ask& ask) {
  checkFields(f);
  Fields row = f;
  row.code = f.code.trimmed();
  const QString barcode = f.barcode.trimmed(), name = f.name.trimmed();
  // Compared after trimming, so blanks around an untouched proposal do not make it a typed code.
  // An edited proposal is treated as typed and refused when taken.
  const bool proposed = !f.proposedCode.isEmpty() && row.code == f.proposedCode;
  // Asked before the write lock is taken: an operator thinking over a
  // question must not hold up the other workstations.
  if (!proposed && taken(db, "g_sn", row.code, 0)) throw UserError(kCodeExists);
  // The operator is asked only when the barcode is already in use; an empty barcode is never
  // looked up.
  if (!barcode.isEmpty() && taken(db, "g_sptm", barcode, 0) && !ask(QStringLiteral("商品条码已经存在，确认输入吗？")))
    return std::nullopt;
  if (f.nameReminder && taken(db, "g_name", name, 0) && !ask(QStringLiteral("商品名称已经存在，确认输入吗？")))
    return std::nullopt;
  Saved saved;
  db::ScopedTransaction tx(db);
  // Checked again under the lock: another workstation may have stored the
  // code since.
  if (taken(db, "g_sn", row.code, 0)) {
    if (!proposed) throw UserError(kCodeExists);
    // Drawn inside the write transaction, so the new number is chosen and stored under the same
    // lock.
    const QString next = newGoodsCode(db, QString::number(f.gcCid));
    saved.notice = "商品编号" + row.code + "已被其他用户使用，本商品的编号改为" + next + "。";
    row.code = next;
  }
  // Takes row and not f, because the code may have just been replaced; the barcodes below need the
  // same code.
  insertGoods(db, row, defaultSupplierSn(db));
  rebuildProductBarcodes(db, row.code, f.cmzSn, f.colorzSn, f.tmtype, barcode);
  tx.commit();
  saved.code = row.code;
  return saved;
}

bool saveChanges(db::Database& db, const Original& old, const Fields& f, const Ask& ask) {
  checkFields(f);
  const QString code = f.code.trimmed(), barcode = f.barcode.trimmed(), name = f.name.trimmed();
  // The product's own id is left out, so saving without a new code, barcode or name raises no
  // conflict with itself.
  if (taken(db, "g_sn", code, old.id)) throw UserError(kCodeExistsOnModify);
  if (!barcode.isEmpty() && taken(db, "g_sptm", barcode, old.id) &&
      !ask(QStringLiteral("商品条码已经存在，确认输入吗？")))
    return false;
  if (f.nameReminder && taken(db, "g_name", name, old.id) && !ask(QStringLiteral("商品名称已经存在，确认修改吗？")))
    return false;
  const bool recoded = code != old.code;
  {
    db::ScopedTransaction tx(db);
    // An unchanged code needs no second look; a new one may have been stored elsewhere while the
    // operator was answering.
    if (recoded && taken(db, "g_sn", code, old.id)) throw UserError(kCodeExistsOnModify);
    db::updateRow(db, "qmx_goods", fieldColumns(f), "id", old.id);
    if (recoded) {
      // The old code's SKU rows would otherwise stay behind and still scan.
      db.exec("delete from qmx_tm where g_sn=?", {old.code});
      // These tables need not exist in each database, so they are looked up before the update.
      for (const char* table : {"qmx_goodsdw", "qmx_goodstm"})
        if (db.tableExists(QLatin1String(table)))
          db.tryExec(QStringLiteral("update %1 set g_sn=? where g_sn=?").arg(QLatin1String(table)), {code, old.code});
    }
    rebuildProductBarcodes(db, code, f.cmzSn, f.colorzSn, f.tmtype, barcode);
    refreshUnitConversion(db, code);
    // Texts that qmx_goodslist repeats from the product. Only rows still holding the old text
    // change: going from box to pack rewrites box and leaves a row with bag as it is.
    const struct {
      const char* column;
      QString before, after;
    } texts[] = {{"g_name", old.name, name},
                 {"dw_name", old.unit, f.unit},
                 {"gg_name", old.style, f.style.trimmed()},
                 {"color_name", old.colorName, f.colorName}};
    for (const auto& t : texts)
      if (t.before != t.after)
        db.exec(QStringLiteral("update qmx_goodslist set %1=? where %1=? and g_sn=?").arg(QLatin1String(t.column)),
                {t.after, t.before, code});
    // Matches the class code exactly, so products in its sub-classes keep their commission.
    if (f.sameCommissionForClass)
      db.exec("update qmx_goods set g_tclb=?, g_tc=? where gc_sn=?", {f.tclb, commission(f), f.gcSn});
    tx.commit();
  }
  // Waits for the commit, since a renamed file would not go back with a failed save.
  if (recoded) {
    // The photo follows the code; an old code that was no file name had none.
    QString from;
    try {
      from = photoPath(old.code);
    } catch (const UserError&) {
    }
    const QString to = photoPath(code);
    if (!from.isEmpty() && QFile::exists(from)) {
      // QFile::rename does not overwrite, so a leftover file under the new code would make it
      // fail.
      QFile::remove(to);
      QFile::rename(from, to);
    }
  }
  return true;
}

}  // namespace goods
