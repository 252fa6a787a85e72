#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "posting/audit/dispatch.h"

// What customers owe and what the shop owes suppliers, read from the
// partner ledger qmx_ysyfk for a period, and the settlement of what is
// still open on one sales or purchase document. The customer and supplier
// screens are one screen given one of these sides.
namespace finance {

struct LedgerSide {
  bool customer = true;
  QString kind{};           // k_type: "kh", "ghs"
  QString partnerTable{};   // qmx_khxx, qmx_ghsxx
  QString partnerPrefix{};  // kh, ghs
  QString title{};          // "应收款管理"
  QString recalcTitle{};    // "重新计算应收款"
  QString openingText{};    // "期初应收"
  QString zeroText{};       // "期末应收为零的客户不显示"
  QString allText{};        // "所有客户"
  QString explanation{};    // "说明：期末应收为负数表示…"
  QString partnerCaption{};  // "客户"
  QStringList goodsPrefixes{};  // the document kinds with goods lines
  QString layoutKey{};
  QString detailTemplate{}, detailDataset{}, summaryTemplate{}, summaryDataset{};
  int openRight = 3;  // wlzk
  // The settlement against one document.
  QString moneyPrefix{};   // SK, FK
  QString settleButton{};  // "销售收款"
  QString settlePopup{};   // "单据收款(&Z)"
  QString detailOnly{};    // "收款只能在“明细表”进行！"
  QString wrongKind{};     // "只能对销售单或退货单进行收款！"
  QString notOwing{};      // "该单据不欠款，不需要收款！"
  QString zeroAmount{};    // "收款不能为0！"
  QString changedMeanwhile{};
  QString settleTitle{}, dateLabel{}, amountLabel{}, dueLabel{}, paidLabel{}, backLabel{}, accountLabel{};
  QString clearBox{}, remark{};
  QString kindText{};  // k_djtxt of the registration: "单据收款"
  QString verb{};      // "收款", "付款"
  QString settingKey{};  // the setting that enables the settlement
  // Tax columns of the goods lines also need the cost right (suppliers).
  bool taxNeedsCost = false;
  // The document kinds the settlement takes, in their order (XS XT, CJ CT).
  QStringList settlePrefixes() const { return goodsPrefixes; }
};

const LedgerSide& ledgerSide(bool customer);

struct LedgerFilter {
  QString from{};  // "yyyy-MM-dd"
  QString to{};
  QString staffSn{};  // empty: every member of staff ("所有经办人")
  bool partnerNamed = false;  // the name field holds text
  QString partnerSn{};        // the partner picked last
  QString key{};              // number or note, as typed
  bool zeroHidden = false;    // "期末应收为零的客户不显示"
  bool allPartners = false;   // "所有客户" (summary only)
  QString boundOperatorSn{};  // non-empty: partners bound to the operator's warehouses
};

// "明细表": the opening row per partner (with every member of staff) and
// the ledger rows of the period, by partner, date, opening first, id. The
// grid reads only the columns it shows (and the sort keys); its print
// takes every column of the detail's dataset, the same rows and values.
enum class DetailColumns { Shown, Printed };
db::Statement ledgerDetail(const db::Database& db, const LedgerSide& side, const LedgerFilter& f,
                           DetailColumns columns = DetailColumns::Shown);
// "汇总表": one line per partner with qcje, yfje, sfje and wfje.
db::Statement ledgerSummary(const db::Database& db, const LedgerSide& side, const LedgerFilter& f);
// The goods-ledger rows of one document, by id.
db::Statement documentGoodsLines(const QString& docNo);

// "重新计算": the running balances of every partner of the side (by id,
// disabled ones too) or of the one picked, from the date.
void recalcLedger(db::Database& db, const LedgerSide& side, const QString& partnerSn, const QString& fromDate);
QString recalcQuestion();

// One document as its settlement sees it. Amounts carry the document's
// sign: a return's due, paid back and open amount are negative.
struct SettleDoc {
  QString docNo{};
  QString prefix{};
  bool found = false;
  int sign = 1;
  QString partnerSn{}, partnerName{}, handlerName{}, account{}, note{};
  double due = 0, paid = 0, discount = 0, paidBack = 0;
  // Receipts or payments against it still pending: counted as settled, so
  // that a second settlement does not ask for the same money again.
  double pending = 0;
  double open() const { return due - paid - discount - paidBack - pending; }
  bool owes() const { return open() * sign > 1e-9; }
};
SettleDoc readSettleDoc(db::Database& db, const LedgerSide& side, const QString& docNo);

// The guards of the management screen's settle button for the current
// detail row, in their order; throws UserError with the message. An empty
// list (no row) passes nothing: returns false.
struct LedgerRowRef {
  bool summaryMode = false;
  bool hasRow = false;
  QString docNo{};
  double due = 0;   // k_yfje of the ledger row
  double paid = 0;  // k_sfje
};
bool checkSettleRow(db::Database& db, const LedgerSide& side, const LedgerRowRef& row);

struct SettleInput {
  QString docNo{};
  QString date{};  // "yyyy-MM-dd"
  double amount = 0;
  QString handlerSn{};
  QString account{};
  QString note{};
  bool clearOnly = false;
  // The open amount the dialog showed: another workstation's settlement
  // meanwhile refuses this one.
  double expectedOpen = 0;
  QString operatorName{};
  bool saveAlsoAudits = false;
  bool holdsAuditRight = false;
};
struct SettleResult {
  QString amountText{};
  QString moneyNo{};  // empty with the clear-only box
  bool audited = false;
};
// The save, one write transaction: the pending registration (unless clear
// only) with its log, the document's note and, clear only, its paid-back
// amount, and the audit when the settings and the right allow it.
SettleResult settleDocument(db::Database& db, const LedgerSide& side, const SettleInput& in,
                            const posting::PostingContext& ctx);

}  // namespace finance
