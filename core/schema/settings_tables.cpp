/*
 * Defines the settings tables and fills them with their defaults. For the larger ones a list of
 * Setting entries is the single source: columnsOf turns it into the table's columns and rowOf into
 * its default row, so the two cannot drift apart. The smaller tables spell out columns and row
 * separately, and there both places need the same edit. One-row tables pass through
 * recreateWithRow to recreateWithRows, the till's key table passes twelve rows directly, and a few
 * tables are created with no default row at all.
 */
#include "core/schema/settings_tables.h"

#include <QStringList>

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"
#include "core/state/maker.h"

namespace schema {

namespace {

// Defaults of this type are written as 0.0 and not 0 in the lists below, so that the QVariant
// holds a double and not an int.
const QString kMoney = QStringLiteral("numeric(28,6)");

// A column of a one-row settings table with the value of its default row.
struct Setting {
  // The lists below fill this struct by position as name, type, value. Swapping name and type
  // would still compile, since both are QString.
  QString name;
  QString type;
  // Holds an int for bit and int columns, a double for kMoney and text for the varchar and
  // nvarchar types. Bits are written as 0 or 1, not as bool.
  QVariant value;
};
using Settings = std::vector<Setting>;

// Puts id in front of the listed settings, so a list must not contain an id of its own. An empty
// list would still give a table with the id column.
Columns columnsOf(const Settings& settings) {
  Columns out{{"id", "Counter"}};
  for (const auto& s : settings) out.push_back({s.name, s.type});
  return out;
}

// Leaves id out, unlike columnsOf, because the database numbers that column. Each value keeps its
// column name beside it, so the row does not depend on the position of the columns.
Row rowOf(const Settings& settings) {
  Row row;
  for (const auto& s : settings) row.emplace_back(s.name, s.value);
  return row;
}

// Wraps the row in a list of one, since recreateWithRows takes a list of rows.
void recreateWithRow(db::Database& db, const QString& table, const Columns& columns, const Row& row) {
  recreateWithRows(db, table, columns, {row});
}

// Builds the columns and defaults of qmx_xtcs in column order. The fixed part comes first, then
// the numbered options, then six later settings. cs_key and cs_dbdj also steer the row order in
// recreateXtcs, which finds them by name, so renaming either one here needs the same change there.
Settings xtcsSettings() {
  Settings s = {{"cs_cgdj", "int", 0},
                {"cs_xsdj", "int", 0},
                {"cs_xgdj", "bit", 1},
                {"cs_kc", "bit", 1},
                {"cs_ysdh", "bit", 0},
                {"cs_spbh", "bit", 1},
                {"cs_ct", "bit", 0},
                {"cs_xt", "bit", 0},
                {"cs_cgyh", "int", 0},
                {"cs_xsyh", "int", 0},
                {"cs_shdj", "bit", 0},
                {"cs_shtc", "bit", 0},
                {"cs_xjyh", "bit", 0},
                {"cs_cbjs", "int", 2},
                {"cs_xsws", "int", 2},
                {"cs_zjews", "bit", 0},
                {"cs_jews", "int", 0},
                {"cs_ts", "varchar(64)", ""},
                {"cs_hbfh", "nvarchar(4)", "￥"},
                {"cs_posdj", "bit", 0},
                {"cs_tjcyjf", "bit", 0},
                {"cs_posfkws", "int", 2},
                {"cs_posblur", "bit", 1},
                {"cs_poshooktoday", "bit", 1},
                {"cs_barcode", "bit", 0},
                {"cs_barunique", "bit", 0},
                {"cs_zerocost", "bit", 0},
                {"cs_possk", "bit", 0},
                {"cs_xsjgts", "int", 1},
                {"cs_djsh", "int", 0},
                {"cs_employ", "bit", 1},
                {"cs_employts", "int", 0},
                {"cs_employdate", "varchar(20)", ""},
                {"cs_wxzf", "bit", 0},
                {"cs_mchid", "varchar(64)", ""},
                {"cs_key", "varchar(64)", ""},
                {"cs_kp", "bit", 0},
                {"cs_hs", "bit", 0},
                {"cs_tax", kMoney, 0.0},
                {"cs_sms", "bit", 0},
                {"cs_hcj", "bit", 0},
                {"cs_sprk", "bit", 0},
                {"cs_spck", "bit", 0},
                {"cs_lsj", "bit", 0},
                {"cs_scjh", "bit", 0},
                {"cs_scrk", "bit", 0},
                {"cs_spcz", "bit", 0},
                {"cs_dbdj", "int", 0},
                {"cs_jhzk", "bit", 0},
                {"cs_zdzk", kMoney, 0.0},
                {"cs_ht", "bit", 0},
                {"cs_kddy", "bit", 0},
                {"cs_fzdw", "bit", 0},
                {"cs_cgje", "int", 0},
                {"cs_xsje", "int", 0},
                {"cs_activate", "bit", 1},
                {"cs_activatets", "int", 1},
                {"cs_djrq", "int", 0},
                {"cs_dysx", "int", 0}};
  // Types of options 1 to 20, read as options[i - 1]: cs_cs004 takes the fourth entry, "int". The
  // loop runs to 20 whatever the array holds, so the array must keep exactly one entry per option.
  // The name pads the number to three digits with zeros, so 1 gives cs_cs001 and 13 gives
  // cs_cs013.
  const char* const options[] = {"bit", "bit", "bit", "int", "int", "int", "bit", "bit", "bit", "bit",
                                 "bit", "bit", "bit", "bit", "bit", "bit", "bit", "bit", "bit", "bit"};
  // Level wholesale prices (cs_cs013) are on, as the upgrade leaves them in
  // every database older than the option.
  for (int i = 1; i <= 20; ++i)
    s.push_back({QString("cs_cs%1").arg(i, 3, 10, QChar('0')), options[i - 1], i == 13 ? 1 : 0});
  // These options share one type per range and start at 0, so they need no entry in the array
  // above. An option with another default would have to be pushed separately, as the loop above
  // does for 13.
  for (const auto& c : numbered("cs_cs", 21, 30, "bit")) s.push_back({c.name, c.type, 0});
  for (const auto& c : numbered("cs_cs", 31, 33, "int")) s.push_back({c.name, c.type, 0});
  s.push_back({"cs_bcqdy", "bit", 0});
  s.push_back({"cs_djzddy", "bit", 0});
  s.push_back({"cs_djzddysl", "int", 0});
  s.push_back({"cs_tmzdsc", "bit", 0});
  s.push_back({"cs_tmscff", "int", 0});
  s.push_back({"cs_posrq", "bit", 0});
  return s;
}

}  // namespace

// Keeps the plain list order. The reordering in recreateXtcs touches the row alone, never the
// columns.
Columns layoutXtcs() { return columnsOf(xtcsSettings()); }

// Does not use rowOf, because the row needs an order of its own. It walks the list once, sorts the
// entries into two parts and joins them. Around the turning point the row reads cs_mchid, cs_key,
// cs_dbdj, cs_kp, cs_hs, although cs_dbdj stands between cs_spcz and cs_jhzk in the table.
void recreateXtcs(db::Database& db) {
  // The row is written in the settings form's field order: everything up to
  // cs_key, then cs_dbdj, then the rest in column order.
  const Settings settings = xtcsSettings();
  // Collects the entries up to cs_key and then cs_dbdj, which is the only later one that goes here
  // directly.
  Row row;
  // Holds the entries after cs_key until the loop ends. Appending them at once would put cs_kp and
  // its followers ahead of cs_dbdj, which comes later in the list.
  Row rest;
  bool pastKey = false;
  for (const auto& s : settings) {
    // This test must come before the one on pastKey, which would otherwise send cs_dbdj to the
    // rest with its neighbours.
    if (s.name == "cs_dbdj")
      row.emplace_back(s.name, s.value);
    else
      (pastKey ? rest : row).emplace_back(s.name, s.value);
    // Set only after the entry has been stored, so that cs_key itself still lands in the first
    // part.
    if (s.name == "cs_key") pastKey = true;
  }
  // Nothing is lost or doubled, because each entry went into exactly one of the two parts.
  row.insert(row.end(), rest.begin(), rest.end());
  recreateWithRow(db, "qmx_xtcs", columnsOf(settings), row);
}

Columns layoutCompany() {
  return {{"id", "Counter"},
          {"c_sn", "varchar(8)"},
          {"c_name", "nvarchar(64)"},
          {"c_jc", "nvarchar(32)"},
          {"c_lxr", "nvarchar(32)"},
          {"c_tele", "nvarchar(32)"},
          {"c_address", "nvarchar(128)"}};
}

// Gives values to four columns only. c_lxr and c_address are not named in the row, so no default
// text for them is set here.
void recreateCompany(db::Database& db) {
  recreateWithRow(db, "qmx_company", layoutCompany(),
                  {{"c_sn", kBuiltInCode},
                   {"c_name", maker::makerName},
                   {"c_jc", maker::makerName2},
                   {"c_tele", maker::makerPhone}});
}

Columns layoutBackup() {
  return {{"id", "Counter"},    {"back_auto", "bit"},           {"back_sj", "int"},
          {"back_days", "int"}, {"back_path", "nvarchar(200)"}, {"back_exit", "bit"}};
}

// No default row is given here, so readers of this table must be ready to find it empty. The same
// holds for qmx_smscs, qmx_ftpcs and qmx_poskx.
void recreateBackup(db::Database& db) { createTable(db, "qmx_backup", layoutBackup()); }

// The e_fj columns are generated between two written parts. recreateEmail calls numbered with the
// same arguments, and the two calls must stay equal, or the row would name columns that the table
// lacks or leave some without a value.
Columns layoutEmail() {
  return concat({{{"id", "Counter"},
                  {"e_smtp", "nvarchar(64)"},
                  {"e_sqpwd", "nvarchar(64)"},
                  {"e_email", "nvarchar(64)"},
                  {"e_lx", "int"}},
                 numbered("e_fj", 1, 9, "bit", 1),
                 {{"e_send", "bit"}, {"e_date", "varchar(16)"}, {"e_needtls", "bit"}}});
}

// Builds the row step by step, since the generated e_fj names cannot stand in a fixed list.
// Everything starts empty or 0 except e_needtls, which starts at 1.
void recreateEmail(db::Database& db) {
  Row row = {{"e_smtp", ""}, {"e_sqpwd", ""}, {"e_email", ""}, {"e_lx", 0}};
  for (const auto& c : numbered("e_fj", 1, 9, "bit", 1)) row.emplace_back(c.name, 0);
  row.emplace_back("e_send", 0);
  row.emplace_back("e_date", "");
  row.emplace_back("e_needtls", 1);
  recreateWithRow(db, "qmx_email", layoutEmail(), row);
}

Columns layoutSmscs() {
  return {{"id", "Counter"},          {"sms_sign", "varchar(32)"},     {"sms_user", "varchar(32)"},
          {"sms_pwd", "varchar(32)"}, {"sms_cznote", "nvarchar(250)"}, {"sms_xfnote", "nvarchar(250)"},
          {"sms_host", "varchar(64)"}};
}

void recreateSmscs(db::Database& db) { createTable(db, "qmx_smscs", layoutSmscs()); }

Columns layoutFtpcs() {
  return {{"id", "Counter"},          {"ftp_ip", "varchar(32)"},  {"ftp_user", "varchar(32)"},
          {"ftp_pwd", "varchar(32)"}, {"ftp_port", "varchar(8)"}, {"ftp_folder", "nvarchar(32)"},
          {"ftp_needtls", "bit"}};
}

void recreateFtpcs(db::Database& db) { createTable(db, "qmx_ftpcs", layoutFtpcs()); }

namespace {
// The list is built afresh on each call, and recreatePoscs uses it twice, once for the columns and
// once for the row. That works because the entries are constants. pos_jzqz and pos_jsqz hold
// digits as text, so they have to be read as strings.
Settings poscsSettings() {
  return {{"pos_qxjk", "int", 0},           {"pos_jkzl", "int", 0},
          {"pos_kxjk", "int", 0},           {"pos_dkqx", "bit", 1},
          {"pos_tmlx", "int", 0},           {"pos_jzqz", "varchar(4)", "24"},
          {"pos_jsqz", "varchar(4)", "25"}, {"pos_jews", "int", 2},
          {"pos_djws", "int", 2},           {"pos_zlws", "int", 2},
          // Device paths of the port names ("COM3=/dev/ttyUSB0;LPT1=/dev/usb/lp0"),
          // overriding the defaults ttyS0..ttyS7 and lp0.
          {"pos_ports", "nvarchar(255)", ""}};
}
}  // namespace

Columns layoutPoscs() { return columnsOf(poscsSettings()); }

void recreatePoscs(db::Database& db) {
  recreateWithRow(db, "qmx_poscs", layoutPoscs(), rowOf(poscsSettings()));
}

Columns layoutPosprint() {
  return {{"id", "Counter"},          {"pp_zjdy", "bit"},         {"pp_dkqx", "bit"},
          {"pp_zdqz", "bit"},         {"pp_dyfs", "int"},         {"pp_dyj", "int"},
          {"pp_kd", "int"},           {"pp_bt1", "nvarchar(64)"}, {"pp_bt2", "nvarchar(64)"},
          {"pp_jz1", "nvarchar(64)"}, {"pp_jz2", "nvarchar(64)"}, {"pp_khs", "varchar(2)"},
          {"pp_fs", "varchar(4)"},    {"pp_xfjf", "bit"},         {"pp_fkfs", "bit"},
          {"pp_jedx", "bit"},         {"pp_bzxx", "bit"}};
}

// Columns and row are two separate lists here, so a new column in layoutPosprint gets no default
// until it is added below too. pp_khs and pp_fs are written as "2" and "1" because their columns
// are varchar. The texts are joined around the short name; with a short name of ABC, pp_bt1
// becomes ABC旗舰店.
void recreatePosprint(db::Database& db) {
  const QString shortName = maker::makerShortName;
  recreateWithRow(db, "qmx_posprint", layoutPosprint(),
                  {{"pp_zjdy", 0},
                   {"pp_dkqx", 0},
                   {"pp_zdqz", 0},
                   {"pp_dyfs", 0},
                   {"pp_dyj", 0},
                   {"pp_kd", 1},  // the 80mm paper, as the upgrade sets it
                   {"pp_bt1", shortName + "旗舰店"},
                   {"pp_bt2", "欢迎惠顾"},
                   {"pp_jz1", "欢迎使用" + shortName + "进销存"},
                   {"pp_jz2", "管理软件 " + shortName + "是专家"},
                   {"pp_khs", "2"},
                   {"pp_fs", "1"},
                   {"pp_xfjf", 0},
                   {"pp_fkfs", 0},
                   {"pp_jedx", 0},
                   {"pp_bzxx", 1}});
}

Columns layoutPosfont() { return {{"id", "Counter"}, {"font_size", "varchar(32)"}}; }

// The size is text, as the column is varchar(32), so it needs converting before any arithmetic.
void recreatePosfont(db::Database& db) {
  recreateWithRow(db, "qmx_posfont", layoutPosfont(), {{"font_size", "14"}});
}

Columns layoutPoskx() { return {{"id", "Counter"}, {"pos_com", "varchar(8)"}}; }

void recreatePoskx(db::Database& db) { createTable(db, "qmx_poskx", layoutPoskx()); }

namespace {
// Only jf_jfgz starts at 1; every other entry starts at 0 or empty. The ranges such as jf_dbrq1
// and jf_dbrq2 are text columns with empty defaults, so code that reads them must accept an empty
// string.
Settings jfszSettings() {
  return {{"jf_jfgz", "int", 1},           {"jf_mfje", kMoney, 0.0},
          {"jf_djjf", "bit", 0},           {"jf_jsrjf", "int", 0},
          {"jf_jsrjl", "int", 0},          {"jf_dbjf", "int", 0},
          {"jf_dbrq1", "varchar(32)", ""}, {"jf_dbrq2", "varchar(32)", ""},
          {"jf_srjflx", "int", 0},         {"jf_srjfbs", "int", 0},
          {"jf_srjfts", "int", 0},         {"jf_yelj", "bit", 0},
          {"jf_hysk", "bit", 0},           {"jf_qchy", "bit", 0},
          {"jf_xgxf", "bit", 0},           {"jf_hyr", "int", 0},
          {"jf_hyr1", "varchar(32)", ""},  {"jf_hyr2", "varchar(32)", ""},
          {"jf_hyrmy1", "varchar(2)", ""}, {"jf_hyrmy2", "varchar(2)", ""},
          {"jf_hyrzk", kMoney, 0.0},       {"jf_ick", "bit", 0},
          {"jf_icktype", "int", 0}};
}
}  // namespace

Columns layoutJfsz() { return columnsOf(jfszSettings()); }

void recreateJfsz(db::Database& db) { recreateWithRow(db, "qmx_jfsz", layoutJfsz(), rowOf(jfszSettings())); }

Columns layoutTxdisp() { return {{"id", "Counter"}, {"t_mryt", "varchar(1)"}, {"t_sjtx", "varchar(1)"}}; }

// Both flags are single characters in varchar(1) columns, so compare them with "1" and "0" as
// text.
void recreateTxdisp(db::Database& db) {
  recreateWithRow(db, "qmx_txdisp", layoutTxdisp(), {{"t_mryt", "1"}, {"t_sjtx", "0"}});
}

namespace {
// The default positions fit together: tm_codetop 50 plus tm_codeheight 50 gives 100, the value of
// tm_foottop. Raising the height alone would make the two overlap. The title and foot texts
// contain the maker's short name and are stored when the row is written, so a later change of that
// name does not alter existing rows.
Settings tmdySettings() {
  const QString shortName = maker::makerShortName;
  return {{"tm_width", "int", 100},
          {"tm_height", "int", 30},
          {"tm_num", "int", 1},
          {"tm_padding", "int", 150},
          {"tm_titledisp", "bit", 1},
          {"tm_title", "varchar(64)", shortName + "软件标题"},
          {"tm_titleleft", "int", 2},
          {"tm_titletop", "int", 2},
          {"tm_titlepadding", "int", 2},
          {"tm_titlealign", "int", 0},
          {"tm_code", "varchar(64)", "1234567890"},
          {"tm_codeleft", "int", 2},
          {"tm_codetop", "int", 50},
          {"tm_codeheight", "int", 50},
          {"tm_codetype", "int", 14},
          {"tm_codedisp", "bit", 1},
          {"tm_footdisp", "bit", 1},
          {"tm_foot", "varchar(64)", shortName + "软件脚注"},
          {"tm_footleft", "int", 2},
          {"tm_foottop", "int", 100},
          {"tm_footpadding", "int", 2},
          {"tm_footalign", "int", 0}};
}
}  // namespace

Columns layoutTmdy() { return columnsOf(tmdySettings()); }

void recreateTmdy(db::Database& db) { recreateWithRow(db, "qmx_tmdy", layoutTmdy(), rowOf(tmdySettings())); }

Columns layoutFd() {
  return {{"id", "Counter"}, {"fd_sn", "varchar(8)"}, {"fd_name", "varchar(64)"}, {"fd_dcrq", "varchar(32)"}};
}

// Builds fd_name from the same parts as pp_bt1 in recreatePosprint, so both texts start out equal.
// They are stored separately, and changing one leaves the other as it was.
void recreateFd(db::Database& db) {
  recreateWithRow(db, "qmx_fd", layoutFd(),
                  {{"fd_sn", kBuiltInCode}, {"fd_name", maker::makerShortName + "旗舰店"}, {"fd_dcrq", ""}});
}

Columns layoutSkin() { return {{"id", "Counter"}, {"skin_name", "varchar(64)"}, {"a_name", "nvarchar(32)"}}; }

// The row carries a_name "admin", so this default belongs to that one name; no row is created for
// others.
void recreateSkin(db::Database& db) {
  recreateWithRow(db, "qmx_skin", layoutSkin(), {{"skin_name", "iMaginary"}, {"a_name", "admin"}});
}

Columns layoutGnb() { return {{"id", "Counter"}, {"gn_name", "nvarchar(32)"}, {"gn_jz", "int"}}; }

// Function keys run from 112 for F1, so 113 is F2 and 123 is F12. Of the rest, 46 is Delete, 34 is
// Page Down and 187 is the key with = and +. All twelve codes differ, and a new entry should keep
// it so, or one key would stand for two actions.
void recreateGnb(db::Database& db) {
  // Windows virtual-key codes, which the till's key handling expects.
  const struct {
    const char* name;
    // Not a Qt::Key value: Qt numbers function keys and Delete differently, so the two cannot be
    // compared directly.
    int key;
  } keys[] = {{"付款结账", 187}, {"修改折扣", 118}, {"修改数量", 115}, {"删除当前", 46},
              {"删除全部", 34},  {"选择会员", 113}, {"打开钱箱", 117}, {"挂单", 119},
              {"解挂", 120},     {"锁定屏幕", 121}, {"浏览图片", 122}, {"设为赠品", 123}};
  std::vector<Row> rows;
  // Copies each pair into a row in array order, with the name read as UTF-8 and the code kept as
  // an int for gn_jz.
  for (const auto& k : keys) rows.push_back({{"gn_name", k.name}, {"gn_jz", k.key}});
  recreateWithRows(db, "qmx_gnb", layoutGnb(), rows);
}

}  // namespace schema
