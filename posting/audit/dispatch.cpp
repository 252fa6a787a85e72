/*
 * Holds the tables that tie a document-number prefix to the functions that audit it, cancel it,
 * check it beforehand and balance its lines. Registration is strict: a prefix is looked up among
 * the document kinds first, and a misfit throws std::logic_error. Look-ups are lenient, giving an
 * empty function or an empty list for a prefix with no entry. The one shared registry is filled on
 * the first call of postings(), so a wrong registration shows up there and not at the first
 * document.
 */
#include "posting/audit/dispatch.h"

#include <stdexcept>

#include "core/documents/documents.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "posting/kinds/customer_return_posting.h"
#include "posting/kinds/loan_posting.h"
#include "posting/kinds/lossoverflow_posting.h"
#include "posting/kinds/gift_posting.h"
#include "posting/ledgers/partnerledger.h"
#include "posting/kinds/purchase_posting.h"
#include "posting/kinds/purchase_return_posting.h"
#include "posting/kinds/sales_cancel.h"
#include "posting/kinds/sales_posting.h"
#include "posting/kinds/stock_cancel.h"
#include "posting/kinds/stockin_posting.h"
#include "posting/kinds/stockout_posting.h"
#include "posting/kinds/split_posting.h"
#include "posting/kinds/stocktake_posting.h"
#include "posting/kinds/transfer_posting.h"

namespace posting {

namespace {

void add(std::map<QString, PostingFn>& to, const QString& prefix, PostingFn fn, bool cancel) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  const std::string what = (cancel ? "cancel of " : "audit of ") + prefix.toStdString();
  if (!k) throw std::logic_error(what + ": no such document kind");
  // The kind's own flags decide: a kind that is audited but not cancellable may register an audit,
  // while a cancel for it throws here.
  if (!(cancel ? k->cancellable : k->audited)) throw std::logic_error(what + ": the kind has none");
  if (!fn) throw std::logic_error(what + ": no function");
  // emplace leaves an existing entry as it is and reports false, so a second function never
  // silently replaces the first.
  if (!to.emplace(prefix, std::move(fn)).second) throw std::logic_error(what + ": registered twice");
}

// Returns a copy, and an empty one when nothing is registered; calling an empty std::function
// throws std::bad_function_call, so callers must test it first.
PostingFn find(const std::map<QString, PostingFn>& in, const QString& prefix) {
  const auto it = in.find(prefix);
  return it == in.end() ? PostingFn() : it->second;
}

}  // namespace

// Filled in the order of the struct's fields. tillMark stays empty and balanceFromLines false, so
// a caller posting for the till has to set them itself.
PostingContext PostingContext::current() { return {state::curOperatorName, dates::today(), LedgerSettings::current()}; }

void PostingRegistry::registerAudit(const QString& prefix, PostingFn fn) { add(audits_, prefix, std::move(fn), false); }
void PostingRegistry::registerCancel(const QString& prefix, PostingFn fn) {
  add(cancels_, prefix, std::move(fn), true);
}
namespace {
void addCheck(std::map<QString, std::vector<PostingFn>>& to, const QString& prefix, PostingFn fn, bool cancel) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  if (!k || !(cancel ? k->cancellable : k->audited) || !fn)
    throw std::logic_error("check of " + prefix.toStdString() + ": no such kind or no function");
  // Unlike the audits, a prefix may come here repeatedly: each function is appended, so the order
  // of registration is the order in which a caller walks them.
  to[prefix].push_back(std::move(fn));
}
const std::vector<PostingFn>& checksIn(const std::map<QString, std::vector<PostingFn>>& in, const QString& prefix) {
  // The result is a reference, so a prefix without checks needs a list that outlives the call;
  // this shared empty one serves them all.
  static const std::vector<PostingFn> none;
  const auto it = in.find(prefix);
  return it == in.end() ? none : it->second;
}
}  // namespace

void PostingRegistry::registerCheck(const QString& prefix, PostingFn fn) {
  addCheck(checks_, prefix, std::move(fn), false);
}
void PostingRegistry::registerCancelCheck(const QString& prefix, PostingFn fn) {
  addCheck(cancelChecks_, prefix, std::move(fn), true);
}
void PostingRegistry::registerBalance(const QString& prefix, BalanceFn fn) {
  const documents::TDocKind* k = documents::kindByPrefix(prefix);
  // header.settle must be filled for the kind; an empty one marks a kind that has no amount paid
  // for its lines to be balanced to.
  if (!k || k->header.settle.isEmpty() || !fn)
    throw std::logic_error("balance of " + prefix.toStdString() + ": no kind settled by the amount paid");
  if (!balances_.emplace(prefix, std::move(fn)).second)
    throw std::logic_error("balance of " + prefix.toStdString() + ": registered twice");
}
const std::vector<PostingFn>& PostingRegistry::checksFor(const QString& prefix) const {
  return checksIn(checks_, prefix);
}
const std::vector<PostingFn>& PostingRegistry::cancelChecksFor(const QString& prefix) const {
  return checksIn(cancelChecks_, prefix);
}
BalanceFn PostingRegistry::balanceFor(const QString& prefix) const {
  const auto it = balances_.find(prefix);
  return it == balances_.end() ? BalanceFn() : it->second;
}
PostingFn PostingRegistry::auditFor(const QString& prefix) const { return find(audits_, prefix); }
PostingFn PostingRegistry::cancelFor(const QString& prefix) const { return find(cancels_, prefix); }

PostingRegistry& postings() {
  // The postings of this folder register here as they are written.
  static PostingRegistry registry = [] {
    // The functions below must register through the r they are given. The free registerAudit and
    // registerCancel go through postings(), which would re-enter the initialisation of this same
    // static.
    PostingRegistry r;
    registerPurchasePostings(r);
    registerPartnerPostings(r);
    registerSalesPostings(r);
    registerCustomerReturnPostings(r);
    registerPurchaseReturnPostings(r);
    registerStockInPostings(r);
    stockout::registerStockOutPostings(r);
    registerSalesCancels(r);
    registerLoanPostings(r);
    registerTransferPostings(r);
    registerGiftPostings(r);
    registerStockCancels(r);
    registerSplitPostings(r);
    registerStocktakePostings(r);
    registerLossOverflowPostings(r);
    return r;
  }();
  return registry;
}

}  // namespace posting
