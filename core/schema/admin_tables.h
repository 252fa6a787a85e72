#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// People and administration: operators and roles, employees and
// departments, the operation log, reminders, tips of the day, the notepad,
// remark texts, year-end summaries, the report catalogue, the salesperson
// diary and the branch directory.
namespace schema {

Columns layoutAdmin();
Columns layoutRole();
Columns layoutUser();
Columns layoutDept();
Columns layoutLog();
Columns layoutTx();
Columns layoutGoodsremind();
Columns layoutMryt();
Columns layoutBqjl();
Columns layoutDjbz();
Columns layoutNj();
Columns layoutBbgl();
Columns layoutYwyrz();
Columns layoutLsfdxx();

// The one operator "admin", role "100001", with an empty password.
void recreateAdmin(db::Database& db);
void recreateRole(db::Database& db);
void recreateUser(db::Database& db);
void recreateDept(db::Database& db);
void recreateLog(db::Database& db);
void recreateTx(db::Database& db);
void recreateGoodsremind(db::Database& db);
void recreateMryt(db::Database& db);
void recreateBqjl(db::Database& db);
void recreateDjbz(db::Database& db);
void recreateNj(db::Database& db);
void recreateBbgl(db::Database& db);
void recreateYwyrz(db::Database& db);
void recreateLsfdxx(db::Database& db);

}  // namespace schema
