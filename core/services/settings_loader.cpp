// The loader of the settings declared in core/state/settings.h; it lives
// here because it needs the rights check, the serial numbers and pinyin.
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/db/tolerated.h"
#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/rights.h"
#include "core/state/dates.h"
#include "core/services/secret.h"
#include "core/state/settings.h"

namespace settings {

namespace {

// A one-row settings table: a missing table is an error for the caller, an
// empty one reads as empty values.
struct FirstRow {
  db::ResultSet rs;
  bool has(const QString& column) const { return rs.columnIndex(column) >= 0; }
  QString text(const QString& column) const { return rs.empty() ? QString() : rs.text(0, column); }
  // toInt gives 0 for empty or non-numeric text, so an empty table reads as 0.
  int integer(const QString& column) const { return text(column).toInt(); }
};

// The table name goes into the statement text as it stands, so pass only program constants.
FirstRow readFirstRow(db::Database& db, const QString& table) {
  return {db.query(QStringLiteral("select * from %1 order by id limit 1").arg(table))};
}

using Targets = std::initializer_list<std::pair<const char*, QString*>>;

// Columns missing from the table read as empty.
void assign(const FirstRow& row, Targets targets) {
  for (const auto& [name, target] : targets) *target = row.text(QString::fromLatin1(name));
}

// Only the exact spelling "True" is changed; "1", "0" and empty text pass through.
QString trueAsOne(const QString& v) {
  return v == QLatin1String("True") ? QStringLiteral("1") : v;
}

// cs_cs004 as read; customerDisplayBaud is derived from it.
QString rawCs004;

// qmx_xtcs columns read as text, in loading order. The three columns with
// loader rules of their own are read in their place.
const std::vector<std::pair<const char*, QString*>>& xtcsTexts() {
  // The order matters: readXtcs stops at the first absent column, so moving an entry changes which
  // settings an incomplete table still fills. A nullptr target marks a column kept as a number,
  // and readXtcs must catch it by name before it writes through the pointer.
  static const std::vector<std::pair<const char*, QString*>> columns = {
      {"cs_cgdj", &csCgdj},     {"cs_xsdj", &csXsdj},       {"cs_xgdj", &csXgdj},
      {"cs_kc", &csKc},         {"cs_ysdh", &csYsdh},       {"cs_spbh", &csSpbh},
      {"cs_hcj", &csHcj},       {"cs_ct", &csCt},           {"cs_xt", &csXt},
      {"cs_shdj", &csShdj},     {"cs_xjyh", &csXjyh},       {"cs_posdj", &csPosdj},
      {"cs_djrq", &csDjrq},     {"cs_dysx", &csDysx},       {"cs_cs001", &csCs001},
      {"cs_cs002", &csCs002},   {"cs_hbfh", &csHbfh},       {"cs_cs004", &rawCs004},
      {"cs_cs009", &csCs009},   {"cs_cs010", &csCs010},     {"cs_cs011", &csCs011},
      {"cs_cs013", &csCs013},   {"cs_cs014", &csCs014},     {"cs_cs005", &csCs005},
      {"cs_cs006", &csCs006},   {"cs_bcqdy", &csBcqdy},     {"cs_cs016", &csCs016},
      {"cs_djzddy", &csDjzddy}, {"cs_tmzdsc", &csTmzdsc},   {"cs_tmscff", &csTmscff},
      {"cs_tjcyjf", &csTjcyjf}, {"cs_posfkws", &csPosfkws}, {"cs_poshooktoday", &csPoshooktoday},
      {"cs_zjews", &csZjews},   {"cs_jews", &totalDecimals}, {"cs_xsws", nullptr},
      {"cs_cbjs", nullptr},     {"cs_kp", &csKp},           {"cs_hs", &csHs},
      {"cs_spck", &csSpck},     {"cs_sprk", &csSprk},       {"cs_lsj", &csLsj},
      {"cs_sms", &csSms},       {"cs_tax", &csTax},         {"cs_dbdj", &csDbdj},
      {"cs_jhzk", &csJhzk},     {"cs_zdzk", &csZdzk},       {"cs_possk", &csPossk},
      {"cs_ht", &csHt},         {"cs_kddy", &csKddy},       {"cs_cgje", &csCgje},
      {"cs_xsje", &csXsje},     {"cs_djsh", &csDjsh},       {"cs_barunique", &csBarunique},
      {"cs_zerocost", &csZerocost}, {"cs_shtc", &csShtc},   {"cs_cgyh", &csCgyh},
      {"cs_xsyh", &csXsyh},     {"cs_xsjgts", &csXsjgts},   {"cs_activatets", &csActivatets},
      {"cs_wxzf", &csWxzf},     {"cs_mchid", &csMchid},     {"cs_key", &csKey},
      {"cs_cs018", &csCs018},
  };
  return columns;
}

// Reads the settings in order; a missing column (a database before its
// upgrade) stops the reading there, the rest keep their previous values.
void readXtcs(db::Database& db) {
  const FirstRow row = readFirstRow(db, QStringLiteral("qmx_xtcs"));
  for (const auto& [name, target] : xtcsTexts()) {
    const QString column = QString::fromLatin1(name);
    if (!row.has(column)) return;
    // The named columns come before the general case: two go into integer variables, and cs_key is
    // decrypted so that csKey holds plain text.
    if (column == QLatin1String("cs_xsws")) amountDecimals = row.integer(column);
    else if (column == QLatin1String("cs_cbjs")) qtyDecimals = row.integer(column);
    else if (column == QLatin1String("cs_key")) *target = secret::reveal(row.text(column));
    else *target = row.text(column);
  }
}

// Puts defaults and limits on what readXtcs left behind. It must also run after a reading that
// stopped early, since the values kept from before pass through the same rules.
void applyLoaderRules() {
  if (csZdzk.isEmpty()) csZdzk = QStringLiteral("0");
  if (totalDecimals.isEmpty()) totalDecimals = QStringLiteral("2");
  const int total = totalDecimals.toInt();
  // Accepts 0 to 6 decimals; "7" or "-1" becomes "2".
  if (total < 0 || total > 6) totalDecimals = QStringLiteral("2");
  if (amountDecimals < 0 || amountDecimals > 6) amountDecimals = 2;
  // Comes after the range check on amountDecimals so that only a valid count is copied. With
  // cs_xsws 9 and csZjews not set, amountDecimals becomes 2 and totalDecimals "2".
  if (!isTrue(csZjews)) totalDecimals = QString::number(amountDecimals);
  if (csDjrq.isEmpty()) csDjrq = QStringLiteral("0");
  // Only "0" selects 2400; any other text, empty included, gives 9600.
  customerDisplayBaud = rawCs004 == QLatin1String("0") ? QStringLiteral("2400") : QStringLiteral("9600");
}

// Later assignments override earlier ones. For sales, csCs018 wins over a missing price right,
// which wins over csLsj: with csLsj set and no price right the file is spxs4.fr3. The settings and
// the canSee flags must be up to date before the call.
void chooseReportFiles() {
  salesReportFile = QStringLiteral("spxs.fr3");
  if (isTrue(csLsj)) salesReportFile = QStringLiteral("spxs2.fr3");
  if (!canSeeSalePrice) salesReportFile = QStringLiteral("spxs4.fr3");
  if (isTrue(csCs018)) salesReportFile = QStringLiteral("spxs3.fr3");

  returnReportFile = QStringLiteral("xsth.fr3");
  if (isTrue(csLsj)) returnReportFile = QStringLiteral("xsth2.fr3");
  if (!canSeeSalePrice) returnReportFile = QStringLiteral("xsth4.fr3");

  transferReportFile = csDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3") : QStringLiteral("kcdbd.fr3");

  // Here too csCs018 has the last word, even for an operator who may not see costs.
  purchaseReportFile = QStringLiteral("cgjh.fr3");
  if (!canSeeCost) purchaseReportFile = QStringLiteral("cgjh2.fr3");
  if (isTrue(csCs018)) purchaseReportFile = QStringLiteral("cgjh3.fr3");

  purchaseReturnReportFile = canSeeCost ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3");
}

// Loads the points settings and works out whether today is a member day. It only ever sets
// memberDayToday to "1", so the caller has to clear it first.
void readPoints(db::Database& db, const QDate& today) {
  const FirstRow row = readFirstRow(db, QStringLiteral("qmx_jfsz"));
  const std::pair<const char*, QString*> columns[] = {
      {"jf_jfgz", &jfJfgz},   {"jf_mfje", &jfMfje},     {"jf_jsrjl", &jfJsrjl},   {"jf_dbjf", &jfDbjf},
      {"jf_dbrq1", &jfDbrq1}, {"jf_dbrq2", &jfDbrq2},   {"jf_yelj", &jfYelj},     {"jf_srjflx", &jfSrjflx},
      {"jf_srjfbs", &jfSrjfbs}, {"jf_srjfts", &jfSrjfts}, {"jf_hyrzk", &jfHyrzk}, {"jf_hyr", &jfHyr},
      {"jf_hyr1", &jfHyr1},   {"jf_hyr2", &jfHyr2},     {"jf_hyrmy1", &jfHyrmy1}, {"jf_hyrmy2", &jfHyrmy2},
  };
  for (const auto& [name, target] : columns) {
    const QString column = QString::fromLatin1(name);
    // Unlike readXtcs, a missing column is an error here; the columns already read keep their new
    // values.
    if (!row.has(column)) throw db::DbError("qmx_jfsz has no column " + column);
    *target = row.text(column);
  }
  // Text comparisons, as the bounds are stored.
  if (jfHyr == QLatin1String("1")) {
    // The day has two digits, so day 5 is "05" and lies between "01" and "10". Text order matches
    // number order only while the stored bounds have two digits as well.
    const QString day = today.toString(QStringLiteral("dd"));
    if (day >= jfHyrmy1 && day <= jfHyrmy2) memberDayToday = QStringLiteral("1");
  } else if (jfHyr == QLatin1String("2")) {
    // Whole dates are compared as text, both bounds included, so the bounds must be stored in the
    // format dateText writes.
    const QString date = dates::dateText(today);
    if (date >= jfHyr1 && date <= jfHyr2) memberDayToday = QStringLiteral("1");
  }
}

}  // namespace

// An empty table clears all five values.
void loadSmsParams(db::Database& db) {
  const FirstRow row = readFirstRow(db, QStringLiteral("qmx_smscs"));
  assign(row, {{"sms_sign", &smsSign}, {"sms_user", &smsUser}, {"sms_pwd", &smsPwd},
               {"sms_cznote", &smsCznote}, {"sms_xfnote", &smsXfnote}});
}

// Loads all settings in an order that later steps depend on: the qmx_xtcs values, then their
// rules, then the rights, then the report files. The company and backup tables are read outside
// the tolerated blocks, so a failure there ends the load, with the values assigned so far already
// changed.
void loadSystemParams(db::Database& db, const QDate& today) {
  productTitle = QStringLiteral("Garmora");
  // One consistent view of all settings tables, and no lock against savers.
  db::ScopedTransaction snapshot(db, db::ScopedTransaction::Mode::ReadOnly);

  const FirstRow company = readFirstRow(db, QStringLiteral("qmx_company"));
  assign(company, {{"c_name", &cName}, {"c_tele", &cTele}, {"c_lxr", &cLxr}, {"c_address", &cAddress},
                   {"c_jc", &cJc}});

  // Settings read before a failure keep their new values.
  db::tolerated(db, [&] { readXtcs(db); });
  applyLoaderRules();

  // Rights come after readXtcs because hasRight consults csCgyh, and before chooseReportFiles,
  // which depends on canSeeCost and canSeeSalePrice.
  canSeeCost = hasRight(db, QStringLiteral("qtcz"), 7);
  canChangeDocDate = hasRight(db, QStringLiteral("qtcz"), 8);
  canSeeSalePrice = hasRight(db, QStringLiteral("qtcz"), 9);
  canEditSaleCost = hasRight(db, QStringLiteral("xsgl"), 14);
  chooseReportFiles();

  const FirstRow backup = readFirstRow(db, QStringLiteral("qmx_backup"));
  backSj = backup.integer(QStringLiteral("back_sj"));
  backAuto = trueAsOne(backup.text(QStringLiteral("back_auto")));
  backExit = trueAsOne(backup.text(QStringLiteral("back_exit")));

  // Cleared outside the tolerated block, so that yesterday's "1" does not survive when reading the
  // points fails.
  memberDayToday.clear();
  db::tolerated(db, [&] {
    // If this throws, the SMS settings after it are not read and keep their previous values.
    readPoints(db, today);
    loadSmsParams(db);
  });

  // Stays "0" when the query fails, the table is empty or sending is off. The comparison is
  // strict, so an e_date of today is not due, while an earlier or empty one is.
  mailDue = QStringLiteral("0");
  const auto mail = db.tryQuery(QStringLiteral("select e_send,e_date from qmx_email order by id limit 1"));
  if (mail && !mail->empty() && isTrue(mail->text(0, "e_send")) && mail->text(0, "e_date") < dates::dateText(today))
    mailDue = QStringLiteral("1");
}

// Adds a region by name unless it exists; an empty name is ignored.
void ensureZone(db::Database& db, const QString& name) {
  if (name.isEmpty()) return;
  // The check and the insert under one lock: a region is made once.
  db::ScopedTransaction t(db);
  // Leaves without a commit, as nothing has been written.
  if (db.scalar(QStringLiteral("select count(*) from qmx_zone where z_name=?"), {name}).toLongLong() > 0) return;
  // The serial number is drawn inside the same transaction as the insert. The short code comes
  // from the name, so "a1" is stored with z_jm "A1".
  db.exec(QStringLiteral("insert into qmx_zone (z_sn,z_name,z_jm,z_default) values (?,?,?,0)"),
          {nextSerial(db, QStringLiteral("qmx_zone"), QStringLiteral("z_sn")), name, pinyinCode(name)});
  t.commit();
}

}  // namespace settings
