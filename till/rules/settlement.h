#pragma once
#include <QDateTime>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "posting/audit/dispatch.h"

namespace db {
class Database;
}

// The settlement of the open sale without a window: the amount due, the
// six tenders with their defaults, the change, the rounding and the checks
// of the pay dialog, then the paid sale written whole in one transaction.
// Money is kept in exact millionths.
namespace till {

// The tenders in the order the rounding fills them.
enum Tender { Cash, StoredValue, BankCard, Coupon, WeChat, Alipay };
inline constexpr int kTenderCount = 6;

// Exact money: millionths of a yuan.
using Micros = qint64;
Micros toMicros(double v);
double fromMicros(Micros m);
// A typed amount; empty text is 0, text that is no number is 0 too.
Micros parseMicros(const QString& text);
// Shown with two decimals ("0.00").
QString microsText(Micros m);

// The total text cut (never rounded) to `decimals` ("0", "1", "2", …).
QString amountDueText(const QString& total, const QString& decimals);

inline const QString kLowBalanceQuestion =
    QStringLiteral("该会员卡余额不足，请收取现金，\r\n\r\n或使用联合结账完成结算。\r\n\r\n确认结账吗？");

// The dialog's values.
struct Settlement {
  Micros due = 0;      // D
  Micros balance = 0;  // B, the member's balance as shown
  QString balanceText = QStringLiteral("0");
  Micros limit = 0;  // L, the operator's rounding limit
  Micros rounding = 0;  // r
  std::array<Micros, kTenderCount> tenders{};
  bool storedValueEnabled = true;

  // The defaults of each showing: D from the total, cash D, or stored value
  // up to B.
  static Settlement open(const QString& total, const QString& decimals, const QString& balance,
                         const QString& limit);
  Micros change() const;  // Z
  Micros tendered() const;
  // A stored value typed above B goes back to B.
  void capStoredValue();
  // A rounding typed above L is cut to L; the first tender above 0 takes
  // the rest of D - r.
  void applyRounding();
};

// The confirmation's checks in order: the refusal text, empty when they
// pass (the low-balance question comes after them).
QString checkSettlement(const Settlement& s);
bool asksLowBalance(const Settlement& s, bool memberShown);

// What the payment writes besides the dialog's values.
struct Payment {
  QString number;         // N
  QString warehouseSn;
  QString salespersonSn;  // "-1" or empty: none
  QString memberNo;       // hy_bh shown, empty without member
  QString remark;
  bool lowBalanceAsked = false;  // asked and answered Yes
  Settlement s;
  QDateTime now;
};

struct SmsMessage {
  QString mobile, text;
};

struct Paid {
  QString number;  // the number the sale was paid under
  bool already = false;  // the number was paid before: nothing written
  SmsMessage sms;  // empty mobile: none to send
};

// Writes the paid sale in one IMMEDIATE transaction: the number checked
// again (the operator's rows move to a fresh one when another till took
// it), the till rows, the member's side, the audited sale through the
// store's audit bracket (stock check, spread of what was not received,
// posting, till mark) and the SMS row. Any refusal (UserError) or error
// leaves nothing written and the sale open.
Paid payTillSale(db::Database& db, const Payment& p, const posting::PostingContext& ctx);

class TillSession;

// The pay key's steps before the dialog: the stock report of the open sale
// (told, false), then the cash drawer when so set. The member's balance B
// as the sale screen shows it ("0" when empty).
bool openSettlement(TillSession& session);
QString settlementBalance(const TillSession& session);
// The operator's rounding limit a_zreoje as text ("0" when none).
QString roundingLimit(db::Database& db, const QString& operatorName);
// The payment of the session's open sale with the dialog's values.
Payment paymentFor(const TillSession& session, const Settlement& s, const QString& remark, bool lowBalanceAsked,
                   const QDateTime& now);

// Sends the sale's SMS off the calling thread (the gateway may hang); its
// failure is only logged. waitIdle waits for the messages on their way.
class SmsOutbox {
 public:
  SmsOutbox();
  ~SmsOutbox();
  void send(db::Database& db, const SmsMessage& m);
  // True when every message finished within `ms`.
  bool waitIdle(int ms);

 private:
  struct Impl;
  std::unique_ptr<Impl> d_;
};

}  // namespace till
