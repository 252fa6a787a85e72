/*
 * Builds the member, birthday, sale and movement searches and carries out the actions on listed
 * members: clearing, deleting, switching status and exporting mobile numbers. The searches return
 * SQL with its values and run nothing themselves. Values are bound by position, so each added
 * condition must append its values at the same moment. The clearing actions share one routine,
 * which updates and logs in a single transaction.
 */
#include "members/rules/memberlist.h"

#include <QFile>
#include <QRegularExpression>

#include "core/db/dialect.h"
#include "core/services/oplog.h"
#include "core/state/builtin.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace members {

namespace {

// The text ends in a where clause, so later filters can simply append " and ...". Its one
// placeholder comes first and takes the built-in member's code, which keeps that member off the
// list. The inner joins leave out a member whose level or method code has no row.
const QString kListSelect = QStringLiteral(
    "select a.*, case when a.hy_status=0 then '不可用' else '可用' end as status, "
    "case when a.hy_qx=0 then '无期限' else '有期限' end as qx, "
    "case when a.hy_sj=0 then '否' else '是' end as jfsj, b.hl_zk, b.hl_name, c.hh_name "
    "from qmx_hyxx a join qmx_hyfl b on b.hl_sn=a.hl_sn join qmx_hyyh c on c.hh_sn=a.hh_sn where a.hy_sn<>?");

QString comparison(const NumberCriterion& c) {
  // The operator comes from the dialog's list, never from typed text.
  if (c.op == QLatin1String(">")) return QStringLiteral(">");
  if (c.op == QLatin1String("<")) return QStringLiteral("<");
  // An empty or unknown operator is read as equality, so one of three fixed signs goes into the
  // SQL.
  return QStringLiteral("=");
}

// Adds one bracketed group joined by "or", with the key bound once per column: two columns give
// two placeholders and two values. An empty key adds nothing, as a pattern matching everything
// would still drop rows whose columns are all null.
void addContains(QString& sql, db::Params& p, const QStringList& columns, const QString& key) {
  if (key.isEmpty()) return;
  QStringList parts;
  for (const QString& c : columns) {
    parts << c + QStringLiteral(" like ? escape '!'");
    p << db::sql::likeContaining(key);
  }
  sql += QStringLiteral(" and (") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
}

}  // namespace

db::Statement memberSearch(const MemberSearch& s) {
  QString sql = kListSelect;
  db::Params p{kBuiltInCode};
  // Both an empty code and "-1" stand for no level filter.
  if (!s.levelSn.isEmpty() && s.levelSn != QLatin1String("-1")) {
    sql += QStringLiteral(" and a.hl_sn=?");
    p << s.levelSn;
  }
  if (s.status == StatusFilter::Enabled) sql += QStringLiteral(" and a.hy_status<>0");
  if (s.status == StatusFilter::Disabled) sql += QStringLiteral(" and a.hy_status=0");
  addContains(sql, p, {"a.hy_bh", "a.hy_jm", "a.hy_name", "a.hy_tele", "a.hy_mobile"}, s.key.trimmed());
  if (s.advanced) {
    const AdvancedSearch& a = *s.advanced;
    if (a.methodSn) {
      sql += QStringLiteral(" and a.hh_sn=?");
      p << *a.methodSn;
    }
    const std::pair<const std::optional<NumberCriterion>*, const char*> numbers[] = {
        {&a.points, "a.hy_jf"}, {&a.spent, "a.hy_zje"}, {&a.stored, "a.hy_zhje"}};
    // Null amounts count as 0, so "points < 10" also finds members without a stored value. A
    // points criterion with ">" becomes "coalesce(a.hy_jf,0)>?".
    for (const auto& [c, column] : numbers)
      if (*c) {
        sql += QStringLiteral(" and coalesce(%1,0)%2?").arg(QLatin1String(column), comparison(**c));
        p << (*c)->value;
      }
    const std::pair<const std::optional<DateRange>*, const char*> ranges[] = {
        {&a.birthday, "a.hy_sr"}, {&a.joined, "a.hy_jrrq"}, {&a.expires, "a.hy_dqrq"}};
    // Both ends belong to the range. A null date matches no range, so members without expiry never
    // appear in a search by expiry date.
    for (const auto& [r, column] : ranges)
      if (*r) {
        sql += QStringLiteral(" and %1>=? and %1<=?").arg(QLatin1String(column));
        p << (*r)->from << (*r)->to;
      }
    if (a.idNumber) addContains(sql, p, {"a.hy_zjhm"}, a.idNumber->trimmed());
    if (a.address) addContains(sql, p, {"a.hy_address"}, a.address->trimmed());
  }
  sql += QStringLiteral(" order by a.id desc");
  return {sql, p};
}

// Finds birthdays from today to the given number of days ahead, whatever the birth year; 0 or a
// negative number means 10 days.
db::Statement birthdaySearch(const QDate& today, int days) {
  if (days <= 0) days = 10;
  const QString from = today.toString(QStringLiteral("MM-dd"));
  const QString to = today.addDays(days).toString(QStringLiteral("MM-dd"));
  // Month and day are the text after the year of "yyyy-MM-dd".
  const QString md = QStringLiteral("substr(hy_sr,6,5)");
  // Zero-padded month and day sort as text in calendar order, except across New Year. From 12-28,
  // 10 days lead to 01-07, which is smaller than the start; the window is then "from 12-28 on, or
  // up to 01-07", since no text could meet both limits.
  const QString window = to >= from ? md + QStringLiteral(">=? and ") + md + QStringLiteral("<=?")
                                    : QStringLiteral("(") + md + QStringLiteral(">=? or ") + md + QStringLiteral("<=?)");
  return {QStringLiteral("select * from qmx_hyxx where hy_sr is not null and length(hy_sr)>=10 and ") + window +
              QStringLiteral(" and hy_sn<>? order by id"),
          {from, to, kBuiltInCode}};
}

db::Statement consumptionSearch(const QString& from, const QString& to, const QString& key) {
  QString sql = QStringLiteral(
      "select p.*, h.hy_bh, h.hy_name from qmx_posxsd p join qmx_hyxx h on h.hy_sn=p.hy_sn "
      "where p.pos_xsrq>=? and p.pos_xsrq<=?");
  // The end date is carried to its last second so that sales of the final day are included.
  db::Params params{from, to + QStringLiteral(" 23:59:59")};
  addContains(sql, params, {"h.hy_bh", "h.hy_name", "h.hy_jm"}, key.trimmed());
  return {sql + QStringLiteral(" order by p.gl_djh desc"), params};
}

db::Statement movementSearch(const QString& from, const QString& to, const QString& key) {
  // The column sjje adds xf_je and xf_yhje with null as 0, so 100 and 20 show as 120. Rows whose
  // xf_zt is 计次卡续费 show 0 whatever they hold.
  QString sql = QStringLiteral(
      "select x.*, h.hy_bh, h.hy_name, h.hy_jm, "
      "case when x.xf_zt='计次卡续费' then 0 else coalesce(x.xf_je,0)+coalesce(x.xf_yhje,0) end as sjje "
      "from qmx_hyxf x join qmx_hyxx h on h.hy_sn=x.hy_sn where x.xf_rq>=? and x.xf_rq<=?");
  db::Params params{from, to + QStringLiteral(" 23:59:59")};
  addContains(sql, params, {"h.hy_bh", "h.hy_jm", "h.hy_name"}, key.trimmed());
  return {sql + QStringLiteral(" order by x.id desc"), params};
}

namespace {

// The update text must have exactly one placeholder, the member's code. One transaction covers the
// list and its log entry, so a failure part way commits none of it. The log gives the number of
// codes passed in, not of rows changed.
void clearListed(db::Database& db, const QStringList& memberSns, const QString& update, const QString& sentence,
                 const ClearLog& log, const QString& operatorName) {
  db::ScopedTransaction t(db);
  for (const QString& sn : memberSns) db.exec(update, {sn});
  // The four texts go in through one arg call, which fills them in together; chained calls could
  // take a "%1" typed in the search key for a place to fill.
  writeLogAs(db, operatorName,
             QStringLiteral("清除当前%1个会员的%2。会员状态：%3，会员等级：%4，会员信息：%5")
                 .arg(memberSns.size())
                 .arg(sentence, log.status, log.level, log.key));
  t.commit();
}

}  // namespace

void clearPoints(db::Database& db, const QStringList& memberSns, const ClearLog& log, const QString& operatorName) {
  // The level goes back to '100001' along with the points, for members without auto-upgrade too,
  // as hy_sj is not asked.
  clearListed(db, memberSns, QStringLiteral("update qmx_hyxx set hy_zjf=0, hy_jf=0, hl_sn='100001' where hy_sn=?"),
              QStringLiteral("积分"), log, operatorName);
}

void clearConsumption(db::Database& db, const QStringList& memberSns, const ClearLog& log, const QString& operatorName) {
  clearListed(db, memberSns, QStringLiteral("update qmx_hyxx set hy_zje=0, hy_ye=0 where hy_sn=?"),
              QStringLiteral("消费金额"), log, operatorName);
}

// Refuses a member with a stored value other than 0, or with a row in any of the four business
// tables. The code is bound four times, once for each count.
void checkMemberDeletable(db::Database& db, const QString& memberSn) {
  const QVariant stored = db.scalar(QStringLiteral("select hy_zhje from qmx_hyxx where hy_sn=?"), {memberSn});
  const QString any = QStringLiteral(
      "select (select count(*) from qmx_lsxsd where hy_sn=?) + (select count(*) from qmx_posxsd where hy_sn=?) + "
      "(select count(*) from qmx_hyxf where hy_sn=?) + (select count(*) from qmx_dhd where hy_sn=?)");
  if (stored.toDouble() != 0 || db.scalar(any, {memberSn, memberSn, memberSn, memberSn}).toInt() > 0)
    throw UserError(kMemberHasBusiness);
}

// The check is repeated inside the transaction, whatever the caller tested before asking the user.
void deleteMember(db::Database& db, const QString& memberSn, const QString& introducerPoints) {
  db::ScopedTransaction t(db);
  checkMemberDeletable(db, memberSn);
  const QString introducer =
      db::valueText(db.scalar(QStringLiteral("select hy_fsn from qmx_hyxx where hy_sn=?"), {memberSn})).trimmed();
  // Text that is empty or no number becomes 0 and leaves the introducer alone. With 20 given, an
  // introducer at 300 points drops to 280, in the total as well as the balance.
  const double points = introducerPoints.trimmed().toDouble();
  if (!introducer.isEmpty() && points != 0)
    db.exec(QStringLiteral("update qmx_hyxx set hy_zjf=coalesce(hy_zjf,0)-?, hy_jf=coalesce(hy_jf,0)-? where hy_sn=?"),
            {points, points, introducer});
  db.exec(QStringLiteral("delete from qmx_hyxf where hy_sn=?"), {memberSn});
  db.exec(QStringLiteral("delete from qmx_hyxx where hy_sn=?"), {memberSn});
  t.commit();
  // Member codes are the system's own digits; nothing else names a file here.
  static const QRegularExpression plain(QStringLiteral("^[0-9A-Za-z]+$"));
  // The picture goes only after the commit, as a removed file cannot be rolled back. The pattern
  // keeps path separators and dots out of the file name.
  if (plain.match(memberSn).hasMatch()) QFile::remove(paths::inProgram(QStringLiteral("picture/HY") + memberSn + QStringLiteral(".jpg")));
}

// Any status other than 1, null included, becomes 1.
void toggleMemberStatus(db::Database& db, const QString& memberSn) {
  db.exec(QStringLiteral("update qmx_hyxx set hy_status=case when hy_status=1 then 0 else 1 end where hy_sn=?"),
          {memberSn});
}

// Gives one line per member, card number, name and mobile parted by spaces and ended by CR LF;
// with nobody in the group the text is empty. Members without a mobile number are left out of
// every group.
QString mobileExportText(db::Database& db, MobileGroup group, qlonglong points, const QDate& today) {
  QString sql = QStringLiteral("select hy_bh, hy_name, hy_mobile from qmx_hyxx where hy_mobile is not null and hy_mobile<>''");
  db::Params p;
  switch (group) {
    case MobileGroup::PointsAtLeast:
      sql += QStringLiteral(" and coalesce(hy_jf,0)>=?");
      p << double(points);
      break;
    case MobileGroup::NoPoints:
      // Null and negative balances belong to this group as well as 0.
      sql += QStringLiteral(" and coalesce(hy_jf,0)<=0");
      break;
    case MobileGroup::BirthdayToday:
      sql += QStringLiteral(" and hy_sr like ? escape '!'");
      // The pattern has a wildcard only in front, so the stored birthday has to end in today's
      // month and day.
      p << "%" + db::sql::likeLiteral(today.toString(QStringLiteral("MM-dd")));
      break;
    case MobileGroup::All:
      break;
  }
  const db::ResultSet r = db.query(sql + QStringLiteral(" order by id"), p);
  QString out;
  for (int i = 0; i < r.size(); ++i)
    out += r.text(i, "hy_bh") + ' ' + r.text(i, "hy_name") + ' ' + r.text(i, "hy_mobile") + QStringLiteral("\r\n");
  return out;
}

}  // namespace members
