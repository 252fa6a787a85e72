// What the document store takes at its door, whichever way a line comes
// in: numbers finite and within bounds, no negative cell, no NUL in a
// text, and a saved number of the kind's own form.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/state/state.h"
#include "platform/base/usererror.h"
#include "posting/store/documentstore.h"
#include "tests/support/fixture.h"

namespace {

using posting::CellQty;
using posting::DocumentStore;
using posting::LineInput;

// The same decimals go into the built lines and into the typed price edit, so both meet the store
// on equal terms.
const posting::LineDecimals kDoorDec{2, 2};
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Builds a line that agrees with itself, so a case can spoil one value and know that value is what
// gets refused. The price goes into both price fields before withQuantity works on the amounts;
// received and the single cell repeat the quantity. doorLine(5, 2) gives price 5, received 2 and a
// cell 01/M of 2.
LineInput doorLine(double price, double qty) {
  LineInput l;
  l.goodsSn = "G1";
  l.amounts.price = l.amounts.taxedPrice = price;
  l.amounts = posting::withQuantity(l.amounts, qty, kDoorDec);
  l.received = qty;
  l.cells = {{"01", "M", qty}};
  return l;
}

class StoreDoorTest : public testsupport::ProgramFolderTest {
 protected:
  // The goods row G1 is what every doorLine refers to. The operator name matches the a_name of the
  // picked rows the tests insert by hand.
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    db().exec("insert into qmx_goods (g_sn,g_name,g_jy,g_kc,g_cgpl) values ('G1','商品G1',0,0,0)");
  }
  // The operator name is global state and would otherwise reach the next test.
  void TearDown() override {
    state::curOperatorName.clear();
    ProgramFolderTest::TearDown();
  }
  // Each call makes a new store, so what a later call finds comes from the database and not from
  // an object kept between calls.
  DocumentStore store() { return DocumentStore::forPrefix(db(), "CJ"); }

  // Every row the store may write for a receipt, as text.
  QStringList written() {
    QStringList out;
    // Ordered by id, so that two snapshots of unchanged tables compare equal; the table name in
    // front keeps like rows of two tables apart.
    for (const char* t : {"qmx_jhsp", "qmx_jhspmx", "qmx_tempspxf", "qmx_tempspxfmx", "qmx_jhd"})
      for (const auto& r : db().query(QStringLiteral("select * from %1 order by id").arg(t)).rows) {
        QStringList cells;
        for (const QVariant& v : r) cells << db::valueText(v);
        out << QString::fromLatin1(t) + ":" + cells.join('|');
      }
    return out;
  }

  // Runs `op`, expecting UserError with `message` and no row changed.
  void expectRefused(const std::function<void()>& op, const QString& message, const char* what) {
    SCOPED_TRACE(what);
    // Taken before the call and compared after it, so a refusal that comes halfway through the
    // writing shows up as well.
    const QStringList before = written();
    try {
      op();
      ADD_FAILURE() << "taken";
    } catch (const UserError& e) {
      EXPECT_EQ(e.text(), message);
    }
    EXPECT_EQ(written(), before);
  }

  // A save that goes through as it stands once the document has a line, so a test can spoil one
  // thing in it. Its date is the 261216 inside the document numbers.
  posting::SaveInput saveOf(const QString& no) {
    posting::SaveInput in;
    in.proposedNo = no;
    in.date = "2026-12-16";
    in.partnerText = "供货商一";
    in.partnerSn = in.handlerSn = in.warehouseSn = "100001";
    in.fields = {{"j_yfje", 50.0}, {"j_sfje", 50.0}, {"j_jsfs", 1}};
    return in;
  }
};

// The message quotes the refused value as the store prints it: 1e9 + 1 in full as 1000000001, but
// 1e300 as 1e+300.
QString notANumberOf(const QString& shown) { return "“" + shown + "”不是有效的数字，请重新输入！"; }

TEST_F(StoreDoorTest, NumbersBeyondTheirBoundsAreRefusedOnEveryPathAndNothingIsWritten) {
  struct Case {
    const char* name;
    std::function<void(LineInput&)> spoil;
    QString message;
  };
  // Several cases lie just past a bound: 1e9 + 1 for a price, -1e12 - 1 for money, which shows the
  // bound holds below zero too, and 2147483648, one above the largest 32-bit signed integer. In
  // the negative cell case the line's own quantity stays 2, so the cell itself has to be looked
  // at.
  const Case cases[] = {
      {"NaN price", [](LineInput& l) { l.amounts.price = kNaN; }, notANumberOf("nan")},
      {"infinite taxed price", [](LineInput& l) { l.amounts.taxedPrice = kInf; }, notANumberOf("inf")},
      {"price above the product's bound", [](LineInput& l) { l.amounts.price = 1e9 + 1; }, notANumberOf("1000000001")},
      {"negative infinite total", [](LineInput& l) { l.amounts.total = -kInf; }, notANumberOf("-inf")},
      {"huge amount", [](LineInput& l) { l.amounts.amount = 1e300; }, notANumberOf("1e+300")},
      {"amount past the money bound", [](LineInput& l) { l.amounts.taxAmount = -1e12 - 1; },
       notANumberOf("-1000000000001")},
      {"quantity past the integer bound", [](LineInput& l) { l.amounts.qty = 2147483648.0; },
       notANumberOf("2147483648")},
      {"NaN received", [](LineInput& l) { l.received = kNaN; }, notANumberOf("nan")},
      {"infinite cell", [](LineInput& l) { l.cells[0].qty = kInf; }, notANumberOf("inf")},
      {"NaN cell", [](LineInput& l) { l.cells[0].qty = kNaN; }, notANumberOf("nan")},
      {"negative cell", [](LineInput& l) { l.cells = {{"01", "M", -5}, {"01", "L", 3}}; }, "数量不能小于0，重新输入！"},
      {"a line of -3", [](LineInput& l) { l = doorLine(4, -3); }, "数量不能小于0，重新输入！"},
      {"infinite further column", [](LineInput& l) { l.extra = {{"jh_bz", kInf}}; }, notANumberOf("inf")},
      {"NUL in the note", [](LineInput& l) { l.note = QString("备注") + QChar(0) + "尾"; },
       "输入的文字中含有无效字符，请重新输入！"},
      {"NUL in a colour", [](LineInput& l) { l.cells[0].colorSn = QString("0") + QChar(0); },
       "输入的文字中含有无效字符，请重新输入！"},
  };
  // One line and one picked line to update.
  const qint64 lineId = store().addLine("CJ26121610001", "2026-12-16", doorLine(5, 2)).lineId;
  const qint64 scratchId = store().addScratch(doorLine(5, 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh good line for each case, so no spoiled value carries over to the next.
    LineInput bad = doorLine(5, 2);
    c.spoil(bad);
    // The same line takes four ways in. The two updates aim at rows that exist, and the snapshots
    // hold their contents, so a partly written update would be seen.
    expectRefused([&] { store().addLine("CJ26121610001", "2026-12-16", bad); }, c.message, "added");
    expectRefused([&] { store().updateLine(lineId, bad); }, c.message, "updated");
    expectRefused([&] { store().addScratch(bad); }, c.message, "picked");
    expectRefused([&] { store().updateScratch(scratchId, bad); }, c.message, "picked line updated");
  }
  // The bounds themselves are taken.
  LineInput edge = doorLine(1e9, 1);
  // With 1e9 + 1 refused above, taking exactly 1e9 here fixes the price bound as inclusive.
  edge.amounts.total = edge.amounts.amount = 1e9;
  EXPECT_NO_THROW(store().updateLine(lineId, edge));
  // Read back through another store, which shows the edge value was written and not just let pass.
  EXPECT_DOUBLE_EQ(store().lineAmounts(lineId)->price, 1e9);
}

// Three more ways in: a typed field, a picked row and an imported row. The last two are put into
// the table by plain SQL, so the move is the first store call that can check them.
TEST_F(StoreDoorTest, TypedAndImportedNumbersMeetTheSameBounds) {
  const qint64 lineId = store().addLine("CJ26121610001", "2026-12-16", doorLine(5, 2)).lineId;
  // Plain digits pass the typed check, the bound stops them.
  expectRefused([&] { store().editLineField(lineId, posting::LineField::Price, "10000000000", kDoorDec); },
                notANumberOf("10000000000"), "typed price");
  // A picked row a window wrote itself, moved into the document.
  db().exec("insert into qmx_tempspxf (g_sn, a_name, ts_dj, ts_sl, ts_dzl, ts_zje) values ('G1', '张三', ?, 1, 1, 5)",
            {1e300});
  expectRefused([&] { store().moveScratchToWorking("CJ26121610001", "2026-12-16", true); }, notANumberOf("1e+300"),
                "picked row moved");
  // The refused move left this row in place; without the delete the next move would meet it too.
  db().exec("delete from qmx_tempspxf");
  // A checked import row whose barcode stands for a cell.
  db().exec("insert into qmx_tm (g_sn, tm_tm, color_sn, cm_sn) values ('G1', '690001', '01', 'M')");
  // Only the quantity is out of range: 3e9 is above 2147483647, while price and total are both 5.
  db().exec("insert into qmx_tempspxf (g_sn, a_name, ts_dj, ts_sl, ts_dzl, ts_zje, t_ph) "
            "values ('G1', '张三', 5, ?, 0, 5, '690001')",
            {3e9});
  expectRefused([&] { store().moveCheckedToWorking("CJ26121610001", "2026-12-16", true); }, notANumberOf("3000000000"),
                "imported row");
}

// A kept number is CJ, a real date as yymmdd and a serial of five digits, or four in the older
// numbering. CJ26121610007 reads as CJ, 261216, 10007. Whatever else is proposed is not refused
// but replaced by the next free number.
TEST_F(StoreDoorTest, ASaveKeepsOnlyANumberOfTheKindsFormAndRefusesANul) {
  struct Case {
    const char* proposed;
    const char* saved;
  };
  const Case cases[] = {
      {"CJ26121610007", "CJ26121610007"},  // of the form: kept
      {"CJ2612160007", "CJ2612160007"},    // the older numbering: kept
      {"' OR '1'='1", "CJ26121610001"},
      {"%", "CJ26121610001"},
      {"CJ\"26\"", "CJ26121610001"},
      {"CT26121610003", "CJ26121610001"},   // another kind's prefix
      {"cj26121610003", "CJ26121610001"},
      {"CJ26133110003", "CJ26121610001"},   // no such day
      {"CJ261216100003", "CJ26121610001"},  // a serial too long
      {"CJ261216100", "CJ26121610001"},     // and too short
      {"CJ2612161000７", "CJ26121610001"},  // a full-width digit
      {" CJ26121610003", "CJ26121610001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proposed);
    // Never committed, so each round is undone at its end and CJ26121610001 is free again for the
    // next one.
    db::ScopedTransaction isolate(db());
    store().addLine(c.proposed, "2026-12-16", doorLine(5, 2));
    EXPECT_EQ(store().save(saveOf(c.proposed)), c.saved);
    // The line was added with the proposed number, so where that was replaced, the save must have
    // carried the rows over to the new one.
    EXPECT_EQ(db().scalar("select count(*) from qmx_jhsp where j_sn=?", {c.saved}).toInt(), 1);
    EXPECT_EQ(db().scalar("select count(*) from qmx_jhspmx where gl_djh=?", {c.saved}).toInt(), 1);
  }

  store().addLine("CJ26121610001", "2026-12-16", doorLine(5, 2));
  const QString nul = QString("备注") + QChar(0);
  // A NUL is refused even in the proposed number, where other malformed text is merely replaced.
  const std::function<void(posting::SaveInput&)> spoiled[] = {
      [](posting::SaveInput& in) { in.proposedNo += QChar(0); },
      [&](posting::SaveInput& in) { in.partnerText = nul; },
      [&](posting::SaveInput& in) { in.fields.push_back({"j_note", nul}); },
  };
  for (const auto& spoil : spoiled) {
    posting::SaveInput in = saveOf("CJ26121610001");
    spoil(in);
    expectRefused([&] { store().save(in); }, "输入的文字中含有无效字符，请重新输入！", "NUL");
  }
  expectRefused([&] { store().addLine(QString("CJ26121610001") + QChar(0), "2026-12-16", doorLine(5, 2)); },
                "输入的文字中含有无效字符，请重新输入！", "NUL in the working number");
  posting::SaveInput in = saveOf("CJ26121610001");
  // The further fields of a save are checked for numbers as well as for NULs.
  in.fields.push_back({"j_yf", kNaN});
  expectRefused([&] { store().save(in); }, notANumberOf("nan"), "NaN freight");
}

}  // namespace
