/*
 * Reads qmx_admin to offer login names and to test or replace passwords. checkLogin does the
 * central work: it normalises the typed text, tries the rows of that name in id order and returns
 * the first match. passwordMatches reduces that to yes or no, and changePassword uses it to test
 * the current password before writing the new hash.
 */
#include "shell/rules/operatorlogin.h"

#include "core/db/database.h"
#include "platform/base/usererror.h"
#include "core/services/password.h"

namespace operatorlogin {

ComboItems loginOperators(db::Database& db) {
  ComboItems items;
  // A database before its upgrade lacks a_jyt.
  const auto enabled = db.tryQuery("select a_name,a_sn from qmx_admin where a_jyt=0 order by id");
  // Only a failed query leads to the unfiltered list; a query that works but finds nobody enabled
  // gives an empty list.
  if (!enabled) {
    const db::ResultSet all = db.query("select a_name from qmx_admin order by id");
    for (int i = 0; i < all.size(); ++i) items.push_back({all.text(i, "a_name"), {QString()}});
    return items;
  }
  const db::ResultSet& rs = *enabled;
  for (int i = 0; i < rs.size(); ++i) items.push_back({rs.text(i, "a_name"), {rs.text(i, "a_sn")}});
  return items;
}

bool hasEmptyPassword(db::Database& db, const QString& name) {
  const db::ResultSet rs = db.query("select a_pwd from qmx_admin where a_name=? order by id", {name});
  // An unknown name gives false; if several rows share the name, the lowest id decides.
  return !rs.empty() && rs.text(0, "a_pwd").isEmpty();
}

std::optional<Operator> checkLogin(db::Database& db, const QString& name, const QString& typed) {
  const QString pwd = passwords::normalize(typed);
  const db::ResultSet rs = db.query("select id,a_name,a_sn,r_sn,a_pwd from qmx_admin where a_name=? order by id", {name});
  for (int i = 0; i < rs.size(); ++i) {
    const QString stored = rs.text(i, "a_pwd");
    if (!passwords::matches(stored, pwd)) continue;
    // The new hash is made from the normalised text, the same form that was just matched, so the
    // next login compares like with like.
    if (passwords::needsRehash(stored))
      db.exec("update qmx_admin set a_pwd=? where id=?", {passwords::hash(pwd), rs.value(i, "id")});
    return Operator{rs.text(i, "a_name"), rs.text(i, "a_sn"), rs.text(i, "r_sn")};
  }
  return std::nullopt;
}

bool passwordMatches(db::Database& db, const QString& name, const QString& typed) {
  // Going through checkLogin means that a successful test can also rewrite the stored password.
  return checkLogin(db, name, typed).has_value();
}

void changePassword(db::Database& db, const QString& name, const QString& current, const QString& newPassword,
                    const QString& repeated) {
  // Compared before the current password is tested, so a mistyped repeat stops without any access
  // to the database.
  if (newPassword.trimmed() != repeated.trimmed())
    throw UserError(QStringLiteral("两次密码输入不一致，不能修改密码！"));
  if (!passwordMatches(db, name, current)) throw UserError(QStringLiteral("当前密码错误，不能修改密码！"));
  db.exec("update qmx_admin set a_pwd=? where a_name=?", {passwords::hash(passwords::normalize(newPassword)), name});
}

}  // namespace operatorlogin
