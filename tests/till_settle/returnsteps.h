#pragma once
#include <QDateTime>
#include <QString>

#include "core/db/database.h"
#include "till/rules/tillreturn.h"

// The steps of a till return as the return window takes them, for the
// tests that return goods through the till's own return.
namespace return_steps {

// The till sale loaded into a new return of `op`, one piece of `goods`
// left on its line.
inline till::LoadedSale onePieceOf(db::Database& db, const QString& op, const QString& sale, const QString& goods) {
  const till::LoadedSale l = till::loadSale(db, op, till::startReturn(db, op), sale);
  const qint64 line =
      db.scalar("select id from qmx_xsthsp where gl_djh=? and g_sn=? order by id", {l.returnNo, goods}).toLongLong();
  till::setReturnQuantity(db, op, line, "1");
  return l;
}

// The confirmation's input as the refund dialog opens it: the refund of
// the operator's lines at the till's decimals (cs_posfkws), all of it in
// cash.
inline till::ReturnInput openedInput(db::Database& db, const QString& op, const till::LoadedSale& l,
                                     const QString& decimals, const QString& supervisor, const QDateTime& now) {
  till::ReturnInput in;
  in.returnNo = l.returnNo;
  in.sale = l.sale;
  in.decimals = decimals;
  in.refund = till::Refund::open(till::refundDue(till::returnTotal(db, op, l.returnNo), in.decimals),
                                 !l.sale.memberSn.isEmpty());
  in.supervisor = supervisor;
  in.now = now;
  return in;
}

}  // namespace return_steps
