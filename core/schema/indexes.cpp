/*
 * Keeps one list of index definitions and turns it into SQL for new tables, for existing files
 * that lack some of them, and for copies that must run without the unique ones. makeIndexes builds
 * the list once, and all the public functions walk it through indexes(), so an entry added there
 * takes part in creation, checking and upgrade alike. Presence is decided by lacks, which looks at
 * names in the database itself; nothing about it is remembered between calls. A copy of old rows
 * calls dropUniqueIndexes first and ensureIndexes afterwards.
 */
#include "core/schema/indexes.h"

namespace schema {

namespace {

// Names, tables and columns are plain ASCII and are read as Latin-1; only the purpose is decoded
// as UTF-8. The result is not unique unless the caller sets the flag afterwards, as makeIndexes
// does for the till header.
Index ix(const char* name, const char* table, std::initializer_list<const char*> columns, const char* purpose) {
  QStringList cols;
  for (const char* c : columns) cols << QString::fromLatin1(c);
  return {QString::fromLatin1(name), QString::fromLatin1(table), cols, QString::fromUtf8(purpose)};
}

// For ix_lsxssp_goods this gives "CREATE INDEX ix_lsxssp_goods ON qmx_lsxssp (g_sn, id)". The
// parts are joined without quoting, so names in the list must be valid as bare SQL identifiers.
// The purpose never reaches the database.
QString createStatement(const Index& i) {
  return QLatin1String(i.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ") + i.name + " ON " + i.table + " (" + i.columns.join(", ") + ")";
}

// The colour-and-size rows of the document kinds, which the stock routines
// read one document at a time.
const char* const kSizeTables[] = {"qmx_jhspmx",  "qmx_thspmx",  "qmx_rkspmx",  "qmx_lsxsspmx", "qmx_xsthspmx",
                                   "qmx_ckspmx",  "qmx_dbspmx",  "qmx_kcpdspmx", "qmx_bsspmx",  "qmx_byspmx",
                                   "qmx_cfspmx",  "qmx_kbspmx",  "qmx_khjhspmx", "qmx_posxsspmx"};

// The column order within an entry matters. Columns compared for equality come first and those
// that give the order follow: ix_goodslist_history fixes g_sn and ck_sn, then delivers the rows by
// gl_kdrq and id. Some entries end in columns that are merely read, such as kc_sl and kc_cbj in
// ix_kcsp_warehouse, so that the query need not visit the table; dropping them would lose that
// gain although the search would still work.
std::vector<Index> makeIndexes() {
  std::vector<Index> list = {
      ix("ix_goodslist_history", "qmx_goodslist", {"g_sn", "ck_sn", "gl_kdrq", "id"},
         "the history of one goods in one warehouse in ledger order: the replay, the cost look-ups"),
      ix("ix_goodslist_number", "qmx_goodslist", {"gl_djh"}, "the ledger rows of one document"),
      ix("ix_goodslist_date", "qmx_goodslist", {"gl_flag", "gl_kdrq"},
         "the rows of some kinds in a period: the sales, purchase and stock queries, the month summary"),
      ix("ix_goodslistmx_number", "qmx_goodslistmx", {"gl_djh"}, "the colour-and-size ledger rows of one document"),
      ix("ix_goodslistmx_line", "qmx_goodslistmx", {"tid", "gl_djh"},
         "the colour-and-size ledger rows of one ledger line: the sales query's colour-and-size list"),
      ix("ix_goods_listed", "qmx_goods", {"g_sn", "g_name", "dw_name", "gg_name"},
         "one goods by its code: the lookups by code, the import's check; the till lists' name, unit and model of "
         "each line read from the index alone"),
      ix("ix_goods_name", "qmx_goods", {"g_name"}, "one goods by its name: the import's duplicate-name check"),
      ix("ix_kcsp_goods", "qmx_kcsp", {"g_sn", "ck_sn"}, "the stock row of one goods in one warehouse"),
      ix("ix_kcsp_warehouse", "qmx_kcsp", {"ck_sn", "kc_sl", "kc_cbj"},
         "a warehouse's stock quantity and value summed from the index alone: the month rows' full sums"),
      ix("ix_tkc_cell", "qmx_tkc", {"g_sn", "ck_sn", "cm_sn", "color_sn"},
         "one colour-and-size cell of a goods in a warehouse, and a goods' cells"),
      ix("ix_xjyh_account", "qmx_xjyh", {"xj_kmmc", "xj_chk", "xj_rq", "id"},
         "the audited rows of one account in journal order: balances"),
      ix("ix_xjyh_number", "qmx_xjyh", {"gl_djh"}, "the journal rows of one document"),
      ix("ix_fpdjb_partner", "qmx_fpdjb", {"fp_ghskh", "fp_type", "fp_check", "fp_rq", "id"},
         "the audited rows of one partner and side in ledger order: balances"),
      ix("ix_fpdjb_number", "qmx_fpdjb", {"gl_djh"}, "the invoice rows of one document"),
      ix("ix_jhsp_number", "qmx_jhsp", {"j_sn"}, "the lines of one purchase receipt: its audit"),
      ix("ix_lsxssp_number", "qmx_lsxssp", {"gl_djh"}, "the lines of one sale: its audit"),
      ix("ix_xsthsp_number", "qmx_xsthsp", {"gl_djh"}, "the lines of one customer return: its audit"),
      ix("ix_ysyfk_balance", "qmx_ysyfk", {"k_ghskh", "k_type", "k_rq", "id", "k_ljje"},
         "the rows of one partner and side in ledger order with their running balance: balances, and a "
         "partner's balance before a date read from the index alone"),
      ix("ix_ysyfk_number", "qmx_ysyfk", {"gl_djh"},
         "the ledger rows of one number: a registration's new number of the day, its cancel"),
      ix("ix_tm_code", "qmx_tm", {"tm_tm"}, "a barcode's goods and cell: every scan"),
      ix("ix_dxdz_goods", "qmx_dxdz", {"g_sn", "hl_sn"}, "a goods' discount for one member level: every till line's price"),
      ix("ix_khbj_quote", "qmx_khbj", {"kh_sn", "g_sn", "id"},
         "a customer's newest quotation for one goods: the price of a sale's scan"),
      ix("ix_lsxssp_goods", "qmx_lsxssp", {"g_sn", "id"},
         "the sales lines of one goods, newest first: a customer's last price"),
      ix("ix_lsxsd_number", "qmx_lsxsd", {"gl_djh"}, "one sale's header by its number: the last price, the save"),
      ix("ix_xsthd_number", "qmx_xsthd", {"gl_djh"},
         "one customer return's header by its number: the sales query's ledger views look up its note"),
      ix("ix_jhd_number", "qmx_jhd", {"j_sn"},
         "one purchase receipt's header by its number: the save, the purchase query's ledger views"),
      ix("ix_thd_number", "qmx_thd", {"gl_djh"},
         "one purchase return's header by its number: the save, the purchase query's ledger views"),
      ix("ix_lsxsd_date", "qmx_lsxsd", {"ls_xsrq"}, "the sales of a period: the sales query's documents"),
      ix("ix_xsthd_date", "qmx_xsthd", {"th_xsrq"}, "the customer returns of a period: the sales query's documents"),
      ix("ix_jhd_date", "qmx_jhd", {"j_jhrq"}, "the purchase receipts of a period: the purchase query's documents"),
      ix("ix_thd_date", "qmx_thd", {"th_thrq"}, "the purchase returns of a period: the purchase query's documents"),
      ix("ix_lsxssp_link", "qmx_lsxssp", {"id2"}, "one sales line by its link: what a stock-out takes of it"),
      ix("ix_lsxsspmx_line", "qmx_lsxsspmx", {"tid"}, "the cells of one sales line: what a stock-out takes of it"),
      ix("ix_jhsp_link", "qmx_jhsp", {"id2"}, "one purchase line by its link: what a stock-in takes of it"),
      ix("ix_jhspmx_line", "qmx_jhspmx", {"tid"}, "the cells of one purchase line: what a stock-in takes of it"),
      ix("ix_posxsd_cashier", "qmx_posxsd", {"a_name", "pos_xsrq"},
         "one cashier's till documents of a span: the shift handover's figures"),
      ix("ix_posxsd_time", "qmx_posxsd", {"pos_xsrq", "id"},
         "the till documents of a period in the till reports' order, newest first, without a sort on the server"),
      ix("ix_posxssp_number", "qmx_posxssp", {"gl_djh"}, "the lines of one till document: the till reports"),
      ix("ix_hyxx_code", "qmx_hyxx", {"hy_sn"},
         "one member by its code: every sale, return and top-up updates the member's balances, the reports join it"),
      ix("ix_hyxx_card", "qmx_hyxx", {"hy_bh"}, "one member by card number: the till's and the counter's member look-up"),
  };
  // Kept out of the list above because ix has no parameter for uniqueness. This is the one entry
  // that can be refused by existing rows, which is why ensureIndexes treats unique entries
  // differently.
  Index tillHeader = ix("ix_posxsd_number", "qmx_posxsd", {"gl_djh"},
                        "one till header per number: two tills never store a sale under one number");
  tillHeader.unique = true;
  list.push_back(tillHeader);
  for (const char* t : kSizeTables) {
    const QString table = QString::fromLatin1(t);
    // mid(4) cuts off the "qmx_" prefix, so qmx_jhspmx gets ix_jhspmx_number. The suffix keeps it
    // apart from ix_jhspmx_line on the same table. A table added to kSizeTables must have the
    // four-character prefix and a gl_djh column.
    list.push_back({"ix_" + table.mid(4) + "_number", table, {"gl_djh"},
                    QStringLiteral("the colour-and-size rows of one document")});
  }
  return list;
}

}  // namespace

// The static is filled on the first call and lives until the program ends, so callers may keep the
// reference. Initialisation of a local static is thread-safe in C++11 and later.
const std::vector<Index>& indexes() {
  static const std::vector<Index> list = makeIndexes();
  return list;
}

// Runs the statements without looking for existing indexes, so a second call for the same table
// would ask for names already taken. A table with no entry in the list passes through without any
// SQL. Unique entries need no special care here, since a new table has no rows to break them.
void createIndexesOf(db::Database& db, const QString& table) {
  for (const auto& i : indexes())
    if (i.table.compare(table, Qt::CaseInsensitive) == 0) db.exec(createStatement(i));
}

namespace {
// A table that does not exist counts as lacking nothing, which keeps the callers from indexing a
// table that is not there. Only the name is compared: an index whose columns are changed in the
// list under its old name still counts as present, and existing files would keep the former
// columns.
bool lacks(db::Database& db, const Index& i) {
  return db.tableExists(i.table) && !db.indexes(i.table).contains(i.name, Qt::CaseInsensitive);
}
}  // namespace

// Stops at the first gap. A unique index refused because of duplicate rows stays a gap, so the
// answer remains true after ensureIndexes until those rows change.
bool indexesMissing(db::Database& db) {
  for (const auto& i : indexes())
    if (lacks(db, i)) return true;
  return false;
}

int ensureIndexes(db::Database& db) {
  int made = 0;
  for (const auto& i : indexes()) {
    if (!lacks(db, i)) continue;
    // Ordinary indexes cannot be refused because of the rows' values, so they go through exec. A
    // unique one goes through tryExec, and a false result skips the count and moves on to the next
    // entry. With two ordinary indexes missing and the till index refused, the function returns 2.
    if (!i.unique) {
      db.exec(createStatement(i));
    } else if (!db.tryExec(createStatement(i))) {
      continue;
    }
    ++made;
  }
  return made;
}

// Checks table and index first, so it can be called on a file where the unique index was never
// made.
void dropUniqueIndexes(db::Database& db) {
  for (const auto& i : indexes())
    if (i.unique && db.tableExists(i.table) && db.indexes(i.table).contains(i.name, Qt::CaseInsensitive))
      db.exec(QStringLiteral("DROP INDEX ") + i.name);
}

}  // namespace schema
