#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// Members and loyalty: members and their levels, stored-value discounts and
// top-up bonuses, the member journal, count cards, gift exchange, points
// deductions, member SMS and the tables of earlier layouts.
namespace schema {

Columns layoutHyxx();
Columns layoutHyfl();
Columns layoutHyyh();
Columns layoutHyczzs();
Columns layoutHyzdy();
Columns layoutHyxf();
Columns layoutHycs();
Columns layoutHycstmp();
Columns layoutHycsjl();
Columns layoutDhd();
Columns layoutDhzp();
Columns layoutJfdh();
Columns layoutSms();
Columns layoutSmshy();
Columns layoutHyjbxx();
Columns layoutHyxsd();
Columns layoutHyxssp();
Columns layoutZpxx();
Columns layoutZpjh();
Columns layoutZsd();
Columns layoutZszp();
Columns layoutHyzp();
Columns layoutCzxf();

void recreateHyxx(db::Database& db);
void recreateHyfl(db::Database& db);
void recreateHyyh(db::Database& db);
void recreateHyczzs(db::Database& db);
void recreateHyzdy(db::Database& db);
void recreateHyxf(db::Database& db);
void recreateHycs(db::Database& db);
void recreateHycstmp(db::Database& db);
void recreateHycsjl(db::Database& db);
void recreateDhd(db::Database& db);
void recreateDhzp(db::Database& db);
void recreateJfdh(db::Database& db);
void recreateSms(db::Database& db);
void recreateSmshy(db::Database& db);
void recreateHyjbxx(db::Database& db);
void recreateHyxsd(db::Database& db);
void recreateHyxssp(db::Database& db);
void recreateZpxx(db::Database& db);
void recreateZpjh(db::Database& db);
void recreateZsd(db::Database& db);
void recreateZszp(db::Database& db);
void recreateHyzp(db::Database& db);
void recreateCzxf(db::Database& db);

}  // namespace schema
