#pragma once
#include <QString>

#include "core/db/database.h"
#include "posting/audit/dispatch.h"

// Goods lent to a customer (JH) and the documents that settle a lent line
// whole (HH): a return of the goods, or their sale. A loan moves stock out
// like a sale and writes no money; a settlement brings the goods back in,
// and a sale then takes them out again through the sale's own posting.
namespace posting {

// The audit of a loan (the audit frame's body): refused with the shortage
// report ("借货") while a colour x size cell would go below zero, else one
// "jh" goods-ledger row per line at the line's price, stock, cells and the
// month row of the loan's date down.
void auditLoan(db::Database& db, const QString& docNo, const PostingContext& ctx);
// The posting of an HH document written audited: one "hh" row per line,
// stock and cells back up. Rows of a sold line are marked gl_fdmc "xs".
void postLoanReturn(db::Database& db, const QString& docNo, const PostingContext& ctx);

// The cancels' bodies, run by the cancel frame. A loan's takes back its
// audit; an HH document's takes back its posting, reopens the loan lines
// it settled and deletes the document.
void cancelLoanPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);
void cancelLoanReturnPosting(db::Database& db, const QString& docNo, const PostingContext& ctx);

// Why the audited loan or HH document may not be cancelled now; empty when
// it may. A loan waits for the HH documents settling its lines; a sold
// line's HH waits for the cancel of its sale.
QString loanCancelRefusal(db::Database& db, const QString& docNo);
QString loanReturnCancelRefusal(db::Database& db, const QString& docNo);

void registerLoanPostings(PostingRegistry& registry);

// The audit as the loan window runs it, through the store's bracket: the
// operator's pending number repaired first; false when the number is
// audited already (its stray pending copies go) or has no line. UserError
// when refused.
bool checkLoan(db::Database& db, const QString& docNo, const PostingContext& ctx, const QString& ownerName = {});

// The lent line given back whole, as an audited HH document at the cost
// price of the return date. Returns the HH number. One IMMEDIATE
// transaction; the line is read again inside it and must still be open.
struct LoanReturn {
  qint64 lineId = 0;
  QString date;  // "yyyy-MM-dd"
  QString handlerSn;
  QString note;
};
QString returnLoanLine(db::Database& db, const LoanReturn& r, const PostingContext& ctx);

// The lent line sold whole: an HH document bringing it back at the loan
// price, then an audited sale of it at `price`, both in one IMMEDIATE
// transaction. The HH takes today's number (ctx.date), the sale the
// chosen date's.
struct LoanSale {
  qint64 lineId = 0;
  QString date;  // "yyyy-MM-dd"
  QString handlerSn;
  QString note;
  double price = 0;
  double paid = 0;
  int mode = 1;  // ls_jsfs: 0 settled by what was paid, 1 the rest owed
  QString account;
  double retail = 0;
};
struct LoanSaleNumbers {
  QString hhNo;
  QString xsNo;
};
LoanSaleNumbers sellLoanLine(db::Database& db, const LoanSale& s, const PostingContext& ctx);

}  // namespace posting
