#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// One-row settings tables (system parameters, company, backup, mail, SMS,
// FTP, till devices and receipts, points rules, display switches, label
// layout, branch), the skin per operator and the till function keys.
namespace schema {

Columns layoutXtcs();
Columns layoutCompany();
Columns layoutBackup();
Columns layoutEmail();
Columns layoutSmscs();
Columns layoutFtpcs();
Columns layoutPoscs();
Columns layoutPosprint();
Columns layoutPosfont();
Columns layoutPoskx();
Columns layoutJfsz();
Columns layoutTxdisp();
Columns layoutTmdy();
Columns layoutFd();
Columns layoutSkin();
Columns layoutGnb();

// The default row leaves the schema version cs_employdate empty.
void recreateXtcs(db::Database& db);
// Names and telephone come from the maker texts (maker::setMakerInfo).
void recreateCompany(db::Database& db);
void recreateBackup(db::Database& db);
void recreateEmail(db::Database& db);
void recreateSmscs(db::Database& db);
void recreateFtpcs(db::Database& db);
void recreatePoscs(db::Database& db);
void recreatePosprint(db::Database& db);
void recreatePosfont(db::Database& db);
void recreatePoskx(db::Database& db);
void recreateJfsz(db::Database& db);
void recreateTxdisp(db::Database& db);
void recreateTmdy(db::Database& db);
void recreateFd(db::Database& db);
void recreateSkin(db::Database& db);
void recreateGnb(db::Database& db);

}  // namespace schema
