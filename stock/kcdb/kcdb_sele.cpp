/*
 * Edits the price and the colour and size quantities of a single transfer line. prepare() loads
 * price, sale price and quantity from the goods, the picker's scratch row or the stored line,
 * depending on the edit mode. btnOKClick then checks the quantities against stock, works out the
 * amount and writes the line back by the route that fits the same mode, so the opener and mode
 * must be set before prepare() runs.
 */
#include "stock/kcdb/kcdb_sele.h"

#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/ledgers/avgcost.h"
#include "posting/ledgers/ledgersettings.h"
#include "stock/rules/transfer_rules.h"
#include "platform/ui/guard.h"

namespace {

QString numberText(double v) { return roundedText(v, 6); }

// A transfer has neither tax, discount, note nor a last purchase price.
LineEditor::Config transferEditor() {
  LineEditor::Config c;
  c.title = QStringLiteral("商品信息(库存调拨)");
  c.prefix = QStringLiteral("DB");
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入您的销售数量");
  c.captions.lineGroup = QStringLiteral("商品调拨信息");
  c.captions.price = QStringLiteral("单价：");
  c.hiddenFields = {QStringLiteral("gscjj"), QStringLiteral("tdzl"),  QStringLiteral("ttax"),
                    QStringLiteral("ttaxdj"), QStringLiteral("tnote"), QStringLiteral("tzje")};
  return c;
}

}  // namespace

TF_Kcdb_Sele::TF_Kcdb_Sele(QWidget* parent) : LineEditor(transferEditor(), parent) {
  tgsj = addField(QStringLiteral("tgsj"), QStringLiteral("售价："), 4, 0);
  tgsj->setReadOnly(true);
}

// Tells the picker's temporary lines from lines already in a document; btnOKClick chooses its way
// of saving by it.
bool TF_Kcdb_Sele::onScratch() const {
  return editMode() == EditMode::ScratchAdd || editMode() == EditMode::ScratchModify;
}

// Starts from the goods' own prices and lets the mode override them: a new line takes the
// warehouse cost, a scratch line its saved price and quantity, and a document line also its saved
// sale price.
void TF_Kcdb_Sele::prepare() {
  LineEditor::prepare();

  db::Database& db = dm().ADOConn;
  const auto g = db.query(QStringLiteral("select g_jj, g_sj from qmx_goods where g_sn=?"), {gsn->text()});
  double price = g.number(0, "g_jj"), sale = g.number(0, "g_sj"), qty = 0;
  const Opener& o = opener();
  if (editMode() == EditMode::ScratchAdd) {
    // With basis "2" the purchase price g_jj read above stands; other values replace it with the
    // cost in the opener's warehouse on its date.
    if (settings::csDbdj != QLatin1String("2"))
      price = posting::costPrice(db, gsn->text(), o.warehouseSn, o.date, posting::LedgerSettings::current());
    qty = 1;
  } else if (editMode() == EditMode::ScratchModify) {
    const auto r = db.query(QStringLiteral("select ts_sl, ts_dj from qmx_tempspxf where id=?"), {o.scratchId});
    qty = r.number(0, "ts_sl");
    price = r.number(0, "ts_dj");
  } else {
    // The sale price comes from the line itself, so a later change of the goods' price does not
    // alter a stored transfer.
    const auto r = db.query(QStringLiteral("select db_sl, db_dj, db_sj from qmx_dbsp where id=?"), {o.lineId});
    qty = r.number(0, "db_sl");
    price = r.number(0, "db_dj");
    sale = r.number(0, "db_sj");
    setGoodsSLValue(o.warehouseSn, gsn->text(), QStringLiteral("3"), Grid::In, o.lineId);
  }
  tgpjjj->setText(numberText(price));
  tgsj->setText(numberText(sale));
  // An added line starts at one piece with an empty grid.
  if (quantities().total() == 0) tsl->setText(numberText(qty));
  const bool bySale = settings::csDbdj == QLatin1String("1");
  // At most one of the two prices shows: the sale price with basis "1", otherwise the unit price
  // if costs may be seen. The hidden field still holds its value, and btnOKClick reads both.
  showField(tgsj, bySale);
  showField(tgpjjj, !bySale && settings::canSeeCost);
}

// Passes two messages, one for a cell without stock and one for a quantity above it; btnOKClick
// stops when this returns false.
bool TF_Kcdb_Sele::checkGridNum() {
  return holdCellsToStock(QStringLiteral("库存为0不能调拨，重新输入！"),
                          QStringLiteral("调拨数量不能大于库存数量，重新输入！"));
}

void TF_Kcdb_Sele::btnOKClick() {
  matrix::ColorSizeMatrix& in = quantities();
  // A product of one colour and one size needs no cell typed: its one cell
  // takes the piece, so the line never goes without cells.
  if (in.total() == 0 && editMode() == EditMode::ScratchAdd && in.colorCount() == 1 && in.sizeCount() == 1)
    placeCells(Grid::In, {{in.color(0).sn, in.size(0).sn, 1}});
  // Taken after the single cell is filled, otherwise a product of one colour and size would be
  // refused with a total of 0.
  const double qty = in.total();
  if (!(qty > 0)) {
    msg::notify(QStringLiteral("调拨数量必须大于0，重新输入！"));
    return;
  }
  if (!checkGridNum()) return;
  // The result is dropped; the call is there so that text which is not a number raises its error
  // before the price is used.
  if (!ui::guard(this, [&] { posting::typedNumber(tgpjjj->text()); })) return;
  const int decimals = settings::amountDecimals;
  // Both prices are rounded before the amount is worked out: with two decimals, 12.346 counts as
  // 12.35.
  const double p = roundTo(fieldValue(tgpjjj), decimals), q = roundTo(fieldValue(tgsj), decimals);
  const double amount = stock::transferAmount(qty, p, q, settings::csDbdj, settings::isTrue(settings::csZjews),
                                              posting::LineDecimals::current().amount);
  posting::LineInput line;
  line.goodsSn = gsn->text();
  // A transfer has no tax, so both prices are the unit price p. The sale price q has its effect
  // through the amount alone.
  line.amounts.price = line.amounts.taxedPrice = p;
  line.amounts.qty = qty;
  line.amounts.amount = line.amounts.total = amount;
  line.cells = saveGridValueMx();
  // The picker's scratch lines go the editor's own way; the document's
  // lines by the line's id.
  if (onScratch()) {
    writeLine(line);
    return;
  }
  const bool ok = ui::guard(this, [&] {
    const Opener& o = opener();
    if (editMode() == EditMode::PendingLine)
      store().updatePendingLine(o.headerId, o.lineId, line);
    else
      store().updateLine(o.lineId, line);
  });
  // After a failed save the dialog stays open with the entered quantities.
  if (!ok) return;
  accept();
}
