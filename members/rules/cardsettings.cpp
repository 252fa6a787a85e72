/*
 * Checks and stores the card settings: discount methods, top-up bonus rules, deletion of levels,
 * points settings and special points of goods. Methods and rules are turned into complete rows,
 * including a readable note built from the same numbers, so note and values change together. Tests
 * for duplicates and for use by members run in the same transaction as the write they protect.
 * Refusals are thrown as UserError before the commit.
 */
#include "members/rules/cardsettings.h"

#include <QDate>

#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/text.h"
#include "core/state/builtin.h"
#include "platform/base/numberformat.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"

namespace members {

namespace {

// The second trim removes blanks that sanitizing may leave at the ends. Checks, comparisons and
// storage must all use this form, or two names that are stored alike could pass as different.
QString normalisedName(const QString& name) { return sanitizeTextKeepStar(name.trimmed()).trimmed(); }

void checkMethod(const MethodInput& in) {
  if (normalisedName(in.name).isEmpty()) throw UserError(kMethodNameMissing);
  // Written as a negated comparison so that NaN is refused too. Kind 2 needs no numbers here,
  // since its amounts live in the bonus rules.
  if (in.kind == 0 && !(in.multiplier > 0)) throw UserError(kMultiplierNotPositive);
  if (in.kind == 1 && (!(in.spend > 0) || !(in.cashBack > 0))) throw UserError(kSpendNotPositive);
}

// Fields that do not belong to the kind get neutral values: multiplier 1, amounts 0. Kind 1 with
// spend 100 and cash back 5 is stored as 1, 100, 5, whatever multiplier was typed.
db::Row methodRow(const MethodInput& in) {
  const bool deposit = in.kind == 0;
  const bool spend = in.kind == 1;
  return {{"hh_name", normalisedName(in.name)},
          {"hh_yh1", deposit ? in.multiplier : 1.0},
          {"hh_yh2", spend ? in.spend : 0.0},
          {"hh_yh3", spend ? in.cashBack : 0.0},
          {"hh_note", methodNote(in)}};
}

}  // namespace

// Kind 0 and any unlisted number fall to the deposit name.
QString methodKindName(int kind) {
  switch (kind) {
    case 1:
      return QStringLiteral("消费金额转现金");
    case 2:
      return QStringLiteral("充值赠送");
    default:
      return QStringLiteral("存款优惠");
  }
}

// The result is stored in hh_note, so new wording reaches an existing method only when it is saved
// again.
QString methodNote(const MethodInput& in) {
  switch (in.kind) {
    case 1:
      return QStringLiteral("累计消费 ") + num::plainNumber(in.spend) + QStringLiteral(" 元，转换现金 ") +
             num::plainNumber(in.cashBack) + QStringLiteral(" 元");
    case 2:
      return QStringLiteral("充值赠送金额");
    default:
      return QStringLiteral("实际款=所付存款*") + num::plainNumber(in.multiplier);
  }
}

// exceptSn leaves one method out of the count.
bool bonusMethodExists(db::Database& db, const QString& exceptSn) {
  return db.scalar(QStringLiteral("select count(*) from qmx_hyyh where hh_zl=2 and hh_sn<>?"), {exceptSn}).toInt() > 0;
}

QString addMethod(db::Database& db, const MethodInput& in) {
  checkMethod(in);
  db::ScopedTransaction t(db);
  // Only one method of kind 2 may exist. The test sits inside the transaction, so the count still
  // holds when the row is inserted.
  if (in.kind == 2 && bonusMethodExists(db)) throw UserError(kBonusMethodOnce);
  const QString sn = nextSerial(db, QStringLiteral("qmx_hyyh"), QStringLiteral("hh_sn"));
  // Looks for the new serial as well as the name, so a serial already in the table is refused
  // instead of stored twice.
  if (db.scalar(QStringLiteral("select count(*) from qmx_hyyh where hh_name=? or hh_sn=?"), {normalisedName(in.name), sn})
          .toInt() > 0)
    throw UserError(kMethodTaken);
  db::Row row = methodRow(in);
  row.insert(row.begin(), {"hh_sn", sn});
  // Kind and kind name are added only for a new method; methodRow omits them, which is why a
  // modification leaves them untouched.
  row.push_back({"hh_zl", in.kind});
  row.push_back({"hh_zlname", methodKindName(in.kind)});
  db::insertRow(db, QStringLiteral("qmx_hyyh"), row);
  t.commit();
  return sn;
}

void modifyMethod(db::Database& db, const QString& methodSn, const MethodInput& typed) {
  if (methodSn == kBuiltInCode) throw UserError(kMethodBuiltInModify);
  db::ScopedTransaction t(db);
  MethodInput in = typed;
  // The stored kind replaces the typed one before checkMethod runs, because it decides which
  // numbers are required. For a stored kind 1, spend and cash back must be positive even if the
  // caller passed kind 0.
  in.kind = db.scalar(QStringLiteral("select hh_zl from qmx_hyyh where hh_sn=?"), {methodSn}).toInt();
  checkMethod(in);
  // The method itself is left out, so saving it under an unchanged name passes.
  if (db.scalar(QStringLiteral("select count(*) from qmx_hyyh where hh_name=? and hh_sn<>?"),
                {normalisedName(in.name), methodSn})
          .toInt() > 0)
    throw UserError(kMethodNameTaken);
  db::updateRow(db, QStringLiteral("qmx_hyyh"), methodRow(in), QStringLiteral("hh_sn"), methodSn);
  t.commit();
}

// Refuses the built-in method and any method that a member still refers to. It only reads, so it
// can also be called before asking the user.
void checkMethodDeletable(db::Database& db, const QString& methodSn) {
  if (methodSn == kBuiltInCode) throw UserError(kMethodBuiltInDelete);
  if (db.scalar(QStringLiteral("select count(*) from qmx_hyxx where hh_sn=?"), {methodSn}).toInt() > 0)
    throw UserError(kMethodInUse);
}

void deleteMethod(db::Database& db, const QString& methodSn) {
  db::ScopedTransaction t(db);
  // Repeated inside the transaction, so a member given this method since an earlier check still
  // blocks the deletion.
  checkMethodDeletable(db, methodSn);
  db.exec(QStringLiteral("delete from qmx_hyyh where hh_sn=?"), {methodSn});
  t.commit();
}

QString ruleModeText(int mode) {
  switch (mode) {
    case 1:
      return QStringLiteral("充值后按月赠送");
    case 2:
      return QStringLiteral("充值后按月消费赠送(当月不消费即作废)");
    default:
      return QStringLiteral("充值后立即全额赠送");
  }
}

// A top-up of 500 with bonus 120 and monthly 10 gives "充值500元赠送120元" in mode 0. Mode 1 appends
// "，按月赠送，每月10日自动到账：10元"; there the 10 before 日 is fixed text and the last 10 is the monthly
// amount.
QString ruleNote(const RuleInput& in) {
  QString note = QStringLiteral("充值") + num::plainNumber(in.topUp) + QStringLiteral("元赠送") +
                 num::plainNumber(in.bonus) + QStringLiteral("元");
  if (in.mode == 1)
    note += QStringLiteral("，按月赠送，每月10日自动到账：") + num::plainNumber(in.monthly) + QStringLiteral("元");
  if (in.mode == 2)
    note += QStringLiteral("，按月赠送，每月消费时到账：") + num::plainNumber(in.monthly) +
            QStringLiteral("元，当月不消费即作废");
  return note;
}

namespace {

RuleInput checkedRule(const RuleInput& typed) {
  // Tested before rounding, so -0.001 is refused instead of turning into 0.
  if (typed.topUp < 0 || typed.bonus < 0) throw UserError(kRuleNegative);
  RuleInput in = typed;
  in.topUp = roundTo(in.topUp, 2);
  in.bonus = roundTo(in.bonus, 2);
  // An immediate bonus has no monthly part, so a value left in the hidden field is dropped.
  in.monthly = in.mode == 0 ? 0 : roundTo(in.monthly, 2);
  return in;
}

db::Row ruleRow(const RuleInput& in) {
  return {{"hs_czje", in.topUp}, {"hs_zsje", in.bonus},          {"hs_note", ruleNote(in)},
          {"hs_myje", in.monthly}, {"hs_zsfs", in.mode}, {"hs_txt", ruleModeText(in.mode)}};
}

// Top-up amounts are unique among the rules. They are floating-point numbers rounded to cents, so
// they count as equal within half a cent: 100 and 100.0000001 clash, 100 and 100.01 do not.
bool ruleAmountTaken(db::Database& db, double amount, const QString& exceptSn) {
  return db.scalar(QStringLiteral("select count(*) from qmx_hyczzs where abs(hs_czje-?)<0.005 and hs_sn<>?"),
                   {amount, exceptSn})
             .toInt() > 0;
}

}  // namespace

QString addRule(db::Database& db, const RuleInput& typed) {
  // The rounded amount is used for both the duplicate test and the row, so 99.999 is tested and
  // stored as 100.
  const RuleInput in = checkedRule(typed);
  db::ScopedTransaction t(db);
  if (ruleAmountTaken(db, in.topUp, {})) throw UserError(kRuleAmountTaken);
  const QString sn = nextSerial(db, QStringLiteral("qmx_hyczzs"), QStringLiteral("hs_sn"));
  db::Row row = ruleRow(in);
  row.insert(row.begin(), {"hs_sn", sn});
  db::insertRow(db, QStringLiteral("qmx_hyczzs"), row);
  t.commit();
  return sn;
}

void modifyRule(db::Database& db, const QString& ruleSn, const RuleInput& typed) {
  const RuleInput in = checkedRule(typed);
  db::ScopedTransaction t(db);
  // Passing the rule's own serial lets it keep its amount.
  if (ruleAmountTaken(db, in.topUp, ruleSn)) throw UserError(kRuleAmountRepeated);
  db::updateRow(db, QStringLiteral("qmx_hyczzs"), ruleRow(in), QStringLiteral("hs_sn"), ruleSn);
  t.commit();
}

void deleteRule(db::Database& db, const QString& ruleSn) {
  db.exec(QStringLiteral("delete from qmx_hyczzs where hs_sn=?"), {ruleSn});
}

// Same rule as for methods: built-in levels stay, and so does a level that a member still holds.
void checkLevelDeletable(db::Database& db, const QString& levelSn) {
  if (levelSn == kBuiltInCode) throw UserError(kLevelBuiltInDelete);
  if (db.scalar(QStringLiteral("select count(*) from qmx_hyxx where hl_sn=?"), {levelSn}).toInt() > 0)
    throw UserError(kLevelInUse);
}

void deleteLevel(db::Database& db, const QString& levelSn) {
  db::ScopedTransaction t(db);
  checkLevelDeletable(db, levelSn);
  db.exec(QStringLiteral("delete from qmx_hyfl where hl_sn=?"), {levelSn});
  t.commit();
}

namespace {
// Keeps a text only if it is a real calendar date in this form; "2023-02-30" becomes an empty
// text.
QString validDate(const QString& text) {
  return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid() ? text : QString();
}
}  // namespace

PointsSettings loadPointsSettings(db::Database& db) {
  PointsSettings s;
  const db::ResultSet r = db.query(QStringLiteral("select * from qmx_jfsz order by id limit 1"));
  // Before the first save there is no row, and the defaults of PointsSettings apply.
  if (r.empty()) return s;
  s.pointsRule = r.value(0, "jf_jfgz").toInt();
  s.perPoint = r.number(0, "jf_mfje");
  s.multipleFrom = validDate(r.text(0, "jf_dbrq1"));
  s.multipleTo = validDate(r.text(0, "jf_dbrq2"));
  s.multiple = r.value(0, "jf_dbjf").toInt();
  s.birthdayKind = r.value(0, "jf_srjflx").toInt();
  s.birthdayDays = r.value(0, "jf_srjfts").toInt();
  s.birthdayMultiple = r.value(0, "jf_srjfbs").toInt();
  s.carryRest = r.value(0, "jf_yelj").toInt() != 0;
  s.memberDay = r.value(0, "jf_hyr").toInt();
  s.monthlyFrom = r.text(0, "jf_hyrmy1");
  s.monthlyTo = r.text(0, "jf_hyrmy2");
  s.onceFrom = validDate(r.text(0, "jf_hyr1"));
  s.onceTo = validDate(r.text(0, "jf_hyr2"));
  s.dayDiscount = r.number(0, "jf_hyrzk");
  return s;
}

void savePointsSettings(db::Database& db, const PointsSettings& in) {
  // The discount is a factor from 0 to 1 and is checked even when no member day is chosen.
  if (in.dayDiscount < 0 || in.dayDiscount > 1) throw UserError(kDayDiscountRange);
  // These are text comparisons. Dates as yyyy-MM-dd sort in calendar order, but day numbers need
  // equal width: "05" sorts before "10", "5" does not.
  if (in.memberDay == 1 && in.monthlyFrom > in.monthlyTo) throw UserError(kMonthlyDayOrder);
  if (in.memberDay == 2 && in.onceFrom > in.onceTo) throw UserError(kSingleDayOrder);
  const bool multiple = in.multiple != 0;
  // A member day without a real discount is no member day.
  const bool day = in.memberDay != 0 && in.dayDiscount > 0 && in.dayDiscount < 1;
  // Settings that are switched off are emptied, not kept. Member day 1 with discount 0.9 keeps the
  // monthly range and clears the single dates; with discount 1 the member day is stored as 0 and
  // both ranges are cleared.
  const db::Row row = {{"jf_yelj", in.carryRest ? 1 : 0},
                       {"jf_jfgz", in.pointsRule},
                       {"jf_mfje", in.perPoint},
                       {"jf_dbjf", in.multiple},
                       {"jf_dbrq1", multiple ? in.multipleFrom : QString()},
                       {"jf_dbrq2", multiple ? in.multipleTo : QString()},
                       {"jf_srjflx", in.birthdayKind},
                       {"jf_srjfbs", in.birthdayMultiple},
                       {"jf_srjfts", in.birthdayDays},
                       {"jf_hyr", day ? in.memberDay : 0},
                       {"jf_hyrzk", day ? in.dayDiscount : 0.0},
                       {"jf_hyrmy1", day && in.memberDay == 1 ? in.monthlyFrom : QString()},
                       {"jf_hyrmy2", day && in.memberDay == 1 ? in.monthlyTo : QString()},
                       {"jf_hyr1", day && in.memberDay == 2 ? in.onceFrom : QString()},
                       {"jf_hyr2", day && in.memberDay == 2 ? in.onceTo : QString()}};
  db::ScopedTransaction t(db);
  // The settings live in a single row, picked by the same order as in loadPointsSettings; the
  // first save inserts it and later ones update it.
  const QVariant id = db.scalar(QStringLiteral("select id from qmx_jfsz order by id limit 1"));
  if (id.isNull()) {
    db::insertRow(db, QStringLiteral("qmx_jfsz"), row);
  } else {
    db::updateRow(db, QStringLiteral("qmx_jfsz"), row, QStringLiteral("id"), id);
  }
  t.commit();
}

void setSpecialPoints(db::Database& db, const QString& goodsSn, qlonglong points, bool wholeClass) {
  if (points < 0) throw UserError(kPointsNegative);
  db::ScopedTransaction t(db);
  if (wholeClass) {
    // The class is taken from the given item, so the change reaches all goods that share its
    // gc_sn, the item included.
    db.exec(QStringLiteral("update qmx_goods set g_tsjf=?, g_tssp=1 where gc_sn=(select gc_sn from qmx_goods where g_sn=?)"),
            {double(points), goodsSn});
  } else {
    // g_tssp is set even for 0 points, which keeps such an item apart from one reset by
    // clearSpecialPoints.
    db.exec(QStringLiteral("update qmx_goods set g_tsjf=?, g_tssp=1 where g_sn=?"), {double(points), goodsSn});
  }
  t.commit();
}

// Resets this one item; others marked through their class keep their points.
void clearSpecialPoints(db::Database& db, const QString& goodsSn) {
  db.exec(QStringLiteral("update qmx_goods set g_tsjf=0, g_tssp=0 where g_sn=?"), {goodsSn});
}

}  // namespace members
