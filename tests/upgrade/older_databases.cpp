#include "tests/upgrade/older_databases.h"

#include "core/schema/table.h"

namespace olderdb {

Layout layoutOf(db::Database& db) {
  Layout out;
  const auto tables = db.query(
      "SELECT name FROM sqlite_master WHERE type='table' AND name NOT LIKE 'sqlite_%' ORDER BY name");
  for (const auto& t : tables.rows) {
    const QString table = t[0].toString();
    for (const auto& c : db.query("SELECT name, type FROM pragma_table_info(?)", {table}).rows)
      out[table][c[0].toString().toLower()] = c[1].toString().toUpper();
  }
  return out;
}

QString differences(const Layout& actual, const Layout& expected) {
  QStringList lines;
  const auto oneSide = [&](const Layout& a, const Layout& b, const char* sign) {
    for (const auto& [table, columns] : a) {
      const auto other = b.find(table);
      if (other == b.end()) {
        lines << sign + table;
        continue;
      }
      for (const auto& [column, type] : columns) {
        const auto it = other->second.find(column);
        if (it == other->second.end() || it->second != type) lines << sign + table + "." + column + " " + type;
      }
    }
  };
  oneSide(actual, expected, "+");
  oneSide(expected, actual, "-");
  lines.sort();
  return lines.join("\n");
}

void setVersion(db::Database& db, const QString& version) {
  db.exec("UPDATE qmx_xtcs SET cs_employdate=?", {version});
}

void dropColumns(db::Database& db, const QString& table, const QStringList& columns) {
  const QStringList present = db.columns(table);
  for (const auto& c : columns)
    if (present.contains(c, Qt::CaseInsensitive)) db.exec("ALTER TABLE " + table + " DROP COLUMN " + c);
}

void retype(db::Database& db, const QString& table, const std::map<QString, QString>& types) {
  QStringList definitions, names;
  for (const auto& c : db.query("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {table}).rows) {
    const QString name = c[0].toString();
    QString type = c[2].toInt() ? schema::sqliteType("Counter") : c[1].toString();
    if (auto it = types.find(name); it != types.end()) type = it->second;
    definitions << name + " " + type;
    names << name;
  }
  db.exec("CREATE TABLE old_layout (" + definitions.join(", ") + ")");
  db.exec("INSERT INTO old_layout SELECT " + names.join(", ") + " FROM " + table);
  db.exec("DROP TABLE " + table);
  db.exec("ALTER TABLE old_layout RENAME TO " + table);
}

namespace {

QStringList numbered(int from, int to) {
  QStringList out;
  for (int i = from; i <= to; ++i) out << QString("cs_cs%1").arg(i, 3, 10, QChar('0'));
  return out;
}

QStringList withPrefix(const QString& prefix, const QStringList& stems) {
  QStringList out;
  for (const auto& s : stems) out << prefix + s;
  return out;
}

}  // namespace

void makeOldest(db::Database& db) {
  // Tables that older versions did not have; the gates create them.
  for (const char* table :
       {"qmx_qmxhz", "qmx_nj", "qmx_cfspmx", "qmx_kcpdspmx", "qmx_bqjl", "qmx_kcpd", "qmx_kcpdsp", "qmx_import",
        "qmx_khtype", "qmx_rksp", "qmx_rkd", "qmx_cksp", "qmx_ckd", "qmx_ysyfk_dj", "qmx_rkspmx", "qmx_ckspmx",
        "qmx_fpdjb", "qmx_kdd", "qmx_kdgs", "qmx_gnb", "qmx_jfsz", "qmx_poscs", "qmx_dept", "qmx_htgl",
        "qmx_ftpcs", "qmx_sms", "qmx_smshy", "qmx_smscs", "qmx_khjh", "qmx_khjhsp", "qmx_khjhspmx",
        "qmx_poshb", "qmx_wxfk", "qmx_gdzc", "qmx_bbgl", "qmx_hyczzs", "qmx_khjhsptmp", "qmx_tempspbd",
        "qmx_sptjtmp", "qmx_importchk", "qmx_importdata", "qmx_email"})
    db.exec(QString("DROP TABLE IF EXISTS ") + table);

  const QStringList audit{"status", "checker", "chkrq"};
  const QStringList paidAudit{"status", "checker", "chkrq", "jsfs", "kmmc"};
  const std::map<QString, QStringList> added{
      {"qmx_jhd", withPrefix("j_", paidAudit) + QStringList{"j_hkje", "j_fpno", "j_fpje", "j_yf", "j_bzf", "j_yffs",
                                                            "ht_sn", "j_crk"}},
      {"qmx_thd", withPrefix("th_", paidAudit) + QStringList{"th_fpno", "th_fpje", "th_hkje"}},
      {"qmx_lsxsd", withPrefix("ls_", paidAudit) + QStringList{"ls_hkje", "ls_fpno", "ls_fpje", "ls_yf", "ls_bzf",
                                                               "ls_yffs", "ht_sn", "ls_zftype",
                                                               "ls_transactionid", "ls_crk"}},
      {"qmx_xsthd", withPrefix("th_", paidAudit) + QStringList{"th_fpno", "th_fpje", "th_hkje"}},
      {"qmx_kcdbd", withPrefix("db_", audit)},
      {"qmx_bsd", withPrefix("bs_", audit)},
      {"qmx_byd", withPrefix("by_", audit)},
      {"qmx_cfd", withPrefix("cf_", audit)},
      {"qmx_kbd", withPrefix("kb_", audit)},
      {"qmx_kbspmx", {"ck_sn"}},
      {"qmx_tempspxfmx", {"ck_sn"}},
      {"qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje", "gl_checker", "gl_chkrq", "gl_note",
                         "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_lsj", "gl_cbj", "gl_zcb", "gl_djh2", "id2",
                         "gl_qxsl", "gl_bz"}},
      {"qmx_cfsptmp", {"a_name"}},
      {"qmx_dbsp", {"db_dj", "db_zje", "db_sj"}},
      {"qmx_skin", {"a_name"}},
      {"qmx_lsxssp", {"t_zp", "ls_je", "ls_tax", "ls_taxdj", "ls_taxje", "ls_lsj", "ls_cksl", "ls_cbj", "ls_zcb",
                      "id2", "ls_qxsl", "ls_bz", "ls_cbj2", "id3"}},
      {"qmx_tempspxf", {"t_zp", "rid", "id3"}},
      {"qmx_ckxx", {"ck_aname", "ck_asn"}},
      {"qmx_khxx", {"kh_uname", "kh_usn", "kt_sn", "ck_sn", "ck_name"}},
      {"qmx_goods", {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj", "g_zhxs", "dw_name2", "g_sptm2", "g_tssp",
                     "g_tsjf", "g_gdcbj"}},
      {"qmx_kcsp", {"kc_zsl"}},
      {"qmx_ysyfk", {"gl_djh2"}},
      {"qmx_jhsp", {"jh_je", "jh_tax", "jh_taxdj", "jh_taxje", "jh_rksl", "id2", "jh_qxsl", "jh_bz", "gl_djh2",
                    "id3"}},
      {"qmx_thsp", {"th_je", "th_tax", "th_taxdj", "th_taxje", "th_dzl", "id2", "th_bz"}},
      {"qmx_xsthsp", {"th_je", "th_tax", "th_taxdj", "th_taxje", "th_lsj", "th_cbj", "th_zcb", "id2", "th_bz"}},
      {"qmx_zone", {"z_jm"}},
      {"qmx_posxssp", {"pos_cbj", "pos_zcb", "pos_lsj", "t_zp"}},
      {"qmx_posxsspmx", {"t_kc"}},
      {"qmx_backup", {"back_days"}},
      {"qmx_yyfy", {"gl_djh", "fy_flag", "de_sn", "fy_kmmc", "fy_chk"}},
      {"qmx_xjyh", {"xj_ljje", "xj_chk"}},
      {"qmx_xtcs", QStringList{"cs_ht", "cs_sms", "cs_tax", "cs_zdzk", "cs_djrq", "cs_hcj", "cs_zjews", "cs_wxzf",
                               "cs_mchid", "cs_key", "cs_jews", "cs_bcqdy", "cs_dysx", "cs_hbfh"} +
                       numbered(1, 33)},
      {"qmx_posprint", {"pp_kd"}},
      {"qmx_ghsxx", {"ck_sn", "ck_name"}},
      {"qmx_posxsd", {"pos_wxje", "pos_zftype", "pos_transactionid", "pos_zfbje"}},
      {"qmx_hyxf", {"gl_djh", "xf_wxje", "xf_zfbje", "xf_zlje", "xf_zsrq", "hs_zsfs", "hs_myje", "hs_zsje"}},
      {"qmx_hyxx", {"hy_zjf"}},
      {"qmx_user", {"ck_sn", "ck_name", "u_jy", "u_tcfs", "u_zdlr", "u_tctxt"}},
      {"qmx_goodsclass", {"gc_key"}},
      {"qmx_company", {"c_lxr"}},
      {"qmx_admin", {"a_pos", "a_jy", "a_jyt"}},
  };
  for (const auto& [table, columns] : added) dropColumns(db, table, columns);
  // Member dates were a date type before they became text.
  retype(db, "qmx_hyxx", {{"hy_jrrq", "DATETIME"}, {"hy_dqrq", "DATETIME"}, {"hy_sr", "DATETIME"}});
  setVersion(db, "");
}

void beforeAuditColumns(db::Database& db) {
  dropColumns(db, "qmx_jhd", withPrefix("j_", {"status", "checker", "chkrq", "jsfs", "kmmc"}));
  dropColumns(db, "qmx_lsxsd", withPrefix("ls_", {"status", "checker", "chkrq", "jsfs", "kmmc"}));
  dropColumns(db, "qmx_kcdbd", withPrefix("db_", {"status", "checker", "chkrq"}));
  dropColumns(db, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje", "gl_checker",
                                    "gl_chkrq", "gl_note"});
  dropColumns(db, "qmx_dbsp", {"db_dj", "db_zje", "db_sj"});
  setVersion(db, "2013-10-01");
}

void beforeTaxColumns(db::Database& db) {
  dropColumns(db, "qmx_jhd", {"j_fpno", "j_fpje"});
  dropColumns(db, "qmx_lsxssp", {"ls_cbj", "ls_zcb", "id2"});
  dropColumns(db, "qmx_xsthsp", {"th_cbj", "th_zcb"});
  dropColumns(db, "qmx_jhsp", {"id2"});
  dropColumns(db, "qmx_goodslist", {"gl_cbj", "gl_zcb", "gl_djh2", "id2"});
  setVersion(db, "2014-01-01");
}

void beforeStockFlags(db::Database& db) {
  dropColumns(db, "qmx_jhd", {"j_crk"});
  dropColumns(db, "qmx_lsxsd", {"ls_crk"});
  setVersion(db, "2021-01-01");
}

}  // namespace olderdb
