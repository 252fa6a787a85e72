#pragma once
#include <QString>
#include <functional>
#include <map>
#include <vector>

#include "core/db/database.h"
#include "posting/ledgers/ledgersettings.h"

// Audit and cancel-audit by document kind: the functions are registered
// per number prefix (documents::TDocKind says which kinds have them) and
// called with the number alone; they re-read the document themselves.
namespace posting {

// What an audit or cancel takes besides the document: who does it, the
// audit date and the settings the ledger routines round by.
struct PostingContext {
  QString operatorName;
  QString date;  // "yyyy-MM-dd"
  LedgerSettings settings;
  // gl_fdmc of every goods-ledger row the posting writes: "99" on the
  // till's documents, by which reports tell them from the back office's.
  QString tillMark{};
  // The lines are made to add up to the amount paid from their own total
  // and to the last cent: the till's due is its lines' total cut short, so
  // the header's payable is not what the lines hold.
  bool balanceFromLines = false;
  // The logged-in operator, today and the settings loaded at login.
  static PostingContext current();
};

using PostingFn = std::function<void(db::Database&, const QString& docNo, const PostingContext&)>;
// Makes the lines of a document settled by the amount paid add up to it.
using BalanceFn =
    std::function<void(db::Database&, const QString& docNo, double payable, double paid, const PostingContext&)>;

class PostingRegistry {
 public:
  // Throws std::logic_error for a prefix the registry of kinds does not
  // know, a kind without an audit (or cancel), an empty function, or a
  // second registration of the same prefix.
  void registerAudit(const QString& prefix, PostingFn fn);
  void registerCancel(const QString& prefix, PostingFn fn);
  // A refusal the audit makes before anything is written (a shortage), as
  // UserError; a kind may have several, run in their order.
  void registerCheck(const QString& prefix, PostingFn fn);
  // Why a document may not be cancelled now (documents that depend on
  // it), as UserError; run before the cancel writes anything.
  void registerCancelCheck(const QString& prefix, PostingFn fn);
  // The balancing of a kind settled by the amount paid.
  void registerBalance(const QString& prefix, BalanceFn fn);
  // The registered function; empty when the kind has none (yet).
  PostingFn auditFor(const QString& prefix) const;
  PostingFn cancelFor(const QString& prefix) const;
  const std::vector<PostingFn>& checksFor(const QString& prefix) const;
  const std::vector<PostingFn>& cancelChecksFor(const QString& prefix) const;
  BalanceFn balanceFor(const QString& prefix) const;

 private:
  std::map<QString, PostingFn> audits_, cancels_;
  std::map<QString, std::vector<PostingFn>> checks_, cancelChecks_;
  std::map<QString, BalanceFn> balances_;
};

// The program's registry, holding the postings that exist.
PostingRegistry& postings();

inline void registerAudit(const QString& prefix, PostingFn fn) { postings().registerAudit(prefix, std::move(fn)); }
inline void registerCancel(const QString& prefix, PostingFn fn) { postings().registerCancel(prefix, std::move(fn)); }
inline PostingFn auditFor(const QString& prefix) { return postings().auditFor(prefix); }
inline PostingFn cancelFor(const QString& prefix) { return postings().cancelFor(prefix); }
inline const std::vector<PostingFn>& checksFor(const QString& prefix) { return postings().checksFor(prefix); }
inline const std::vector<PostingFn>& cancelChecksFor(const QString& prefix) {
  return postings().cancelChecksFor(prefix);
}
inline BalanceFn balanceFor(const QString& prefix) { return postings().balanceFor(prefix); }

}  // namespace posting
