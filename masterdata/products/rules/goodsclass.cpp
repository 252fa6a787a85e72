/*
 * Maintains the class tree in qmx_goodsclass, where gc_pid holds the parent's key and gc_sn a code
 * that begins with the codes above it. Adding a class inserts a bare row and then completes it
 * from its key, inside one transaction. Deleting takes two calls: the check throws a UserError for
 * a refusal, while the tree delete does not repeat those checks, so callers run the check first.
 */
#include "masterdata/products/rules/goodsclass.h"

#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "platform/base/usererror.h"

namespace goodsclass {

namespace {

QString codeOf(db::Database& db, int key) {
  return db::valueText(db.scalar("select gc_sn from qmx_goodsclass where gc_key=? order by id limit 1", {key}));
}

int nextKey(db::Database& db) {
  return db.scalar("select coalesce(max(gc_key),0) from qmx_goodsclass").toInt() + 1;
}

}  // namespace

void completeGoodsClassRow(db::Database& db, int key) {
  const QString name = db::valueText(db.scalar("select gc_name from qmx_goodsclass where gc_key=?", {key}));
  // The row must already exist, because its name is read back from the table; addGoodsClass
  // inserts it first.
  const QString code = newGoodsClassCode(db, QString::number(key));
  db.exec("update qmx_goodsclass set gc_jm=?, gc_sn=?, gc_cid=? where gc_key=?", {pinyinCode(name), code, key, key});
}

int addGoodsClass(db::Database& db, int parentKey) {
  // The parent, the key and the code are read under the write lock.
  db::ScopedTransaction tx(db);
  const QVariant parentCode =
      db.scalar("select gc_sn from qmx_goodsclass where gc_key=? order by id limit 1", {parentKey});
  if (!parentCode.isValid()) return 0;
  // A parent code of 13 characters still passes, and 3 more digits bring the child to the limit of
  // 16.
  if (db::valueText(parentCode).size() >= kMaxCodeLength)
    throw UserError(QStringLiteral("该类别层数已到底层，不能添加下级类别！"));
  int key = nextKey(db);
  // The original appends and deletes a throw-away row; skipping the key is the same result.
  if (key > 10 && key % 10 == 0) ++key;
  db.exec("insert into qmx_goodsclass (gc_key, gc_pid, gc_name) values (?,?,?)",
          {key, parentKey, QStringLiteral("新类别")});
  completeGoodsClassRow(db, key);
  tx.commit();
  return key;
}

void setGoodsClassJianma(db::Database& db, int key, const QString& name) {
  db.exec("update qmx_goodsclass set gc_name=?, gc_jm=? where gc_key=?", {name, pinyinCode(name), key});
}

void checkGoodsClassDelete(db::Database& db, int key) {
  const auto rows = db.query("select gc_pid, gc_sn from qmx_goodsclass where gc_key=? order by id limit 1", {key});
  if (rows.size() == 0) throw UserError(QStringLiteral("请选择类别！"));
  const QString code = rows.text(0, "gc_sn");
  if (rows.value(0, "gc_pid").toInt() == 0 || code == QLatin1String("1000"))
    throw UserError(QStringLiteral("该类别是系统内置类别，不能删除！"));
  // Comparing the leading characters covers the subclasses too: for code 1000001, a product in
  // 1000001002 also blocks the delete.
  if (db.scalar("select id from qmx_goods where substr(gc_sn,1,?)=? limit 1", {int(code.size()), code}).isValid())
    throw UserError(QStringLiteral("该类别下有商品信息，不能删除！"));
}

void deleteGoodsClassTree(db::Database& db, int key) {
  const QString code = codeOf(db, key);
  db::ScopedTransaction tx(db);
  // An empty code would be the whole tree; only the root has one and it is refused above.
  if (!code.isEmpty())
    db.exec("delete from qmx_goodsclass where substr(gc_sn,1,?)=?", {int(code.size()), code});
  db.exec("delete from qmx_goodsclass where gc_key=?", {key});
  tx.commit();
}

}  // namespace goodsclass
