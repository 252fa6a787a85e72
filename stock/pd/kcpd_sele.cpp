/*
 * Edits the colour and size count of one stocktake line, with the edit mode deciding both ends of
 * the work. prepare() loads the starting cells from book stock, a scratch line or a document line,
 * and btnOKClick() writes the grid back to the matching place. A mode added to one of the two
 * needs its branch in the other.
 */
#include "stock/pd/kcpd_sele.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "stock/rules/stocktake_lines.h"
#include "platform/ui/guard.h"

namespace {

std::vector<posting::CellQty> cellsOf(db::Database& db, const char* sql, qint64 id) {
  const auto r = db.query(sql, {id});
  std::vector<posting::CellQty> out;
  for (int i = 0; i < r.size(); ++i) out.push_back({r.text(i, "color_sn"), r.text(i, "cm_sn"), r.number(i, "t_sl")});
  return out;
}

// No value means that totals are not rounded; 0 could not say this, because it is itself a number
// of decimals.
std::optional<int> totalRounding() {
  if (!settings::isTrue(settings::csZjews)) return std::nullopt;
  return settings::totalDecimals.toInt();
}

// A count has no price of its own, and every colour and size stays in view.
LineEditor::Config countEditor() {
  LineEditor::Config c;
  c.title = QStringLiteral("商品信息(库存盘点)");
  c.prefix = QStringLiteral("PD");
  c.captions.quantityPrompt = QStringLiteral("请在下面表格中输入盘点数量");
  c.captions.lineGroup = QStringLiteral("商品盘点信息");
  c.captions.quantity = QStringLiteral("盘点数量：");
  c.hiddenFields = {QStringLiteral("gscjj"), QStringLiteral("tgpjjj"), QStringLiteral("tdzl"), QStringLiteral("ttax"),
                    QStringLiteral("ttaxdj"), QStringLiteral("tnote"), QStringLiteral("tzje"), QStringLiteral("chkHide")};
  return c;
}

}  // namespace

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : LineEditor(countEditor(), parent) {}

// The base has to prepare first, and the old quantities are cleared before new cells are placed.
// With 3 pieces on the books for a cell, a new count starts at 3 there, so the operator changes
// only what differs.
void TF_Kcpd_Sele::prepare() {
  LineEditor::prepare();
  db::Database& db = dm().ADOConn;
  const Opener& o = opener();
  quantities().clearQuantities();
  std::vector<posting::CellQty> cells;
  if (editMode() == EditMode::ScratchAdd) {
    for (const matrix::FilledCell& c : stock().filledCells()) cells.push_back({c.colorSn, c.sizeSn, c.qty});
  } else if (editMode() == EditMode::ScratchModify) {
    // The scratch line and the document line keep their cells in different tables, so the id must
    // come from the same mode as the table.
    cells = cellsOf(db, "SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", o.scratchId);
  } else {
    cells = cellsOf(db, "SELECT color_sn, cm_sn, t_sl FROM qmx_kcpdspmx WHERE tid=? ORDER BY id", o.lineId);
  }
  placeCells(Grid::In, cells);
}

// Enter moves on to the next field whichever one it was pressed in; returning true reports the key
// as handled.
bool TF_Kcpd_Sele::enterKey(QWidget* field) {
  Q_UNUSED(field);
  focusNextChild();
  return true;
}

void TF_Kcpd_Sele::btnOKClick() {
  db::Database& db = dm().ADOConn;
  const Opener& o = opener();
  // This is the counted total; stock().total(), passed along for a new scratch line, is the book
  // total it is compared with.
  const double counted = quantities().total();
  const std::vector<posting::CellQty> cells = saveGridValueMx();
  const QString op = state::curOperatorName;
  const bool ok = ui::guard(this, [&] {
    if (editMode() == EditMode::ScratchAdd)
      setNewScratchId(stock::addCountScratch(db, gsn->text(), o.warehouseSn, stock().total(), counted, cells, op,
                                             totalRounding()));
    else if (editMode() == EditMode::ScratchModify)
      stock::updateCountScratch(db, o.scratchId, counted, cells, op, totalRounding());
    else
      stock::updateCountLine(db, o.lineId, counted, cells, o.warehouseSn, op, editMode() == EditMode::PendingLine,
                             totalRounding());
  });
  // On failure the dialog stays open with the entered counts still in the grid.
  if (!ok) return;
  accept();
}
