#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Purchase receipts, purchase returns, stock-in documents and the
// documents of kind "sh", each with header, lines and colour-and-size rows.
namespace schema {

Columns layoutJhd();
Columns layoutJhsp();
// The colour-and-size layout that most document kinds share.
Columns layoutJhspmx();
Columns layoutThd();
Columns layoutThsp();
Columns layoutThspmx();
Columns layoutRkd();
Columns layoutRksp();
Columns layoutRkspmx();
Columns layoutShdj();
Columns layoutShsp();
Columns layoutShspmx();

void recreateJhd(db::Database& db);
void recreateJhsp(db::Database& db);
void recreateJhspmx(db::Database& db);
void recreateThd(db::Database& db);
void recreateThsp(db::Database& db);
void recreateThspmx(db::Database& db);
void recreateRkd(db::Database& db);
void recreateRksp(db::Database& db);
void recreateRkspmx(db::Database& db);
void recreateShdj(db::Database& db);
void recreateShsp(db::Database& db);
void recreateShspmx(db::Database& db);

}  // namespace schema
