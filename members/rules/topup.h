#pragma once
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

#include "core/db/database.h"

// Stored-value top-ups: what a top-up credits, the points it earns, and
// its rows (movement, cash journal, member, SMS) written in one
// transaction. The SMS request itself goes out after the commit.
namespace members {

// A negative top-up may lower the stored value, never below zero.
inline const QString kBelowZero = QStringLiteral("卡内余额不足，储值不能减少到零以下！");
inline const QString kSingleZero = QStringLiteral("储值金额不能为零！");
inline const QString kBatchNotPositive = QStringLiteral("储值金额不能为零或负数！");

// A member's discount method: kind 0 multiplies the deposit, kind 2 looks
// for a bonus rule, kind 1 leaves it alone. A missing method is kind 0 × 1.
struct DiscountMethod {
  QString name;
  int kind = 0;
  double multiplier = 1;
};
DiscountMethod methodOf(db::Database& db, const QString& methodSn);

// What a top-up of `amount` credits, and the bonus rule it matched.
struct Credit {
  double credited = 0;
  double bonusNow = 0;  // paid with the top-up (xf_yhje)
  bool ruleMatched = false;
  int zsfs = 0;
  double myje = 0;
  double zsje = 0;
  QString ruleNote;
  bool monthly() const { return ruleMatched && zsfs != 0; }
};
// Only a positive amount earns a multiplier or a bonus.
Credit creditFor(db::Database& db, const DiscountMethod& m, double amount);

// Whole times `perPoint` goes into the amount, when points are earned on
// top-ups (rule "0"); none for a rate not above 0 or an amount below it.
qlonglong earnedPoints(double amount, const QString& pointsRule, const QString& perPoint);

struct Tenders {
  double cash = 0;
  double card = 0;
  double wechat = 0;
  double alipay = 0;
  double change = 0;
  static Tenders allCash(double amount) { return {amount, 0, 0, 0, 0}; }
};

// What the settings give a top-up; fromSettings() reads the process-wide
// values of the logged-in workstation.
struct TopUpContext {
  QString operatorName;
  QString today;  // yyyy-MM-dd
  QString now;    // yyyy-MM-dd HH:mm:ss
  QString pointsRule = QStringLiteral("1");
  QString perPoint = QStringLiteral("0");
  bool smsOn = false;
  QString smsTemplate;
  QString smsSign;
  static TopUpContext fromSettings();
};

struct SmsToSend {
  QString mobile;
  QString text;
};

struct TopUpResult {
  QString docNo;
  double credited = 0;
  qlonglong points = 0;
  std::optional<SmsToSend> sms;
};

// One top-up of one member: checks, numbers and writes in one IMMEDIATE
// transaction. `smsDocNo` empty takes a new SM number for its SMS row.
TopUpResult topUp(db::Database& db, const QString& memberSn, double amount, const Tenders& paid,
                  const QString& note, const TopUpContext& ctx, const QString& smsDocNo = {});

// The batch: one SM number for all, each member in a transaction of its
// own, in the order given; all cash.
std::vector<TopUpResult> topUpBatch(db::Database& db, const QStringList& memberSns, double amount,
                                    const QString& note, const TopUpContext& ctx);

// The top-up SMS text: the placeholders replaced ignoring case, unknown
// ones kept, the signature appended in 【】.
struct SmsFields {
  QString name, cardNo, birthday;
  double amount = 0;
  qlonglong points = 0;
  double storedValue = 0;
  double totalPoints = 0;
};
QString topUpSmsText(const QString& templ, const SmsFields& f, const QString& sign);
// Each placeholder replaced wherever it occurs, ignoring case, then the
// signature in 【】.
QString signedSmsText(QString text, const std::vector<std::pair<QString, QString>>& fields, const QString& sign);

}  // namespace members
