/*
 * Holds the registry of document kinds against a freshly made database and against its own rules.
 * The first test walks every kind, gathers each missing table, missing column and broken rule as a
 * line of text, and asserts once at the end, so one run shows the full list. The other tests need
 * no database: they pin the places where document numbers are stored, and the table and prefix
 * lists that are derived from the registry. A kind added to the registry may therefore need its
 * expected lists here extended as well.
 */
#include "core/documents/documents.h"

#include <gtest/gtest.h>

#include <QSet>

#include "tests/support/fixture.h"

using namespace documents;

namespace {

class RegistryAgainstSchema : public testsupport::ProgramFolderTest {
 protected:
  // "table.column" for every name the registry gives that the database lacks,
  // and every rule of a whole kind it breaks.
  void need(const QString& table, const QStringList& columns, const QString& kind) {
    // An empty table name means that the kind has no such part, and an empty column name that it
    // does not use that column; neither counts as missing.
    if (table.isEmpty()) return;
    if (!db().tableExists(table)) {
      missing << kind + ": " + table;
      // Stops here so that a missing table gives one line and not another for each of its columns.
      return;
    }
    const QStringList have = db().columns(table);
    for (const QString& c : columns)
      if (!c.isEmpty() && !have.contains(c, Qt::CaseInsensitive)) missing << kind + ": " + table + "." + c;
  }
  QStringList missing;
};

TEST_F(RegistryAgainstSchema, EveryNamedTableAndColumnExists) {
  for (const TDocKind& k : docKinds()) {
    const QString name = k.prefix.isEmpty() ? QStringLiteral("opening stock") : k.prefix;
    const Header& h = k.header;
    need(h.table,
         {h.number, h.date, h.status, h.checker, h.checkDate, h.partner, h.warehouse, h.warehouseIn, h.operatorName,
          h.payable, h.paid, h.settle, h.note, h.handler, h.contract, h.discount, h.returnMark, h.returnSource,
          h.invoiceNumber, h.invoiceAmount, h.freight, h.packing, h.feePayer, h.account, h.paidBack, h.partnerNumber,
          h.tillMark, h.closed, h.owing, h.quantityTotal, h.madeGoods, h.madeQuantity, h.madeCost},
         name);
    // Each pair joins a header column to a line column. The header half is checked here, the line
    // half further down against the lines' table.
    for (const auto& [header, line] : h.lineSums) need(h.table, {header}, name);
    const Lines& l = k.lines;
    need(l.table, {l.number, l.goods, l.quantity, l.price, l.warehouse, l.operatorName, k.print.lineKey, l.tax,
                   l.taxedPrice, l.discount, l.amount, l.taxAmount, l.total, l.received, l.note, l.cost, l.costTotal,
                   l.salePrice, l.giftMark, l.serial, l.supplier, l.bookQuantity, l.keptTotal},
         name);
    for (const auto& [header, line] : h.lineSums) need(l.table, {line}, name);
    for (const auto& [scratch, line] : l.fromScratch) need(l.table, {line}, name);
    const SizeRows& s = k.sizes;
    // The literal names are required of every kind with size rows. The two flagged columns turn
    // into empty strings when their flag is off, and need() passes over those.
    need(
        s.table,
        {s.number, s.line, s.quantity, QStringLiteral("g_sn"), QStringLiteral("cm_sn"), QStringLiteral("color_sn"),
         s.carryWarehouse ? QStringLiteral("ck_sn") : QString(), s.carryOldQty ? QStringLiteral("t_oldsl") : QString()},
        name);
    // The line table must also have a_name, because whether a number counts as taken can depend on
    // the operator whose lines carry it.
    const DocNoPlace place = k.numberPlace();
    need(place.headerTable, {place.headerColumn}, name);
    need(place.lineTable, {place.lineColumn, QStringLiteral("a_name")}, name);

    // What the tables need to be whole.
    const auto require = [&](bool ok, const char* what) {
      if (!ok) missing << name + ": " + what;
    };
    // Most of these rules have the form "if A then B", written as "not A, or B": a kind without a
    // header table passes at once, and one with a table must name its number column.
    require(h.table.isEmpty() || !h.number.isEmpty(), "header without number");
    require(l.table.isEmpty() || !(l.number.isEmpty() || l.goods.isEmpty() || l.quantity.isEmpty()),
            "lines without number, goods or quantity");
    require(s.table.isEmpty() || !l.table.isEmpty(), "cells without lines");
    require(k.print.rows != PrintRows::PerCell || !s.table.isEmpty(), "printed per cell without cells");
    require(k.print.rows == PrintRows::None || k.print.lineKey == l.number, "print key is not the lines' number");
    require(k.ledgerKind.isEmpty() || k.ledger(), "unknown ledger kind");
    require(k.cancelRight.module.isEmpty() || k.cancellable, "a cancel right without a cancel");
    require(!k.writesSizeLedger || !s.table.isEmpty(), "a colour-and-size ledger without cells");
    require(!k.sharesNumbers || !l.table.isEmpty(), "shared numbers without lines to renumber");
    require(h.amountSign == 1 || h.amountSign == -1, "an amount sign other than 1 or -1");
    // Freight, packing and payer go together: either the three are named or none is. With freight
    // named and packing empty the first comparison is false, and the kind is reported.
    require(h.freight.isEmpty() == h.packing.isEmpty() && h.freight.isEmpty() == h.feePayer.isEmpty(),
            "freight without packing or payer");
    require(h.discount.isEmpty() || !h.settle.isEmpty(), "a write-off without a settlement");
    // The source stays null both for a kind that is no return and for a prefix the registry lacks.
    // The test of returnOf comes first to let the former pass, and the test of source guards the
    // dereferences after it.
    const TDocKind* source = k.returnOf.isEmpty() ? nullptr : kindByPrefix(k.returnOf);
    require(k.returnOf.isEmpty() || (source && !source->header.returnMark.isEmpty() &&
                                     !source->header.returnSource.isEmpty()),
            "a return whose source carries no return mark");
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

TEST(Registry, PrefixesAreUniqueAndNumbersAreTakenWhereTheyAreStored) {
  QSet<QString> prefixes;
  for (const TDocKind& k : docKinds()) {
    // Checked before the prefix is added, since a set would swallow a duplicate silently. The
    // empty prefix counts like any other, so at most one kind may have it.
    EXPECT_FALSE(prefixes.contains(k.prefix)) << k.prefix.toStdString();
    prefixes << k.prefix;
  }
  const DocNoPlace receipt = kindByPrefix("CJ")->numberPlace();
  EXPECT_EQ(QStringList({receipt.headerTable, receipt.headerColumn, receipt.lineTable, receipt.lineColumn}),
            QStringList({"qmx_jhd", "j_sn", "qmx_jhsp", "j_sn"}));
  // A registration's number is held by its posted ledger rows and its own rows.
  const DocNoPlace payment = kindByPrefix("FK")->numberPlace();
  EXPECT_EQ(QStringList({payment.headerTable, payment.headerColumn, payment.lineTable, payment.lineColumn}),
            QStringList({"qmx_ysyfk", "gl_djh", "qmx_ysyfk_dj", "gl_djh"}));
  // An unknown prefix gives a null pointer and no exception, so a caller with a prefix from
  // outside has to test the result.
  EXPECT_EQ(kindByPrefix("ZZ"), nullptr);
}

TEST(Registry, DerivedListsKeepWhatTheyHeld) {
  EXPECT_EQ(sizeTables().size(), 13u);
  for (const char* t : {"qmx_jhspmx", "qmx_lsxsspmx", "qmx_khjhspmx", "qmx_kcpdspmx"}) EXPECT_TRUE(isSizeTable(t)) << t;
  // Names outside the registry never reach a statement.
  for (const char* t : {"qmx_lsxssp", "qmx_lsxsspmx; delete from qmx_goods", "", "QMX_JHSPMX"}) {
    // The match is exact, including case: QMX_JHSPMX is refused although qmx_jhspmx is accepted.
    // The checked variant throws for the same names.
    EXPECT_FALSE(isSizeTable(t)) << t;
    EXPECT_THROW(checkedSizeTable(t), std::invalid_argument) << t;
  }

  // Sorts a copy, so the comparisons below fix what the lists hold and not the order in which the
  // registry yields it.
  const auto sorted = [](QStringList l) {
    l.sort();
    return l;
  };
  EXPECT_EQ(sorted(partnerHeaderTables(Side::Customer)),
            QStringList({"qmx_ckd", "qmx_khjh", "qmx_lsxsd", "qmx_xsthd"}));
  EXPECT_EQ(sorted(partnerHeaderTables(Side::Supplier)), QStringList({"qmx_jhd", "qmx_rkd", "qmx_thd"}));
  EXPECT_EQ(sorted(partnerLedgerKinds(Side::Customer)), QStringList({"hh", "jh", "xs", "xt"}));
  EXPECT_EQ(sorted(partnerLedgerKinds(Side::Supplier)), QStringList({"cj", "ct"}));
  // The cash prefixes are not just the ledger kinds in capitals: SK here and FK below have no
  // counterpart among the ledger kinds above.
  EXPECT_EQ(sorted(partnerCashPrefixes(Side::Customer)), QStringList({"SK", "XS", "XT"}));
  EXPECT_EQ(sorted(partnerCashPrefixes(Side::Supplier)), QStringList({"CJ", "CT", "FK"}));
}

}  // namespace
