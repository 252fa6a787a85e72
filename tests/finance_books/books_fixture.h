/*
 * Gives the finance tests short calls for saving, auditing and measuring entries on the test's
 * database. entry() saves through addExpense and hands back the document number, which audit()
 * takes to book the entry; balance() then shows the effect on an account. The remaining helpers
 * read one value by SQL, so that a test can look at the stored rows without going through the
 * rules it checks.
 */
#pragma once
#include <QString>

#include "finance/rules/expenses.h"
#include "posting/ledgers/cashjournal.h"
#include "tests/support/fixture.h"

// A fresh database with the built-in staff member and department, one
// bank account beside the cash account, and expenses and incomes saved and
// audited through the rules.
class BooksTest : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    // The bank account starts at 0, so its balance in a test is the sum of what that test booked.
    db().exec("INSERT INTO qmx_yhzh (yh_sn, yh_type, yh_name, yh_zje, yh_note) VALUES ('100009', '银行', '工商银行', 0, '')");
  }
  // Callers pass the amount as a positive number for both sides; the side decides the sign that is
  // stored. With no type given, the side's own section name serves as the type.
  QString entry(const finance::ExpenseSide& side, double amount, const QString& date = "2026-03-08",
                const QString& account = "现金", const QString& type = {}) {
    return finance::addExpense(db(), side,
                               {.type = type.isEmpty() ? side.section : type,
                                .amount = amount,
                                .handlerSn = "100001",
                                .deptSn = "100001",
                                .account = account,
                                .note = "房租",
                                .date = date},
                               "小王");
  }
  QString expense(double amount, const QString& date = "2026-03-08", const QString& account = "现金") {
    return entry(finance::expenseSide(), amount, date, account);
  }
  QString income(double amount, const QString& date = "2026-03-08", const QString& account = "现金") {
    return entry(finance::incomeSide(), amount, date, account);
  }
  bool audit(const QString& no) { return finance::auditExpense(db(), no, "审核员"); }
  double balance(const QString& account = "现金") { return posting::cashAccountBalance(db(), account).toDouble(); }
  double number(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toDouble(); }
  int count(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toInt(); }
  QString text(const QString& sql, const db::Params& params = {}) { return db().scalar(sql, params).toString(); }
};
