#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// What the till writes and the back office reads: till sales and returns,
// cash paid in and out, shift handovers and summaries, and the daily-closing
// and till-registry tables.
namespace schema {

Columns layoutPosxsd();
Columns layoutPosxssp();
Columns layoutPosxsspmx();
Columns layoutPosthd();
Columns layoutPosthsp();
Columns layoutCrk();
Columns layoutJbgl();
Columns layoutPoshb();
Columns layoutRjd();
Columns layoutRjsp();
Columns layoutPostable();

void recreatePosxsd(db::Database& db);
void recreatePosxssp(db::Database& db);
void recreatePosxsspmx(db::Database& db);
void recreatePosthd(db::Database& db);
void recreatePosthsp(db::Database& db);
void recreateCrk(db::Database& db);
void recreateJbgl(db::Database& db);
void recreatePoshb(db::Database& db);
void recreateRjd(db::Database& db);
void recreateRjsp(db::Database& db);
void recreatePostable(db::Database& db);

}  // namespace schema
