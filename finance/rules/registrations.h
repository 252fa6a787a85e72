#pragma once
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "posting/audit/dispatch.h"

// Receivable and payable registrations (YS, YF) and receipts and payments
// (SK, FK): one-line money documents against one partner in qmx_ysyfk_dj,
// saved pending through the document store and posted into the partner
// ledger by the store's audit bracket. The four screens are one screen
// given one of these sides.
namespace finance {

struct MoneyKind {
  QString prefix{};        // YS, YF, SK, FK
  QString kindText{};      // k_djtxt
  QString method{};        // k_fkfs of a registration ("应收款"); empty: the account
  QString screenTitle{};   // "应收款登记"
  QString addTitle{};      // "增加应收款"
  QString modiTitle{};     // "修改应收款"
  QString amountLabel{};   // "应收金额："
  QString balanceLabel{};  // "应收金额："
  QString accountLabel{};  // "收款账户："
  QString zeroAmount{};    // "应收款不能为0！"
  QString noPartner{};     // "请选择客户！"
  QString noAccount{};     // "请选择收款账户！"
  QString auditQuestion{};
  QString deleteQuestion{};
  QString addLog{};  // before partner name
  QString modiLog{};
  int openRight;  // wlzk position
  QString partnerCaption{};  // "客户名称"
  QString amountCaption{};   // "应收金额"
  QString listTitle{};       // "应收款登记表"
  QString voucherTemplate{};  // report/… of one registration
  QString listTemplate{};     // report/… of the list; empty: the built-in list report
  QString listDataset{};
  // What the registry says of the kind: its side, whether it is a receipt
  // or payment (an account and a write-off), the amount column, the cancel
  // question and the wlzk position of the audit (which cancels it too).
  bool customer() const;
  bool cash() const;
  QString amountColumn() const;
  QString cancelQuestion() const;
  int auditRight() const;
  int flag() const { return cash() ? -1 : 1; }
  QString partnerTable() const { return customer() ? QStringLiteral("qmx_khxx") : QStringLiteral("qmx_ghsxx"); }
  QString partnerPrefix() const { return customer() ? QStringLiteral("kh") : QStringLiteral("ghs"); }
  QString ledgerKind() const { return partnerPrefix(); }
};

// The kind of that prefix; throws std::invalid_argument for any other.
const MoneyKind& moneyKind(const QString& prefix);

struct RegistrationInput {
  QString partnerSn{};  // empty: no partner picked
  QString date{};       // "yyyy-MM-dd"
  double amount = 0;
  double writeOff = 0;  // k_mlje of a receipt or payment
  QString handlerSn{};
  QString account{};  // receipts and payments
  QString note{};
  // A receipt or payment against one document: that document (gl_djh2),
  // its own kind text and the words put before the typed note.
  QString relatedNo{};
  QString kindText{};
  QString notePrefix{};
};

// The checks of add and modify, in their order.
void checkRegistration(const MoneyKind& k, const RegistrationInput& in);
// The number a registration of the date would get now (a preview).
QString previewNumber(db::Database& db, const MoneyKind& k, const QString& date);
// Saves the pending registration under a number taken in the write, with
// its log line; returns the number.
QString addRegistration(db::Database& db, const MoneyKind& k, const RegistrationInput& in, const QString& operatorName,
                        const QString& partnerName);
// Rewrites the pending registration of that id (its number, partner and
// document stay); refused once it is audited.
void modifyRegistration(db::Database& db, const MoneyKind& k, qint64 id, const RegistrationInput& in,
                        const QString& operatorName, const QString& partnerName);
// Deletes the pending registration of that id.
void deleteRegistration(db::Database& db, const MoneyKind& k, qint64 id);

// Audits the pending registration through the store's bracket; false when
// it was audited already (elsewhere meanwhile).
bool auditRegistration(db::Database& db, const MoneyKind& k, const QString& docNo, const posting::PostingContext& ctx);
// After a save with "save also audits" set: audited only when the
// operator holds the audit right too; false when it stays pending.
bool auditAfterSave(db::Database& db, const MoneyKind& k, const QString& docNo, const posting::PostingContext& ctx,
                    bool saveAlsoAudits, bool holdsAuditRight);
// Back to pending with every posted row gone; false when it was no longer
// audited.
bool cancelRegistration(db::Database& db, const MoneyKind& k, const QString& docNo,
                        const posting::PostingContext& ctx);

// "审核全部": every pending number of the list audited once, in order.
struct AuditAllResult {
  int listed = 0;
  int audited = 0;
};
AuditAllResult auditAll(db::Database& db, const MoneyKind& k, const QStringList& listedNumbers,
                        const QStringList& pendingNumbers, const posting::PostingContext& ctx);
QString auditAllQuestion();
QString auditAllReport(const AuditAllResult& r);

// The list of a screen: the registrations of the kind with their staff and
// partner names (partner_name), newest first.
struct RegistrationFilter {
  QString from{};  // "yyyy-MM-dd"
  QString to{};
  bool partnerNamed = false;  // the name field holds text
  QString partnerSn{};          // the partner picked last (empty: none)
  QString key{};                // number or note, as typed
  QString boundOperatorSn{};    // non-empty: lists bound to the operator's warehouses
};
db::Statement registrationList(const db::Database& db, const MoneyKind& k, const RegistrationFilter& f);

// The voucher's balance: the partner's balance, a pending registration's
// own amount added (YS, YF).
QString voucherBalance(db::Database& db, const MoneyKind& k, const QString& docNo, const QString& totalDecimals);

}  // namespace finance
