/*
 * Checks the table that leads from a document prefix to its audit and cancel functions. The first
 * test holds the program's own registrations against the kinds listed in documents; the others
 * fill a local PostingRegistry, so nothing they register reaches the shared one.
 */
#include "posting/audit/dispatch.h"

#include <gtest/gtest.h>

#include "core/documents/documents.h"

namespace {

// Kinds whose audit or cancel posting is still to be written. A kind leaves
// this list in the change that registers its posting.
const QStringList kAuditsToCome = {""};
const QStringList kCancelsToCome = {};

TEST(Dispatch, EveryKindWithAnAuditHasItRegisteredOnceItsPostingExists) {
  for (const auto& k : documents::docKinds()) {
    const std::string name = k.prefix.isEmpty() ? "opening stock" : k.prefix.toStdString();
    const auto expect = [&](bool has, const QStringList& toCome, bool registered, const char* what) {
      // Works both ways: a missing posting fails, and so does one registered for a kind that does
      // not allow it or is still listed as to come.
      EXPECT_EQ(registered, has && !toCome.contains(k.prefix)) << what << name;
    };
    expect(k.audited, kAuditsToCome, bool(posting::auditFor(k.prefix)), "audit of ");
    expect(k.cancellable, kCancelsToCome, bool(posting::cancelFor(k.prefix)), "cancel of ");
  }
}

TEST(Dispatch, ARegisteredFunctionGetsTheNumberAndTheContext) {
  posting::PostingRegistry r;
  QString seen;
  r.registerAudit("PD", [&](db::Database&, const QString& docNo, const posting::PostingContext& c) {
    seen = docNo + "/" + c.operatorName + "/" + c.date + "/" + QString::number(c.settings.amountDecimals);
  });
  posting::PostingContext c{"小王", "2026-03-01", {}};
  c.settings.amountDecimals = 3;
  // A bare database is enough, as the registered function ignores it.
  db::Database db;
  r.auditFor("PD")(db, "PD26030110001", c);
  EXPECT_EQ(seen, "PD26030110001/小王/2026-03-01/3");
  EXPECT_FALSE(r.cancelFor("PD"));
  EXPECT_FALSE(r.auditFor("CJ"));
}

TEST(Dispatch, RegistrationsTheKindsDoNotAllowAreRefused) {
  posting::PostingRegistry r;
  const posting::PostingFn fn = [](db::Database&, const QString&, const posting::PostingContext&) {};
  EXPECT_THROW(r.registerAudit("ZZ", fn), std::logic_error);
  EXPECT_THROW(r.registerCancel("DH", fn), std::logic_error) << "a gift exchange has no cancel";
  EXPECT_THROW(r.registerAudit("CJ", {}), std::logic_error);
  r.registerAudit("CJ", fn);
  EXPECT_THROW(r.registerAudit("CJ", fn), std::logic_error);
  // Audit and cancel are held apart, so CJ can take a cancel although a second audit was refused.
  r.registerCancel("CJ", fn);
  EXPECT_TRUE(r.cancelFor("CJ"));
}

}  // namespace
