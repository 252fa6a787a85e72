#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Sales documents (till sales are copied into them), customer returns,
// stock-out documents, parked sales lines, express waybills, scan-code
// payment records and the payment-method tables.
namespace schema {

Columns layoutLsxsd();
Columns layoutLsxssp();
Columns layoutLsxsspmx();
Columns layoutLsxssptemp();
Columns layoutXsthd();
Columns layoutXsthsp();
Columns layoutXsthspmx();
Columns layoutCkd();
Columns layoutCksp();
Columns layoutCkspmx();
Columns layoutKdd();
Columns layoutWxfk();
Columns layoutFkfs();
Columns layoutFkmx();

void recreateLsxsd(db::Database& db);
void recreateLsxssp(db::Database& db);
void recreateLsxsspmx(db::Database& db);
void recreateLsxssptemp(db::Database& db);
void recreateXsthd(db::Database& db);
void recreateXsthsp(db::Database& db);
void recreateXsthspmx(db::Database& db);
void recreateCkd(db::Database& db);
void recreateCksp(db::Database& db);
void recreateCkspmx(db::Database& db);
void recreateKdd(db::Database& db);
void recreateWxfk(db::Database& db);
void recreateFkfs(db::Database& db);
void recreateFkmx(db::Database& db);

}  // namespace schema
