#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Tables without business records of their own: per-operator working rows
// of pickers and computed reports, the Excel import catalogue with the
// import wizard's mapping and staged rows, and scratch tables of single
// screens.
namespace schema {

Columns layoutTempspxf();
Columns layoutTempspxfmx();
Columns layoutTempspbd();
Columns layoutTempyyfx();
Columns layoutQmxhz();
Columns layoutCfsptmp();
Columns layoutSptjtmp();
Columns layoutCkjth();
Columns layoutImport();
Columns layoutImportchk();
Columns layoutImportdata();

void recreateTempspxf(db::Database& db);
void recreateTempspxfmx(db::Database& db);
void recreateTempspbd(db::Database& db);
void recreateTempyyfx(db::Database& db);
void recreateQmxhz(db::Database& db);
void recreateCfsptmp(db::Database& db);
void recreateSptjtmp(db::Database& db);
void recreateCkjth(db::Database& db);
void recreateImport(db::Database& db);
void recreateImportchk(db::Database& db);
void recreateImportdata(db::Database& db);

}  // namespace schema
