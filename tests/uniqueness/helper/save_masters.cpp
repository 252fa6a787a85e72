// A workstation for the uniqueness tests:
//
//   save_masters <where> <folder> <rule> <count> <tag>
//
// <where> is --file <database file>, or --host <h> --port <p> --database <d>
// --user <u>. <folder> is this workstation's own program folder. Once the
// database is open it writes a file "ready" into that folder and waits for a
// file "go" beside it, then saves
// <count> records of the rule, each in its own save, pausing up to 2 ms
// after each as an operator would (without the pause SQLite lets one
// process take the lock again and again while the other waits). Records whose name the
// rule keeps unique are named "<rule>-<i>" by both workstations, so that
// they race for every name; the others are named "<tag>-<i>". A rule
// "<name>-rename" first adds <count> records "<tag>-<i>" and then renames
// them, racing for the names. Prints
// "<saved> <refused> <first> <last>" (refused: the rule's duplicate
// message; first: when the first save began, last: when the last one
// ended, in ms since the epoch) and exits 0;
// exits 1 with the error on stderr at any other failure, 2 for a wrong
// command line.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>
#include <functional>
#include <map>
#include <stdexcept>
#include <optional>

#include "core/db/database.h"
#include "core/state/builtin.h"
#include "masterdata/codes/rules/groups.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "masterdata/places/rules/warehouses.h"
#include "masterdata/places/rules/zones.h"
#include "masterdata/products/rules/goodsclass.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "shell/rules/employees.h"
#include "shell/rules/operators.h"
#include "tests/concurrency/helper/workstation.h"

namespace {

qint64 idOf(db::Database& db, const QString& table, const QString& codeColumn, const QString& code) {
  return db.scalar("select id from " + table + " where " + codeColumn + " = ?", {code}).toLongLong();
}

employees::EmployeeInput employee(const QString& name) {
  employees::EmployeeInput in;
  in.name = name;
  in.ckSn = QStringLiteral("-1");
  in.ckName = QStringLiteral("所有仓库");
  return in;
}

struct Work {
  QString name;  // the record's name
  QString tag;
  int index;
  QString folder;
  QString own;  // the code of the record a rename works on
};
using Save = std::function<void(db::Database&, const Work&)>;

const operators::Actor kAdmin{kBuiltInCode, kBuiltInCode};

const std::map<QString, Save>& rules() {
  static const std::map<QString, Save> table = {
      {"colorgroup", [](db::Database& db, const Work& w) { groups::addGroup(db, groups::colors(), w.name); }},
      {"sizegroup", [](db::Database& db, const Work& w) { groups::addGroup(db, groups::sizes(), w.name); }},
      {"color", [](db::Database& db, const Work& w) { groups::addItem(db, groups::colors(), w.name, w.name); }},
      {"size", [](db::Database& db, const Work& w) { groups::addItem(db, groups::sizes(), w.name, w.name); }},
      // Both workstations put the same colours into the built-in group's first sibling.
      {"member",
       [](db::Database& db, const Work& w) {
         groups::addMember(db, groups::colors(), QStringLiteral("100002"), QString::number(100002 + w.index));
       }},
      {"employee", [](db::Database& db, const Work& w) { employees::addEmployee(db, employee(w.name)); }},
      {"employee-rename",
       [](db::Database& db, const Work& w) {
         employees::modifyEmployee(db, idOf(db, "qmx_user", "u_sn", w.own), employee(w.name));
       }},
      {"operator",
       [](db::Database& db, const Work& w) {
         operators::OperatorInput in;
         in.name = w.name;
         in.roleSn = kBuiltInCode;
         operators::addOperator(db, in, kAdmin);
       }},
      {"role", [](db::Database& db, const Work& w) { operators::addRole(db, w.name, QStringList(7, "1")); }},
      {"role-rename",
       [](db::Database& db, const Work& w) {
         operators::modifyRole(db, idOf(db, "qmx_role", "r_sn", w.own), w.name, QStringList(7, "0"));
       }},
      {"colorgroup-rename",
       [](db::Database& db, const Work& w) { groups::renameGroup(db, groups::colors(), w.own, w.name); }},
      {"color-rename",
       [](db::Database& db, const Work& w) { groups::modifyItem(db, groups::colors(), w.own, w.name, w.name); }},
      {"department", [](db::Database& db, const Work& w) { employees::addDept(db, w.name); }},
      {"region", [](db::Database& db, const Work& w) { zones::addZone(db, w.name, false); }},
      {"warehouse",
       [](db::Database& db, const Work& w) {
         warehouses::WarehouseInput in;
         in.name = w.name;
         in.operators = QStringList{QStringLiteral("admin")};
         warehouses::addWarehouse(db, in, QDate(2026, 12, 16));
       }},
      {"class", [](db::Database& db, const Work&) { goodsclass::addGoodsClass(db, 2); }},
      // Every save of both workstations happens at the same moment, so all
      // want the same stored file name.
      {"contract",
       [](db::Database& db, const Work& w) {
         contracts::ContractInput in;
         in.htType = QStringLiteral("ghs");
         in.partnerSn = kBuiltInCode;
         in.name = w.name;
         in.employeeSn = kBuiltInCode;
         in.date = QStringLiteral("2026-12-16");
         in.sourceFile = w.folder + "/contract.pdf";
         contracts::saveContract(db, in, QStringLiteral("admin"), QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
       }},
  };
  return table;
}

// What a rename rule adds first: a record of that name, giving its code.
using Add = std::function<QString(db::Database&, const QString&)>;
const std::map<QString, Add>& renamed() {
  static const std::map<QString, Add> table = {
      {"employee-rename",
       [](db::Database& db, const QString& name) { return employees::addEmployee(db, employee(name)); }},
      {"role-rename",
       [](db::Database& db, const QString& name) { return operators::addRole(db, name, QStringList(7, "1")); }},
      {"colorgroup-rename",
       [](db::Database& db, const QString& name) { return groups::addGroup(db, groups::colors(), name); }},
      {"color-rename",
       [](db::Database& db, const QString& name) { return groups::addItem(db, groups::colors(), name, name); }},
  };
  return table;
}

// The rules whose records the workstations race for by name, with the
// message a lost race gives.
const std::map<QString, QString>& duplicateMessages() {
  static const std::map<QString, QString> table = {
      {"colorgroup", QStringLiteral("颜色组名称不能重复！")},
      {"sizegroup", QStringLiteral("尺码组名称不能重复！")},
      {"color", QStringLiteral("颜色名称或编码不能重复！")},
      {"size", QStringLiteral("尺码名称或编码不能重复！")},
      {"member", QString()},
      {"employee", QStringLiteral("员工姓名不能重复！")},
      {"operator", QStringLiteral("用户名称不能重复！")},
      {"role", QStringLiteral("角色名称已经存在，请重新输入！")},
      {"employee-rename", QStringLiteral("员工姓名不能重复！")},
      {"role-rename", QStringLiteral("角色名称已经存在，请重新输入！")},
      {"colorgroup-rename", QStringLiteral("颜色组名称不能重复！")},
      {"color-rename", QStringLiteral("颜色名称或颜色编码重复！")},
  };
  return table;
}

int usage() {
  std::fprintf(stderr,
               "usage: save_masters (--file F | --host H --port P --database D --user U) FOLDER RULE COUNT TAG\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args = workstation::arguments(argc, argv);
  const std::optional<workstation::Where> where = workstation::takeWhere(args);
  if (!where || args.size() != 4) return usage();
  const QString folder = args[0], rule = args[1], tag = args[3];
  bool countOk = false;
  const int count = args[2].toInt(&countOk);
  const auto save = rules().find(rule);
  if (!countOk || count < 0 || save == rules().end()) return usage();
  const auto raced = duplicateMessages().find(rule);

  paths::setProgramFolder(folder);
  paths::ensureProgramFolders();
  QFile attachment(folder + "/contract.pdf");
  if (!attachment.open(QIODevice::WriteOnly) || attachment.write("%PDF-1.4\n") < 0) return usage();
  attachment.close();

  int saved = 0, refused = 0;
  qint64 first = 0, last = 0;
  try {
    db::Database db;
    where->open(db);
    QStringList own;
    if (const auto add = renamed().find(rule); add != renamed().end())
      for (int i = 0; i < count; ++i) own << add->second(db, tag + "-" + QString::number(i));
    QFile ready(folder + "/ready");
    if (!ready.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the ready file");
    ready.close();
    const QString go = QFileInfo(folder).dir().filePath("go");
    while (!QFile::exists(go)) QThread::msleep(1);
    first = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0; i < count; ++i) {
      const Work w{(raced != duplicateMessages().end() ? rule : tag) + "-" + QString::number(i), tag, i, folder,
                   own.value(i)};
      try {
        save->second(db, w);
        ++saved;
      } catch (const UserError& e) {
        if (raced == duplicateMessages().end() || e.text() != raced->second) throw;
        ++refused;
      }
      last = QDateTime::currentMSecsSinceEpoch();
      QThread::usleep(QRandomGenerator::global()->bounded(2000));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %d failed: %s\n", qPrintable(rule), saved + refused + 1, e.what());
    return 1;
  }
  std::printf("%d %d %lld %lld\n", saved, refused, first, last);
  return 0;
}
