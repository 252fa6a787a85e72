#pragma once
#include <QString>

#include "core/db/database.h"
#include "platform/base/comboitems.h"

// The rules behind the employee and department screens, throwing
// UserError with the screens' messages.
namespace employees {

// The shared employee query: every employee (or only those not disabled),
// under the warehouse binding only those of the operator's warehouses.
db::Statement listSql(db::Database& db, bool enabledOnly);

struct EmployeeInput {
  QString name;
  QString duty;
  int method = 0;  // 0 by sales amount, 1 by gross profit
  double rate = 0;  // percent
  int threshold = 0;
  QString tele;
  QString address;
  QString note;
  bool cg = true;
  bool xs = true;
  bool kc = true;
  bool disabled = false;
  QString ckSn;
  QString ckName;
};

QString methodText(int method);
QString addEmployee(db::Database& db, const EmployeeInput& in);
// Also renames the employee where other tables hold the name.
void modifyEmployee(db::Database& db, qint64 id, const EmployeeInput& in);
void checkEmployeeDeletable(db::Database& db, const QString& sn);
void deleteEmployee(db::Database& db, const QString& sn);
void setDisabled(db::Database& db, qint64 id, bool on);

// Departments.
QString addDept(db::Database& db, const QString& typedName);
void modifyDept(db::Database& db, qint64 id, const QString& typedName);
void checkDeptDeletable(db::Database& db, const QString& sn);
void deleteDept(db::Database& db, const QString& sn);
// Every department by id, then the action item "添加新部门..." ("-1").
ComboItems deptItems(db::Database& db);
inline const QString kNewDeptItem = QStringLiteral("添加新部门...");

}  // namespace employees
