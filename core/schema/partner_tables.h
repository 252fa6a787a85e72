#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Business partners and what hangs on them: customers and their types,
// suppliers and their types, regions, quotations, contact logs, contracts,
// express companies and the payment tables of an earlier layout.
namespace schema {

Columns layoutKhxx();
Columns layoutKhtype();
Columns layoutGhsxx();
Columns layoutGhstype();
Columns layoutZone();
Columns layoutKhbj();
Columns layoutGhsbj();
Columns layoutKhlx();
Columns layoutGhslx();
Columns layoutHtgl();
Columns layoutKhhtgl();
Columns layoutKdgs();
Columns layoutGhsfk();
Columns layoutKhfk();

void recreateKhxx(db::Database& db);
void recreateKhtype(db::Database& db);
void recreateGhsxx(db::Database& db);
void recreateGhstype(db::Database& db);
void recreateZone(db::Database& db);
void recreateKhbj(db::Database& db);
void recreateGhsbj(db::Database& db);
void recreateKhlx(db::Database& db);
void recreateGhslx(db::Database& db);
void recreateHtgl(db::Database& db);
void recreateKhhtgl(db::Database& db);
void recreateKdgs(db::Database& db);
void recreateGhsfk(db::Database& db);
void recreateKhfk(db::Database& db);

}  // namespace schema
