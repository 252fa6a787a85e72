/*
 * Turns a database with the current schema into one with an older layout, and turns layouts, rows
 * and indexes into maps that tests can compare as text. The table in introduced() ties columns and
 * whole tables to the number of the upgrade gate that brings them. makeAsOf compares a version
 * with those gates' dates, removes what the later ones bring, and writes the version at the end.
 * The before functions take away a few chosen columns instead. Both ways change the given database
 * in place and keep the rows of the tables that remain.
 */
#include "tests/upgrade/older_databases.h"

#include "core/schema/indexes.h"
#include "core/schema/ledger_tables.h"

#include <stdexcept>

#include "core/schema/table.h"
#include "core/upgrade/upgrade.h"

namespace olderdb {

// Column names are lower-cased and types upper-cased, so two databases that differ only in the
// case of these compare as equal. Table names keep their case. The name filter leaves out SQLite's
// own tables, such as sqlite_sequence.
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
  // Reports what a has and b lacks, so it runs once in each direction. A column typed TEXT in
  // actual and DATETIME in expected gives two lines, one with + and TEXT, one with - and DATETIME.
  // A table that is missing altogether gives one line without its columns.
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
  // Plus sorts before minus, so everything found only in actual comes first.
  lines.sort();
  return lines.join("\n");
}

// Column names come from layoutOf, and SQLite does the formatting: typeof keeps the integer 1
// apart from the text '1', and quote makes NULL visible. Each table needs an id column, because
// the rows are ordered by it. An empty table still gets an entry, with no rows.
Contents contentsOf(db::Database& db) {
  Contents out;
  for (const auto& [table, columns] : layoutOf(db)) {
    QStringList cells, names;
    for (const auto& [column, type] : columns) {
      cells << "typeof(" + column + ") || ' ' || quote(" + column + ")";
      names << column;
    }
    auto& rows = out[table];
    for (const auto& r : db.query("SELECT " + cells.join(", ") + " FROM " + table + " ORDER BY id").rows) {
      Row row;
      // cells and names were filled in the same loop, so result column i belongs to names[i].
      for (int i = 0; i < names.size(); ++i) row[names[i]] = r[i].toString();
      rows.push_back(row);
    }
  }
  return out;
}

// Rows are paired by position, not by id: a row lost from the middle makes the later ones be
// compared with their neighbours. Columns that exist only in actual are not reported, since the
// inner loop walks the expected cells.
QString differences(const Contents& actual, const Contents& expected) {
  QStringList lines;
  for (const auto& [table, rows] : expected) {
    const auto other = actual.find(table);
    const std::vector<Row> none;
    const std::vector<Row>& got = other == actual.end() ? none : other->second;
    // Runs to the longer side, so surplus rows on either one are named. With three rows expected
    // and two present, the third pass gives "table#3 missing".
    for (size_t i = 0; i < std::max(rows.size(), got.size()); ++i) {
      const QString where = table + "#" + QString::number(i + 1);
      if (i >= got.size()) {
        lines << where + " missing";
        continue;
      }
      if (i >= rows.size()) {
        lines << where + " extra";
        continue;
      }
      for (const auto& [column, value] : rows[i]) {
        const auto it = got[i].find(column);
        const QString have = it == got[i].end() ? QString("absent") : it->second;
        if (have != value) lines << where + " " + column + ": " + have + " / " + value;
      }
    }
  }
  // An extra table counts only if it holds rows. In the same way, an expected table without rows
  // may be absent from actual unnoticed.
  for (const auto& [table, rows] : actual)
    if (!expected.count(table) && !rows.empty()) lines << table + " extra table";
  return lines.join("\n");
}

// Has no WHERE clause, so it relies on the parameter row being there already: on an empty table
// the update changes nothing and no version is stored.
void setVersion(db::Database& db, const QString& version) {
  db.exec("UPDATE qmx_xtcs SET cs_employdate=?", {version});
}

// Columns the table does not have are skipped, so this also works on a layout that is already
// older. The list of present columns is read once, so a column should not be named twice in one
// call.
void dropColumns(db::Database& db, const QString& table, const QStringList& columns) {
  const QStringList present = db.columns(table);
  for (const auto& c : columns) {
    if (!present.contains(c, Qt::CaseInsensitive)) continue;
    // A file older than the column had no index over it either; SQLite
    // refuses to drop an indexed column.
    for (const schema::Index& i : schema::indexes())
      if (i.table == table && i.columns.contains(c, Qt::CaseInsensitive)) db.exec("DROP INDEX IF EXISTS " + i.name);
    db.exec("ALTER TABLE " + table + " DROP COLUMN " + c);
  }
}

namespace {

// The table again with only the named columns (in their order), typed as given.
void rebuild(db::Database& db, const QString& table, const std::map<QString, QString>& types) {
  // The map decides what survives: a column without an entry in types is left out, and the lookup
  // is case-sensitive. Ordering by cid keeps the column order, which the map itself would lose.
  QStringList definitions, names;
  for (const auto& c : db.query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table}).rows) {
    const auto it = types.find(c[0].toString());
    if (it == types.end()) continue;
    definitions << it->first + " " + it->second;
    names << it->first;
  }
  db.exec("CREATE TABLE old_layout (" + definitions.join(", ") + ")");
  // The new table was defined from the same list, in the same order, so the values land in the
  // right columns by position.
  db.exec("INSERT INTO old_layout SELECT " + names.join(", ") + " FROM " + table);
  // SQLite drops a table's indexes along with it, so they are gone after the rename and are not
  // made again here.
  db.exec("DROP TABLE " + table);
  db.exec("ALTER TABLE old_layout RENAME TO " + table);
}

}  // namespace

// Goes through rebuild, since SQLite cannot change a column's declared type in place. All columns
// must be passed on, also the unchanged ones, because rebuild leaves out those it is not given.
// Names in types must match the table's spelling exactly; one that matches nothing is ignored.
void retype(db::Database& db, const QString& table, const std::map<QString, QString>& types) {
  std::map<QString, QString> all;
  for (const auto& c : db.query("SELECT name, type, pk FROM pragma_table_info(?)", {table}).rows) {
    const QString name = c[0].toString();
    const auto it = types.find(name);
    all[name] = it != types.end() ? it->second : c[2].toInt() ? schema::sqliteType("Counter") : c[1].toString();
  }
  rebuild(db, table, all);
}

namespace {

// Pads the number to three digits: numbered(1, 3) gives cs_cs001, cs_cs002 and cs_cs003. A from
// above to gives an empty list, which in an Introduced entry would mean the whole table.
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

// What each gate brings: the tables it creates and the columns it adds.
struct Introduced {
  // The gate's own number as found in upgrade::gates(), not a position in that list.
  int gate;
  QString table;
  QStringList columns;  // empty: the whole table
};

// A table may appear under several gates, once whole and later with added columns. For example,
// qmx_htgl is created by gate 14, gains gl_djh at 15 and a_name at 62. A database from between
// gates 14 and 15 therefore keeps the table but loses both columns.
const std::vector<Introduced>& introduced() {
  const QStringList audit{"status", "checker", "chkrq"};
  const QStringList paidAudit{"status", "checker", "chkrq", "jsfs", "kmmc"};
  static const std::vector<Introduced> list{
      {1, "qmx_qmxhz", {}},
      {1, "qmx_nj", {}},
      {1, "qmx_cfspmx", {}},
      {1, "qmx_kcpdspmx", {}},
      {1, "qmx_bqjl", {}},
      {1, "qmx_kcpd", {}},
      {1, "qmx_kcpdsp", {}},
      {1, "qmx_jhd", withPrefix("j_", paidAudit)},
      {1, "qmx_thd", withPrefix("th_", paidAudit)},
      {1, "qmx_lsxsd", withPrefix("ls_", paidAudit)},
      {1, "qmx_xsthd", withPrefix("th_", paidAudit)},
      {1, "qmx_kcdbd", withPrefix("db_", audit)},
      {1, "qmx_bsd", withPrefix("bs_", audit)},
      {1, "qmx_byd", withPrefix("by_", audit)},
      {1, "qmx_cfd", withPrefix("cf_", audit)},
      {1, "qmx_kbd", withPrefix("kb_", audit)},
      {1, "qmx_kbspmx", {"ck_sn"}},
      {1, "qmx_tempspxfmx", {"ck_sn"}},
      {1, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje", "gl_checker", "gl_chkrq", "gl_note"}},
      {1, "qmx_cfsptmp", {"a_name"}},
      {1, "qmx_dbsp", {"db_dj", "db_zje", "db_sj"}},
      {2, "qmx_skin", {"a_name"}},
      {2, "qmx_lsxssp", {"t_zp"}},
      {2, "qmx_tempspxf", {"t_zp"}},
      {2, "qmx_ckxx", {"ck_aname", "ck_asn"}},
      {2, "qmx_khxx", {"kh_uname", "kh_usn"}},
      {3, "qmx_import", {}},
      {3, "qmx_khtype", {}},
      {3, "qmx_khxx", {"kt_sn"}},
      {3, "qmx_goods", {"g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"}},
      {5, "qmx_rksp", {}},
      {5, "qmx_rkd", {}},
      {5, "qmx_cksp", {}},
      {5, "qmx_ckd", {}},
      {5, "qmx_ysyfk_dj", {}},
      {5, "qmx_rkspmx", {}},
      {5, "qmx_ckspmx", {}},
      {5, "qmx_goods", {"g_lsj"}},
      {5, "qmx_kcsp", {"kc_zsl"}},
      {5, "qmx_ysyfk", {"gl_djh2"}},
      {5, "qmx_jhd", {"j_hkje"}},
      {5, "qmx_jhsp", {"jh_je", "jh_tax", "jh_taxdj", "jh_taxje", "jh_rksl"}},
      {5, "qmx_thsp", {"th_je", "th_tax", "th_taxdj", "th_taxje"}},
      {5, "qmx_lsxsd", {"ls_hkje"}},
      {5, "qmx_lsxssp", {"ls_je", "ls_tax", "ls_taxdj", "ls_taxje", "ls_lsj", "ls_cksl"}},
      {5, "qmx_xsthsp", {"th_je", "th_tax", "th_taxdj", "th_taxje"}},
      {5, "qmx_goodslist", {"gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_lsj"}},
      {5, "qmx_zone", {"z_jm"}},
      {6, "qmx_fpdjb", {}},
      {6, "qmx_kdd", {}},
      {6, "qmx_kdgs", {}},
      {6, "qmx_gnb", {}},
      {6, "qmx_jfsz", {}},
      {6, "qmx_poscs", {}},
      {6, "qmx_jhd", {"j_fpno", "j_fpje"}},
      {6, "qmx_thd", {"th_fpno", "th_fpje", "th_hkje"}},
      {6, "qmx_thsp", {"th_dzl"}},
      {6, "qmx_lsxsd", {"ls_fpno", "ls_fpje", "ls_yf", "ls_bzf"}},
      {6, "qmx_xsthd", {"th_fpno", "th_fpje", "th_hkje"}},
      {6, "qmx_xsthsp", {"th_lsj", "th_cbj", "th_zcb"}},
      {6, "qmx_lsxssp", {"ls_cbj", "ls_zcb", "id2"}},
      {6, "qmx_posxssp", {"pos_cbj", "pos_zcb", "pos_lsj"}},
      {6, "qmx_posxsspmx", {"t_kc"}},
      {6, "qmx_goodslist", {"gl_cbj", "gl_zcb", "gl_djh2", "id2"}},
      {6, "qmx_jhsp", {"id2"}},
      {8, "qmx_backup", {"back_days"}},
      {9, "qmx_poscs", {"pos_kxjk"}},
      {10, "qmx_yyfy", {"gl_djh", "fy_flag"}},
      {11, "qmx_lsxsd", {"ls_yffs"}},
      {11, "qmx_jhd", {"j_yf", "j_bzf", "j_yffs"}},
      {12, "qmx_dept", {}},
      {12, "qmx_xjyh", {"xj_ljje", "xj_chk"}},
      {12, "qmx_yyfy", {"de_sn", "fy_kmmc", "fy_chk"}},
      {14, "qmx_htgl", {}},
      {14, "qmx_ftpcs", {}},
      {15, "qmx_sms", {}},
      {15, "qmx_smshy", {}},
      {15, "qmx_smscs", {}},
      {15, "qmx_jhd", {"ht_sn"}},
      {15, "qmx_lsxsd", {"ht_sn"}},
      {15, "qmx_xtcs", {"cs_ht"}},
      {15, "qmx_htgl", {"gl_djh"}},
      {16, "qmx_khjh", {}},
      {16, "qmx_khjhsp", {}},
      {16, "qmx_khjhspmx", {}},
      {16, "qmx_xtcs", {"cs_sms", "cs_tax"}},
      {16, "qmx_smscs", {"sms_cznote", "sms_xfnote"}},
      {16, "qmx_smshy", {"sms_rq", "sms_note"}},
      {16, "qmx_lsxssp", {"ls_qxsl"}},
      {16, "qmx_jhsp", {"jh_qxsl"}},
      {16, "qmx_goodslist", {"gl_qxsl"}},
      {17, "qmx_xtcs", {"cs_zdzk"}},
      {18, "qmx_poshb", {}},
      {18, "qmx_xtcs", {"cs_djrq"}},
      {20, "qmx_posprint", {"pp_kd"}},
      {22, "qmx_xtcs", {"cs_hcj"}},
      {23, "qmx_thsp", {"id2"}},
      {23, "qmx_xsthsp", {"id2"}},
      {24, "qmx_ghsxx", {"ck_sn", "ck_name"}},
      {24, "qmx_khxx", {"ck_sn", "ck_name"}},
      {25, "qmx_rksp", {"t_jhrq"}},
      {25, "qmx_cksp", {"t_jhrq"}},
      {26, "qmx_xtcs", {"cs_zjews"}},
      {28, "qmx_wxfk", {}},
      {28, "qmx_xtcs", {"cs_wxzf", "cs_mchid", "cs_key"}},
      {28, "qmx_lsxsd", {"ls_zftype", "ls_transactionid"}},
      {28, "qmx_posxsd", {"pos_wxje", "pos_zftype", "pos_transactionid"}},
      {30, "qmx_gdzc", {}},
      {31, "qmx_xtcs", {"cs_jews"}},
      {32, "qmx_xtcs", QStringList{"cs_bcqdy"} + numbered(1, 3)},
      {33, "qmx_xtcs", QStringList{"cs_dysx"} + numbered(4, 6)},
      {34, "qmx_posxsd", {"pos_zfbje"}},
      {34, "qmx_hyxf", {"gl_djh", "xf_wxje", "xf_zfbje", "xf_zlje"}},
      {35, "qmx_posxssp", {"t_zp"}},
      {36, "qmx_hyxx", {"hy_zjf"}},
      {37, "qmx_khjhsp", {"jh_zje", "jh_sl2"}},
      {38, "qmx_jhsp", {"jh_bz"}},
      {38, "qmx_thsp", {"th_bz"}},
      {38, "qmx_xsthsp", {"th_bz"}},
      {38, "qmx_lsxssp", {"ls_bz"}},
      {39, "qmx_bbgl", {}},
      {40, "qmx_user", {"ck_sn", "ck_name"}},
      {41, "qmx_user", {"u_jy"}},
      {43, "qmx_goodslist", {"gl_bz"}},
      {44, "qmx_hyczzs", {}},
      {44, "qmx_user", {"u_tcfs", "u_zdlr", "u_tctxt"}},
      {45, "qmx_khjhsptmp", {}},
      {45, "qmx_khjhsp", {"jh_yj", "jh_yj2", "jh_zj", "jh_ts", "jh_zzj", "jh_thyj", "jh_kmmc"}},
      {45, "qmx_khjh", {"jh_flag"}},
      {46, "qmx_fpdjb", {"fp_kprq"}},
      {48, "qmx_lsxssp", {"ls_cbj2"}},
      {50, "qmx_goodsclass", {"gc_key"}},
      {50, "qmx_xtcs", numbered(7, 14)},
      {50, "qmx_jhsp", {"gl_djh2", "id3"}},
      {50, "qmx_lsxssp", {"id3"}},
      {51, "qmx_jfsz", {"jf_hyr", "jf_hyr1", "jf_hyr2", "jf_hyrmy1", "jf_hyrmy2", "jf_hyrzk"}},
      {52, "qmx_xtcs", numbered(15, 20)},
      {53, "qmx_qmxhz", {"id2"}},
      {54, "qmx_tempspxf", {"rid"}},
      {55, "qmx_ysyfk_dj", {"k_mlje"}},
      {56, "qmx_xtcs", {"cs_hbfh"}},
      {57, "qmx_goods", {"g_zhxs", "dw_name2"}},
      {58, "qmx_tempspbd", {}},
      {58, "qmx_sptjtmp", {}},
      {60, "qmx_company", {"c_lxr"}},
      {61, "qmx_tempspxf", {"id3"}},
      {62, "qmx_htgl", {"a_name"}},
      {63, "qmx_goods", {"g_sptm2"}},
      {65, "qmx_goods", {"g_tssp", "g_tsjf"}},
      {67, "qmx_admin", {"a_pos"}},
      {68, "qmx_hyxf", {"xf_zsrq", "hs_zsfs", "hs_myje", "hs_zsje"}},
      {68, "qmx_hyczzs", {"hs_zsfs", "hs_txt", "hs_myje"}},
      {70, "qmx_importchk", {}},
      {70, "qmx_importdata", {}},
      {71, "qmx_email", {}},
      {72, "qmx_jhd", {"j_crk"}},
      {72, "qmx_lsxsd", {"ls_crk"}},
      {73, "qmx_kcpdspmx", {"t_oldsl"}},
      {75, "qmx_goods", {"g_gdcbj"}},
      {76, "qmx_xtcs", numbered(21, 33)},
      {77, "qmx_admin", {"a_jy", "a_jyt"}},
  };
  return list;
}

// Throws on an unknown number. makeAsOf asks for the date of each entry whatever the version, so a
// wrong gate number in the list fails at once and not just for some versions.
QString gateDate(int number) {
  for (const auto& g : upgrade::gates())
    if (g.number == number) return g.date;
  throw std::logic_error("no such gate");
}

}  // namespace

std::map<QString, QString> indexesOf(db::Database& db) {
  std::map<QString, QString> out;
  // Indexes that SQLite makes itself for keys and unique constraints have no SQL text, which is
  // how the query leaves them out. Each entry reads like "table (first,second)".
  const auto rows = db.query(
      "SELECT m.name, m.tbl_name, group_concat(c.name, ',') FROM sqlite_master m, pragma_index_info(m.name) c "
      "WHERE m.type='index' AND m.sql IS NOT NULL GROUP BY m.name");
  for (const auto& r : rows.rows) out[r[0].toString()] = r[1].toString() + " (" + r[2].toString() + ")";
  return out;
}

// Expects a database in the current layout, because it only takes things away. All steps share one
// transaction, and the commit is reached only when none of them has thrown.
void makeAsOf(db::Database& db, const QString& version) {
  db::ScopedTransaction transaction(db);
  for (const auto& i : schema::indexes()) db.exec("DROP INDEX IF EXISTS " + i.name);
  // No dated version brings the cost-correction mark: every older file lacks it.
  dropColumns(db, "qmx_goodslist", {schema::kCostCorrected});
  // Whatever a gate still to run brings is taken away again; each table is
  // rebuilt once, far quicker than dropping its columns one by one.
  std::map<QString, QStringList> columns;
  for (const auto& i : introduced()) {
    // Dates are compared as text, which works for the year-month-day form. A version equal to a
    // gate's date counts that gate as done, and an empty version sorts before all dates, so
    // everything in the list is removed.
    if (!(version < gateDate(i.gate))) continue;
    if (i.columns.isEmpty())
      db.exec("DROP TABLE IF EXISTS " + i.table);
    else
      columns[i.table] += i.columns;
  }
  for (const auto& [table, dropped] : columns) {
    // A table created by a later gate was dropped in the loop above, yet columns added to it by
    // still later gates may be listed here.
    if (!db.tableExists(table)) continue;
    std::map<QString, QString> kept;
    // Builds the map of columns that stay, with the key typed as Counter for the same reason as in
    // retype.
    for (const auto& c : db.query("SELECT name, type, pk FROM pragma_table_info(?)", {table}).rows)
      if (!dropped.contains(c[0].toString(), Qt::CaseInsensitive))
        kept[c[0].toString()] = c[2].toInt() ? schema::sqliteType("Counter") : c[1].toString();
    rebuild(db, table, kept);
  }
  // Member dates were a date type before they became text.
  if (version < gateDate(6))
    retype(db, "qmx_hyxx", {{"hy_jrrq", "DATETIME"}, {"hy_dqrq", "DATETIME"}, {"hy_sr", "DATETIME"}});
  setVersion(db, version);
  transaction.commit();
}

// The empty version is also what ends up stored in the database.
void makeOldest(db::Database& db) { makeAsOf(db, ""); }

// Only these tables go back; the others keep their newer columns although the stored version is
// old. An upgrade from here therefore meets columns that already exist, which makeAsOf would have
// removed.
void beforeAuditColumns(db::Database& db) {
  dropColumns(db, "qmx_jhd", withPrefix("j_", {"status", "checker", "chkrq", "jsfs", "kmmc"}));
  dropColumns(db, "qmx_lsxsd", withPrefix("ls_", {"status", "checker", "chkrq", "jsfs", "kmmc"}));
  dropColumns(db, "qmx_kcdbd", withPrefix("db_", {"status", "checker", "chkrq"}));
  dropColumns(db, "qmx_goodslist", {"gl_sqsl", "gl_sqje", "gl_pjjj", "gl_kc", "gl_kczje", "gl_checker",
                                    "gl_chkrq", "gl_note"});
  dropColumns(db, "qmx_dbsp", {"db_dj", "db_zje", "db_sj"});
  setVersion(db, "2013-10-01");
}

// Takes away part of what gate 6 brings: th_lsj in qmx_xsthsp, for one, stays in place.
void beforeTaxColumns(db::Database& db) {
  dropColumns(db, "qmx_jhd", {"j_fpno", "j_fpje"});
  dropColumns(db, "qmx_lsxssp", {"ls_cbj", "ls_zcb", "id2"});
  dropColumns(db, "qmx_xsthsp", {"th_cbj", "th_zcb"});
  dropColumns(db, "qmx_jhsp", {"id2"});
  dropColumns(db, "qmx_goodslist", {"gl_cbj", "gl_zcb", "gl_djh2", "id2"});
  setVersion(db, "2014-01-01");
}

// Removes just the two columns listed under gate 72, leaving the rest of the layout as it is.
void beforeStockFlags(db::Database& db) {
  dropColumns(db, "qmx_jhd", {"j_crk"});
  dropColumns(db, "qmx_lsxsd", {"ls_crk"});
  setVersion(db, "2021-01-01");
}

}  // namespace olderdb
