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

namespace {

QString mode() { return state::editMode; }

std::vector<posting::CellQty> cellsOf(db::Database& db, const char* sql, qint64 id) {
  const auto r = db.query(sql, {id});
  std::vector<posting::CellQty> out;
  for (int i = 0; i < r.size(); ++i) out.push_back({r.text(i, "color_sn"), r.text(i, "cm_sn"), r.number(i, "t_sl")});
  return out;
}

std::optional<int> totalRounding() {
  if (!settings::isTrue(settings::csZjews)) return std::nullopt;
  return settings::totalDecimals.toInt();
}

}  // namespace

TF_Kcpd_Sele::TF_Kcpd_Sele(QWidget* parent) : TF_Cgjh_Sele(parent) {
  setWindowTitle(QStringLiteral("商品信息(库存盘点)"));
  Captions c = captions();
  c.quantityPrompt = QStringLiteral("请在下面表格中输入您的盘点数量");
  c.lineGroup = QStringLiteral("商品盘点信息");
  c.quantity = QStringLiteral("盘点数量：");
  setCaptions(c);
}

void TF_Kcpd_Sele::prepare() {
  TF_Cgjh_Sele::prepare();
  setWindowTitle(QStringLiteral("商品信息(库存盘点)(商品编号:") + gsn->text() + QStringLiteral(",商品名称:") +
                 gname->text() + QStringLiteral(",当前库存:") + gkc->text() + ")");
  // A count has no price of its own, and every colour and size stays in view.
  for (QWidget* w : std::initializer_list<QWidget*>{gscjj, tgpjjj, tdzl, ttax, ttaxdj, tnote, tzje, chkHide})
    showField(w, false);
  db::Database& db = dm().ADOConn;
  const Opener& o = opener();
  quantities().clearQuantities();
  std::vector<posting::CellQty> cells;
  if (mode() == QLatin1String("kcpd_add")) {
    for (const matrix::FilledCell& c : stock().filledCells()) cells.push_back({c.colorSn, c.sizeSn, c.qty});
  } else if (mode() == QLatin1String("kcpd_modi")) {
    cells = cellsOf(db, "SELECT color_sn, cm_sn, t_sl FROM qmx_tempspxfmx WHERE tid=? ORDER BY id", o.scratchId);
  } else {
    cells = cellsOf(db, "SELECT color_sn, cm_sn, t_sl FROM qmx_kcpdspmx WHERE tid=? ORDER BY id", o.lineId);
  }
  placeCells(Grid::In, cells);
}

bool TF_Kcpd_Sele::enterKey(QWidget* field) {
  Q_UNUSED(field);
  focusNextChild();
  return true;
}

void TF_Kcpd_Sele::btnOKClick() {
  db::Database& db = dm().ADOConn;
  const Opener& o = opener();
  const double counted = quantities().total();
  const std::vector<posting::CellQty> cells = saveGridValueMx();
  const QString op = state::curOperatorName;
  try {
    if (mode() == QLatin1String("kcpd_add"))
      setNewScratchId(stock::addCountScratch(db, gsn->text(), o.warehouseSn, stock().total(), counted, cells, op,
                                             totalRounding()));
    else if (mode() == QLatin1String("kcpd_modi"))
      stock::updateCountScratch(db, o.scratchId, counted, cells, op, totalRounding());
    else
      stock::updateCountLine(db, o.lineId, counted, cells, o.warehouseSn, op, mode() == QLatin1String("kcpd_modi2"),
                             totalRounding());
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  accept();
}
