/*
 * Offers two functions for each stock document table: one returns the columns without touching a
 * database, the other takes a database and replaces the table using those columns. A new table
 * needs both, so that its layout can also be read or extended on its own.
 */
#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Stock documents: transfers, loss and overflow, split and bundle, and
// stocktakes, each with header, lines and colour-and-size rows.
namespace schema {

Columns layoutKcdbd();
Columns layoutDbsp();
Columns layoutDbspmx();
Columns layoutBsd();
Columns layoutBssp();
Columns layoutBsspmx();
Columns layoutByd();
Columns layoutBysp();
Columns layoutByspmx();
Columns layoutCfd();
Columns layoutCfsp();
Columns layoutCfspmx();
Columns layoutKbd();
Columns layoutKbsp();
Columns layoutKbspmx();
Columns layoutKcpd();
Columns layoutKcpdsp();
Columns layoutKcpdspmx();
Columns layoutKcpdtemp();

// Calling one of these loses the rows its table held. They can run in any order, since the layouts
// declare no foreign keys.
void recreateKcdbd(db::Database& db);
void recreateDbsp(db::Database& db);
void recreateDbspmx(db::Database& db);
void recreateBsd(db::Database& db);
void recreateBssp(db::Database& db);
void recreateBsspmx(db::Database& db);
void recreateByd(db::Database& db);
void recreateBysp(db::Database& db);
void recreateByspmx(db::Database& db);
void recreateCfd(db::Database& db);
void recreateCfsp(db::Database& db);
void recreateCfspmx(db::Database& db);
void recreateKbd(db::Database& db);
void recreateKbsp(db::Database& db);
void recreateKbspmx(db::Database& db);
void recreateKcpd(db::Database& db);
void recreateKcpdsp(db::Database& db);
void recreateKcpdspmx(db::Database& db);
void recreateKcpdtemp(db::Database& db);

}  // namespace schema
