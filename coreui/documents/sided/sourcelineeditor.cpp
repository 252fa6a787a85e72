/*
 * Edits the quantities of one source line by colour and size, together with a delivery date.
 * prepare reads the source line named by state::curGoodsSn, puts its cells into the upper matrix
 * and fills the lower one according to state::editMode. On OK the lower matrix is checked against
 * the upper one and, for kinds that require it, against the stock; the line is then written to the
 * place the same mode selects. The opener and the state values must therefore be set before
 * prepare and stay unchanged until OK.
 */
#include "coreui/documents/sided/sourcelineeditor.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/lookups.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/store/stockin_lines.h"
#include "coreui/documents/sided/follower.h"
#include "platform/ui/guard.h"

namespace {

// One format serves the date box, the parsing of stored dates and the date written back, so these
// must change together.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");


}  // namespace

namespace {

// The frame of the receipt's line editor, which a follower's editor has
// always shown; its own captions and fields come on top.
LineEditor::Config followerEditor() {
  LineEditor::Config c;
  c.prefix = QStringLiteral("CJ");
  c.readsDocumentLine = true;
  return c;
}

}  // namespace

SourceLineEditor::SourceLineEditor(const Follower& f, QWidget* parent) : LineEditor(followerEditor(), parent), f_(f) {
  setWindowTitle(QStringLiteral("商品信息(") + f.title + ")");
  // The captions are copied, altered and set back as a whole, which leaves those not named here as
  // the base editor has them.
  Captions c = captions();
  c.stockTab = f.detailTab;
  c.quantityPrompt = QStringLiteral("请在下面表格中输入") + f.qtyCaption;
  c.lineGroup = QStringLiteral("商品信息");
  c.quantity = f.qtyCaption + QStringLiteral("：");
  setCaptions(c);
  // The base editor's price, amount, tax and note fields are hidden, not removed, so its code can
  // still use them.
  for (QWidget* w : {static_cast<QWidget*>(gscjj), static_cast<QWidget*>(tgpjjj), static_cast<QWidget*>(tzje),
                     static_cast<QWidget*>(tdzl), static_cast<QWidget*>(ttax), static_cast<QWidget*>(ttaxdj),
                     static_cast<QWidget*>(tnote), static_cast<QWidget*>(chkHide)})
    showField(w, false);
  tsl->setStyleSheet(QStringLiteral("color: red"));

  QGridLayout* g = lineFields();
  // Each caption and value pair fills two grid columns: col 1 puts the caption in column 2 and the
  // value in column 3.
  auto fact = [&](const QString& caption, int row, int col) {
    g->addWidget(new QLabel(caption), row, col * 2);
    auto* l = new QLabel;
    g->addWidget(l, row, col * 2 + 1);
    return l;
  };
  tgldjh = fact(f.sourceNoCaption + QStringLiteral("："), 4, 0);
  tjhsl = fact(f.sourceQtyCaption + QStringLiteral("："), 4, 1);
  trksl = fact(f.doneCaption + QStringLiteral("："), 5, 0);
  g->addWidget(new QLabel(QStringLiteral("交货日期：")), 5, 2);
  tjhrq = new QDateEdit;
  tjhrq->setDisplayFormat(kDateFormat);
  tjhrq->setCalendarPopup(true);
  g->addWidget(tjhrq, 5, 3);
}

// The empty suffix matches the bare entryTag, the mode for a line of the entry itself.
bool SourceLineEditor::inMode(const char* suffix) const { return state::editMode == f_.entryTag + QLatin1String(suffix); }

// Loads the dialog for the line and mode held in state. If the source line is not found, the
// product number is empty and the source facts stay blank.
void SourceLineEditor::prepare() {
  // Cleared first, so scratchWritten() cannot return the id of an earlier use of this dialog.
  scratchWritten_ = 0;
  db::Database& db = dm().ADOConn;
  const qint64 id2 = state::curGoodsSn.toLongLong();
  const posting::followup::Kind& k = f_.kind();
  const auto p = posting::purchaseLineOf(db, id2, k);
  const QString goodsSn = p ? p->goodsSn : QString();
  const auto g = db.query(QStringLiteral("select * from qmx_goods where g_sn=?"), {goodsSn});
  const auto text = [&](const char* c) { return g.text(0, QString::fromLatin1(c)); };
  gsn->setText(goodsSn);
  gname->setText(text("g_name"));
  ggname->setText(text("gg_name"));
  dwname->setText(text("dw_name"));
  gsccs->setText(text("g_sccs"));
  gbz->setText(text("g_bz"));
  gkc->setText(stockQty(db, opener().warehouseSn, goodsSn));
  tgldjh->setText(p ? p->receiptNo : QString());
  tjhsl->setText(p ? roundedText(p->ordered, 6) : QString());
  trksl->setText(p ? roundedText(p->received, 6) : QString());

  // Both matrices take their colours and sizes from the product before any quantity is placed.
  // Sharing the same axes is what lets checkGridNum compare them cell by cell.
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::Kc);
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::In);
  placeCells(Grid::Kc, posting::orderedCells(db, id2, k));
  setWindowTitle(QStringLiteral("商品信息(") + f_.title + QStringLiteral(")(商品编号:") + goodsSn + QStringLiteral(",商品名称:") +
                 text("g_name") + ")");

  QString delivery = dates::today();
  // Quantities and date come from where the edited line is kept: the scratch list for "_modi", the
  // document's line table for "" and "_modish".
  if (inMode("_modi")) {
    delivery = db::valueText(db.scalar("select t_jhrq from qmx_tempspxf where id=?", {opener().scratchId}));
    placeCells(Grid::In, posting::cellsOfStockInScratch(db, opener().scratchId));
  } else if (inMode("") || inMode("_modish")) {
    const documents::TDocKind& d = *documents::kindByPrefix(k.prefix);
    delivery = db::valueText(
        db.scalar(QStringLiteral("select t_jhrq from %1 where id=?").arg(db::checkedName(d.lines.table)), {opener().lineId}));
    placeCells(Grid::In, posting::cellsOfStockInLine(db, opener().lineId, k));
  } else {
    // In the remaining mode the open quantities are offered. With 10 ordered and 4 received in a
    // cell, 6 is what remains open.
    placeCells(Grid::In, posting::openCells(db, id2, k));
  }
  // Only the first ten characters are parsed, which drops a time part. An empty or unreadable date
  // falls back to today.
  const QDate d = QDate::fromString(delivery.left(10), kDateFormat);
  tjhrq->setDate(d.isValid() ? d : QDate::fromString(dates::today(), kDateFormat));
}

// Holds each entered cell to the source's quantity for the same colour and size. Here stock()
// contains the source's cells that prepare placed, not the warehouse stock.
bool SourceLineEditor::checkGridNum() {
  matrix::ColorSizeMatrix& in = quantities();
  const matrix::ColorSizeMatrix& ordered = stock();
  // Old limits are dropped first because the dialog may have been used before for another line.
  in.clearLimits();
  for (int r = 0; r < in.colorCount(); ++r)
    for (int c = 0; c < in.sizeCount(); ++c) in.setLimit(r, c, ordered.quantity(r, c));
  const std::optional<matrix::LimitBreach> breach = in.firstBreach();
  if (!breach) return true;
  msg::notify(breach->kind == matrix::LimitBreach::Kind::NoStock
                  ? f_.sourceWord + QStringLiteral("数量为0不允许") + f_.kind().verb + QStringLiteral("，重新输入！")
                  : f_.qtyCaption + QStringLiteral("不能大于") + f_.sourceWord + QStringLiteral("数量，重新输入！"));
  // The grid model has a heading row and a heading column, so matrix cell (0, 0) sits at index (1,
  // 1).
  StringGridIn->setCurrentIndex(inputModel()->index(breach->cell.row + 1, breach->cell.col + 1));
  StringGridIn->setFocus();
  return false;
}

// Runs the cheap checks first and writes only when all of them pass. An empty total or a cell over
// its limit leaves the dialog open for correction, while a stock refusal closes it as cancelled.
void SourceLineEditor::btnOKClick() {
  if (quantities().total() <= 0) {
    msg::notify(f_.qtyCaption + QStringLiteral("必须大于0，重新输入！"));
    return;
  }
  if (!checkGridNum()) return;
  // Compares with the stock figure that prepare put on screen. Selling 8 with 5 in stock is
  // refused outright when csKc is off, and needs a confirmation when it is on.
  if (f_.checksStock && quantities().total() > gkc->text().toDouble()) {
    if (!settings::isTrue(settings::csKc)) {
      msg::notify(QStringLiteral("出库数量不能大于库存数量！"));
      reject();
      return;
    }
    if (!msg::ask(QStringLiteral("出库数量大于库存数量，出库后库存会出现负数，继续吗？"))) {
      reject();
      return;
    }
  }
  const posting::StockInLine line{tjhrq->date().toString(kDateFormat), saveGridValueMx()};
  db::Database& db = dm().ADOConn;
  const posting::followup::Kind& k = f_.kind();
  const bool ok = ui::guard(this, [&] {
    if (inMode("_add")) {
      // The source line is read again at the moment of writing, as it may have been completed or
      // removed while the dialog was open.
      const auto p = posting::purchaseLineOf(db, state::curGoodsSn.toLongLong(), k);
      if (!p)
        throw UserError(QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或") + k.scanDone + QStringLiteral("。请检查！"));
      scratchWritten_ = posting::addStockInScratch(db, state::curOperatorName, *p, line);
    } else if (inMode("_modi")) {
      posting::updateStockInScratch(db, opener().scratchId, line);
    } else if (inMode("") || inMode("_modish")) {
      posting::updateStockInLine(db, opener().lineId, state::curOperatorName, line, inMode("_modish"), k);
    } else {
      // A mode that none of the branches knows must not write anywhere.
      throw std::invalid_argument("unknown line editor mode " + state::editMode.toStdString());
    }
  });
  // After a failed write the dialog stays open and the entered quantities are kept.
  if (!ok) return;
  accept();
}
