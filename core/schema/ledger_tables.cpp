/*
 * Lays out the goods ledger, its colour-and-size rows, the partner ledger and the registrations,
 * and creates their tables. The recreate procedures pass a layout straight to createTable and
 * write no rows. The registrations' layout is derived from the partner ledger's, so a column added
 * to layoutYsyfk appears in both tables. For existing files, costCorrectionMissing and
 * ensureCostCorrection add the one later column of the goods ledger, which layoutGoodslist already
 * contains for new ones.
 */
#include "core/schema/ledger_tables.h"

namespace schema {

// kCostCorrected stands last because ALTER TABLE appends a column at the end; new and upgraded
// files thus have their columns in the same order. Its type "int" is repeated in
// ensureCostCorrection and must be changed in both places.
Columns layoutGoodslist() {
  return {{"id", "Counter"},
          {"gl_flag", "varchar(8)"},
          {"gl_djh", "varchar(16)"},
          {"gl_kdrq", "varchar(32)"},
          {"g_sn", "varchar(32)"},
          {"g_name", "nvarchar(128)"},
          {"g_jm", "varchar(32)"},
          {"dw_name", "nvarchar(64)"},
          {"gl_dj", "numeric(28,6)"},
          {"gl_cbj", "numeric(28,6)"},
          {"gl_zcb", "numeric(28,6)"},
          {"gl_dzl", "numeric(28,6)"},
          {"gl_sl", "numeric(28,6)"},
          {"gl_zje", "numeric(28,6)"},
          {"gl_je", "numeric(28,6)"},
          {"gl_tax", "numeric(28,6)"},
          {"gl_taxdj", "numeric(28,6)"},
          {"gl_taxje", "numeric(28,6)"},
          {"gl_lsj", "numeric(28,6)"},
          {"gl_lr", "numeric(28,6)"},
          {"gl_qxsl", "numeric(28,6)"},
          {"u_name", "nvarchar(32)"},
          {"gl_checker", "nvarchar(32)"},
          {"gl_chkrq", "varchar(16)"},
          {"gl_sqsl", "numeric(28,6)"},
          {"gl_sqje", "numeric(28,6)"},
          {"gl_pjjj", "numeric(28,6)"},
          {"gl_kc", "numeric(28,6)"},
          {"gl_kczje", "numeric(28,6)"},
          {"gl_note", "nvarchar(200)"},
          {"gl_bz", "nvarchar(64)"},
          {"a_name", "nvarchar(32)"},
          {"ck_sn", "varchar(8)"},
          {"ck_name", "nvarchar(64)"},
          {"ghs_sn", "varchar(8)"},
          {"ghs_name", "nvarchar(128)"},
          {"gg_name", "nvarchar(64)"},
          {"color_name", "nvarchar(64)"},
          {"gl_sysl", "numeric(28,6)"},
          {"id2", "int"},
          {"gl_djh2", "varchar(16)"},
          {"gl_fdmc", "varchar(64)"},
          {"gl_dqkc", "numeric(28,6)"},
          {"t_ph", "varchar(64)"},
          {"t_scrq", "varchar(16)"},
          {"g_xlh", "text"},
          {"tid", "int"},
          {kCostCorrected, "int"}};
}

// False when the table itself is absent, since recreateGoodslist will create it with the column
// included. The column name is compared without regard to case.
bool costCorrectionMissing(db::Database& db) {
  return db.tableExists(QStringLiteral("qmx_goodslist")) &&
         !db.columns(QStringLiteral("qmx_goodslist")).contains(kCostCorrected, Qt::CaseInsensitive);
}

// Tests before altering, so repeated calls do no harm: once the column exists, no statement is
// sent. The type goes through columnType because its spelling depends on the engine of the open
// database.
void ensureCostCorrection(db::Database& db) {
  if (costCorrectionMissing(db))
    db.exec(QStringLiteral("ALTER TABLE qmx_goodslist ADD COLUMN %1 %2").arg(kCostCorrected, columnType("int", db.engine())));
}

Columns layoutGoodslistmx() {
  return {{"id", "Counter"},          {"gl_flag", "varchar(8)"},
          {"gl_djh", "varchar(16)"},  {"gl_kdrq", "varchar(32)"},
          {"g_sn", "varchar(32)"},    {"gl_dj", "numeric(28,6)"},
          {"gl_sl", "numeric(28,6)"}, {"cm_sn", "varchar(8)"},
          {"color_sn", "varchar(8)"}, {"ck_sn", "varchar(8)"},
          {"ghs_sn", "varchar(8)"},   {"u_name", "nvarchar(32)"},
          {"a_name", "nvarchar(32)"}, {"tid", "int"}};
}

Columns layoutYsyfk() {
  return {{"id", "Counter"},           {"gl_djh", "varchar(16)"},   {"k_rq", "varchar(32)"},
          {"k_fkfs", "varchar(32)"},   {"k_yfje", "numeric(28,6)"}, {"k_sfje", "numeric(28,6)"},
          {"k_qcje", "numeric(28,6)"}, {"k_yhje", "numeric(28,6)"}, {"k_ljje", "numeric(28,6)"},
          {"k_flag", "int"},           {"k_type", "varchar(4)"},    {"k_djlx", "varchar(4)"},
          {"k_djtxt", "nvarchar(16)"}, {"gl_djh2", "varchar(16)"},  {"k_note", "nvarchar(200)"},
          {"u_sn", "varchar(8)"},      {"a_name", "nvarchar(32)"},  {"k_ghskh", "varchar(8)"}};
}

// Adds four columns to the 18 of layoutYsyfk, giving 22: k_mlje between k_ljje and k_flag, and the
// three check columns between k_note and u_sn. The anchors are column names, so renaming k_ljje or
// k_note in layoutYsyfk requires the same change here.
Columns layoutYsyfkDj() {
  const Columns withRounding = insertAfter(layoutYsyfk(), "k_ljje", {{"k_mlje", "numeric(28,6)"}});
  return insertAfter(withRounding, "k_note",
                     {{"k_check", "bit"}, {"k_checker", "nvarchar(32)"}, {"k_chkrq", "varchar(16)"}});
}

void recreateGoodslist(db::Database& db) { createTable(db, "qmx_goodslist", layoutGoodslist()); }
void recreateGoodslistmx(db::Database& db) { createTable(db, "qmx_goodslistmx", layoutGoodslistmx()); }
void recreateYsyfk(db::Database& db) { createTable(db, "qmx_ysyfk", layoutYsyfk()); }
// The index list has entries for qmx_ysyfk but none for qmx_ysyfk_dj, and createIndexesOf compares
// whole table names, so this table gets none of the partner ledger's indexes.
void recreateYsyfkDj(db::Database& db) { createTable(db, "qmx_ysyfk_dj", layoutYsyfkDj()); }

}  // namespace schema
