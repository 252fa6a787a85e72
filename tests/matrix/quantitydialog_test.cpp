// The colour x size quantity dialog as an operator meets it: keys in its
// cell editors, and a size that shows the whole matrix.
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "purchasing/cgjh_sele.h"
#include "stock/pd/kcpd_sele.h"
#include "tests/support/fixture.h"

namespace {

struct QuantityDialogKind {
  const char* name;
  QString mode;
  std::function<LineEditor*()> make;
};

const QuantityDialogKind kQuantityDialogKinds[] = {
    {"purchase", "cgjh_new", [] { return new TF_Cgjh_Sele; }},
    {"stocktake", "kcpd_add", [] { return new TF_Kcpd_Sele; }},
};

class QuantityDialog : public testsupport::ProgramFolderTest {
 protected:
  void SetUp() override {
    ProgramFolderTest::SetUp();
    state::curOperatorName = "张三";
    settings::csTax = "0";
  }
  void TearDown() override {
    state::resetHandOver();
    state::curOperatorName.clear();
    settings::resetDefaults();
    ProgramFolderTest::TearDown();
  }

  // A product of `colours` colours and `sizes` sizes (S, M, L, ... by code).
  void product(int colours, int sizes, const QString& colourName = "红") {
    for (int c = 0; c < colours; ++c) {
      const QString sn = QString::number(c + 1).rightJustified(2, '0');
      db().exec("insert into qmx_color (color_sn,color_name) values (?,?)", {sn, colourName + QString::number(c + 1)});
      db().exec("insert into qmx_colorz2 (colorz_sn,color_sn) values ('C1',?)", {sn});
    }
    for (int s = 0; s < sizes; ++s) {
      const QString sn = s == 0 ? QStringLiteral("S") : QStringLiteral("Z%1").arg(s);
      db().exec("insert into qmx_cm (cm_sn,cm_name) values (?,?)", {sn, sn});
      db().exec("insert into qmx_cmz2 (cmz_sn,cm_sn) values ('S1',?)", {sn});
    }
    db().exec("insert into qmx_goods (g_sn,g_name,g_pjjj,g_scjj,g_jj,cmz_sn,colorz_sn,g_jy,g_kc) values "
              "('G1','长款羊毛大衣',100,90,95,'S1','C1',0,0)");
  }

  std::unique_ptr<LineEditor> open(const QuantityDialogKind& k) {
    std::unique_ptr<LineEditor> d(k.make());
    state::editMode = k.mode;
    state::curGoodsSn = "G1";
    d->setOpener({"", "2026-12-16", "100001", 0, 0, 0});
    d->prepare();
    d->show();
    return d;
  }

  // Types into a cell's editor as a key would open it; the text stays in
  // the editor until the edit ends.
  static QWidget* typeIntoCell(LineEditor& d, int row, int col, const QString& text) {
    QTableView* v = d.StringGridIn;
    const QModelIndex at = v->model()->index(row + 1, col + 1);
    v->setCurrentIndex(at);  // ends the edit of the cell before
    v->edit(at);
    QWidget* editor = v->indexWidget(at);
    if (editor) QTest::keyClicks(editor, text);
    return editor;
  }
};

TEST_F(QuantityDialog, EscInACellEditorEndsThatEditOnlyAndEscOutsideCloses) {
  product(2, 2);
  for (const QuantityDialogKind& k : kQuantityDialogKinds) {
    auto d = open(k);
    typeIntoCell(*d, 0, 0, "2");
    typeIntoCell(*d, 1, 1, "3");
    QWidget* third = typeIntoCell(*d, 0, 1, "7");
    ASSERT_NE(third, nullptr) << k.name;
    QTest::keyClick(third, Qt::Key_Escape);
    EXPECT_TRUE(d->isVisible()) << k.name << ": Esc in the editor closed the dialog";
    EXPECT_EQ(d->quantities().quantity(0, 0), 2) << k.name;
    EXPECT_EQ(d->quantities().quantity(1, 1), 3) << k.name;
    EXPECT_EQ(d->quantities().quantity(0, 1), std::nullopt) << k.name << ": the abandoned edit was kept";
    EXPECT_EQ(d->tsl->text(), "5") << k.name;
    EXPECT_EQ(d->StringGridIn->indexWidget(d->StringGridIn->currentIndex()), nullptr) << k.name;

    QTest::keyClick(d->StringGridIn, Qt::Key_Escape);
    EXPECT_FALSE(d->isVisible()) << k.name << ": Esc outside an editor closes";
    EXPECT_EQ(d->result(), QDialog::Rejected) << k.name;
  }
  EXPECT_EQ(messages->texts(), QStringList());
}

// Every size column, the totals row and the caption in view, the dialog on
// the screen however large its matrix.
TEST_F(QuantityDialog, ItSizesItselfToItsMatrixUpToTheScreen) {
  struct Case {
    int colours, sizes;
    bool fits;  // the whole matrix fits the screen
  } cases[] = {{3, 5, true}, {1, 1, true}, {4, 30, false}};
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  int n = 0;
  for (const Case& c : cases) {
    db().exec("delete from qmx_color");
    db().exec("delete from qmx_colorz2");
    db().exec("delete from qmx_cm");
    db().exec("delete from qmx_cmz2");
    db().exec("delete from qmx_goods");
    product(c.colours, c.sizes);
    for (const QuantityDialogKind& k : kQuantityDialogKinds) {
      auto d = open(k);
      const std::string what = std::string(k.name) + " case " + std::to_string(n);
      EXPECT_TRUE(screen.contains(d->geometry())) << what;
      for (QTableView* v : {d->StringGridIn, d->StringGridKc}) {
        const bool all = v->horizontalHeader()->length() <= v->viewport()->width() &&
                         v->verticalHeader()->length() <= v->viewport()->height();
        EXPECT_EQ(all, c.fits) << what;
        // The totals row in view whenever the screen has room for it.
        if (c.fits) {
          EXPECT_GE(v->viewport()->height(), v->rowViewportPosition(c.colours + 1) + 18) << what;
        }
      }
      if (c.fits) {
        EXPECT_GE(d->width(), d->fontMetrics().horizontalAdvance(d->windowTitle())) << what;
      }
      d->hide();
    }
    ++n;
  }
}

// The count asks for the count, not for "your" count.
TEST_F(QuantityDialog, TheStocktakeEditorAsksForTheCountInItsOwnWords) {
  TF_Kcpd_Sele editor;
  QStringList texts;
  for (const QLabel* l : editor.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("请在下面表格中输入盘点数量")) << texts.join('|').toStdString();
}

}  // namespace
