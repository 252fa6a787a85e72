/*
 * Rearranges the class tree in qmx_goodsclass and carries the products' class columns along. A
 * move loads both classes, refuses what cannot be done, sets the parent link and, for a place
 * beside the target, shifts the keys in between; only then does it fetch a new code and pass the
 * old and new prefix to setClassSN. Children store their parent's gc_key in gc_pid, so a changed
 * key must be followed by an update of the children. A refusal found late leaves the transaction
 * uncommitted, which takes the earlier updates back.
 */
#include "masterdata/products/rules/classmove.h"

#include <utility>
#include <vector>

#include "core/services/codes.h"
#include "masterdata/products/rules/goodsclass.h"
#include "platform/base/usererror.h"

namespace classmove {

namespace {

// Marks the moved class and its children's parent links while other keys shift, so it must stay
// outside the range of real keys.
constexpr int kParked = -9999;

struct ClassRow {
  int id = 0, key = 0, pid = 0;
  QString code, name;
};

ClassRow classByKey(db::Database& db, int key) {
  const auto rows =
      db.query("select id, gc_key, gc_pid, gc_sn, gc_name from qmx_goodsclass where gc_key=? order by id limit 1", {key});
  if (rows.size() == 0) throw UserError(QStringLiteral("请选择类别！"));
  return {rows.value(0, "id").toInt(), rows.value(0, "gc_key").toInt(), rows.value(0, "gc_pid").toInt(),
          rows.text(0, "gc_sn"), rows.text(0, "gc_name")};
}

// Gives each class with a key in [low, high] the key + step, in the order
// that never lets two classes share a key, its children following.
void shiftKeys(db::Database& db, int low, int high, int step) {
  // An empty range is normal: moving key 3 to just before key 4 asks for 4 to 3 and shifts
  // nothing.
  if (low > high) return;
  // With step -1 and key 3 free, 4 becomes 3 and then 5 becomes 4. The opposite order would put 5
  // on 4 while 4 is still in use, and the gc_pid update could no longer tell the children of the
  // two apart. The range has no parent filter, because keys are numbered across the whole tree.
  const auto rows = db.query(QStringLiteral("select id, gc_key from qmx_goodsclass where gc_key>=? and gc_key<=? "
                                            "order by gc_key %1, gc_pid")
                                 .arg(step < 0 ? QStringLiteral("asc") : QStringLiteral("desc")),
                             {low, high});
  for (int i = 0; i < rows.size(); ++i) {
    const int old = rows.value(i, "gc_key").toInt();
    db.exec("update qmx_goodsclass set gc_key=? where id=?", {old + step, rows.value(i, "id").toInt()});
    db.exec("update qmx_goodsclass set gc_pid=? where gc_pid=?", {old + step, old});
  }
}

}  // namespace

void setClassSN(db::Database& db, const QString& from, const QString& to) {
  if (from.isEmpty()) return;  // the root's empty code would be every class
  const auto rows = db.query("select id, gc_sn from qmx_goodsclass where substr(gc_sn,1,?)=? order by id",
                             {int(from.size()), from});
  db::ScopedTransaction tx(db);
  for (int i = 0; i < rows.size(); ++i) {
    const QString old = rows.text(i, "gc_sn");
    // Only the prefix is exchanged: from 0001 to 0002, the code 00010003 becomes 00020003.
    const QString now = to + old.mid(from.size());
    db.exec("update qmx_goodsclass set gc_sn=? where id=?", {now, rows.value(i, "id").toInt()});
    db.exec("update qmx_goods set gc_sn=? where gc_sn=?", {now, old});
  }
  tx.commit();
}

void moveGoodsClass(db::Database& db, int sourceKey, int targetKey, Place place) {
  db::ScopedTransaction tx(db);
  const ClassRow s = classByKey(db, sourceKey);
  const ClassRow t = classByKey(db, targetKey);
  if (t.code == s.code) throw UserError(QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！"));
  // Must come before the prefix test below, because every code starts with an empty one.
  if (s.code.isEmpty()) throw UserError(QStringLiteral("所有类别不能移动！"));
  if (t.code.isEmpty() && place != Place::Below)
    throw UserError(QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！"));
  // A class placed below or beside its own sub-class would hang from itself.
  if (t.code.startsWith(s.code))
    throw UserError(QStringLiteral("目标类别是移动类别的下级类别，不能移动！"));

  int moved = s.key;
  if (place == Place::Below) {
    const auto deep = db.query("select gc_name from qmx_goodsclass where substr(gc_sn,1,?)=? and length(gc_sn)+?>15 "
                               "order by id limit 1",
                               {int(s.code.size()), s.code, int(t.code.size())});
    if (deep.size() > 0)
      throw UserError("类别‘" + deep.text(0, "gc_name") + "’ 层数移动之后超过底层，不能移动到下级类别！");
    db.exec("update qmx_goodsclass set gc_pid=? where id=?", {t.key, s.id});
  } else {
    if (s.pid != t.pid) db.exec("update qmx_goodsclass set gc_pid=? where id=?", {t.pid, s.id});
    // Parking frees the key s.key for the shift; the children are parked too, or they would be
    // taken for children of the class that moves into that key.
    db.exec("update qmx_goodsclass set gc_key=? where id=?", {kParked, s.id});
    db.exec("update qmx_goodsclass set gc_pid=? where gc_pid=?", {kParked, s.key});
    const bool after = place == Place::After;
    // Moving key 3 after key 6 turns 4, 5, 6 into 3, 4, 5 and gives 6; before key 6 it gives 5. In
    // the other direction, key 6 after key 3 turns 4, 5 into 5, 6 and gives 4.
    if (s.key < t.key) {
      shiftKeys(db, s.key + 1, after ? t.key : t.key - 1, -1);
      moved = after ? t.key : t.key - 1;
    } else {
      shiftKeys(db, after ? t.key + 1 : t.key, s.key - 1, +1);
      moved = after ? t.key + 1 : t.key;
    }
    db.exec("update qmx_goodsclass set gc_key=? where id=?", {moved, s.id});
    db.exec("update qmx_goodsclass set gc_pid=? where gc_pid=?", {moved, kParked});
    if (s.pid == t.pid)
      db.exec("update qmx_goodsclass set gc_pid=(select gc_pid from qmx_goodsclass where id=?) where id=?",
              {s.id, t.id});
  }
  // Fetched once parent and key are final, with the key the class now has.
  const QString newCode = newGoodsClassCode(db, QString::number(moved));
  // Beside a deeper class the subtree's codes grow too; none may pass the deepest level.
  const auto deepest = db.query("select gc_name from qmx_goodsclass where substr(gc_sn,1,?)=? and length(gc_sn)-?+?>? "
                                "order by id limit 1",
                                {int(s.code.size()), s.code, int(s.code.size()), int(newCode.size()),
                                 goodsclass::kMaxCodeLength});
  if (deepest.size() > 0)
    throw UserError("类别‘" + deepest.text(0, "gc_name") + "’ 层数移动之后超过底层，不能移动！");
  // Runs last, since the depth check above still finds the subtree by its old code.
  setClassSN(db, s.code, newCode);
  tx.commit();
}

void changeGoodsClass(db::Database& db, const QList<int>& goodsIds, const QString& classCode) {
  if (classCode.isEmpty()) throw UserError(QStringLiteral("请选择商品类别！"));
  // Looked up once before writing, so that an unknown code is refused and each product gets a
  // matching pair of gc_sn and gc_cid.
  const QVariant cid = db.scalar("select gc_cid from qmx_goodsclass where gc_sn=? order by id limit 1", {classCode});
  if (!cid.isValid()) throw UserError(QStringLiteral("请选择商品类别！"));
  db::ScopedTransaction tx(db);
  for (int id : goodsIds)
    db.exec("update qmx_goods set gc_sn=?, gc_cid=? where id=?", {classCode, cid.toInt(), id});
  tx.commit();
}

}  // namespace classmove
