#pragma once
// The invoice ledger screens of both sides on a fresh database: a
// logged-in operator, the handlers 李四 (01) and 王五 (02), ledger rows
// written by the postings' own writer, and readers of the grids.
#include <QDateEdit>
#include <gtest/gtest.h>
#include <memory>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/grid/gridview.h"
#include "posting/ledgers/invoiceledger.h"
#include "purchasing/fpcg.h"
#include "tests/support/screentest.h"

template <class Screen>
class InvoiceScreenTest : public testsupport::ScreenTest {
 protected:
  using View = InvoiceLedgerScreen::View;

  void SetUp() override {
    ScreenTest::SetUp();
    loginAs("张三", "0001", state::kAdminRole);
    // The built-in employee is no handler here.
    for (const char* sql : {"insert into qmx_user (u_sn,u_name,u_jy) values ('01','李四',0),('02','王五',0)",
                            "update qmx_user set u_jy=1 where u_sn not in ('01','02')"})
      db().exec(QString::fromUtf8(sql));
    settings::csKp = "1";
    settings::csShdj = "1";
  }
  void TearDown() override {
    screen.reset();
    settings::resetDefaults();
    ScreenTest::TearDown();
  }
  void openScreen() {
    screen = std::make_unique<Screen>();
    screen->FormActivate();
  }

  // An audited document row as its posting writes it.
  void documentRow(const QString& no, const QString& kind, const QString& sn, const QString& date, double amount,
                   const QString& handler = "01") {
    posting::InvoiceRow r;
    r.docNo = no;
    r.date = date;
    r.kind = kind;
    r.partnerSn = sn;
    r.toInvoice = amount;
    r.handlerSn = handler;
    r.operatorName = "张三";
    posting::writeInvoiceRow(db(), r);
  }
  static void setPeriod(InvoiceLedgerScreen::Page& p, const QDate& from, const QDate& to) {
    p.from->setDate(from);
    p.to->setDate(to);
  }
  static QStringList column(grid::GridView* g, const QString& name) {
    QStringList out;
    for (int r = 0; r < g->recordCount(); ++r) out << db::valueText(g->model()->value(r, name));
    return out;
  }
  // The same joined, as failures print it readably.
  static std::string joined(grid::GridView* g, const QString& name) { return column(g, name).join('|').toStdString(); }
  static int rowOf(grid::GridView* g, const QString& docNo) { return int(column(g, "gl_djh").indexOf(docNo)); }

  std::unique_ptr<Screen> screen;
};
