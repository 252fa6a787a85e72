/*
 * Edits the barcode parts of one product: its code format, its own barcode and one code per colour
 * and per size. FormActivate() loads the product named by goodsSn_ and builds both grids, while
 * colorSns_ and cmSns_ keep the key behind each grid column. save() reads the grids back, pairs
 * each column with its key and hands everything to overrideSkus(). setGoods() therefore has to run
 * before the form is activated.
 */
#include "masterdata/codes/tmgl_set.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "masterdata/barcodes/tmgldata.h"

namespace {

QTableWidget* makeGrid(QWidget* parent, const QString& name) {
  auto* g = new QTableWidget(2, 0, parent);
  g->setObjectName(name);
  g->horizontalHeader()->hide();
  g->setVerticalHeaderLabels({QStringLiteral("名称"), QStringLiteral("代码")});
  g->setMinimumHeight(80);
  return g;
}

// Fills one grid: names (read-only) over their codes (editable).
void fill(QTableWidget* g, const db::ResultSet& rows, const QString& nameField, const QStringList& codes) {
  // Columns beyond the new count are dropped, and setItem() replaces the items left in the others,
  // so the grid can be refilled for another product.
  g->setColumnCount(rows.size());
  for (int i = 0; i < rows.size(); ++i) {
    auto* name = new QTableWidgetItem(rows.text(i, nameField));
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    g->setItem(0, i, name);
    // value(i) yields an empty string when codes is shorter than rows.
    g->setItem(1, i, new QTableWidgetItem(codes.value(i)));
  }
}

}  // namespace

TF_Tmgl_Set::TF_Tmgl_Set(QWidget* parent)
    : EditDialog("TF_Tmgl_Set", QStringLiteral("条码设置"), QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"),
                 parent) {
  comType = addField(QStringLiteral("条码格式："), new QComboBox(this));
  comType->addItem(QStringLiteral("商品条码+颜色+尺码"), barcodes::kColorThenSize);
  comType->addItem(QStringLiteral("商品条码+尺码+颜色"), barcodes::kSizeThenColor);
  lblSn = addField(QStringLiteral("商品编号："), new QLabel(this));
  lblName = addField(QStringLiteral("商品名称："), new QLabel(this));
  edtSptm = addField(QStringLiteral("商品条码："), new QLineEdit(this));
  edtSptm->setMaxLength(32);
  gridColor = addField(QStringLiteral("输入本款服装对应的颜色代码"), makeGrid(this, "gridColor"));
  gridCm = addField(QStringLiteral("输入本款服装对应的尺码代码"), makeGrid(this, "gridCm"));
  resize(640, 380);
}

void TF_Tmgl_Set::FormActivate() {
  const db::Database& db = dm().db();
  const auto g = db.query("select g_sn, g_name, g_sptm, g_tmtype, colorz_sn, cmz_sn from qmx_goods where g_sn = ?",
                          {goodsSn_});
  comType->setCurrentIndex(comType->findData(g.text(0, "g_tmtype")));
  lblSn->setText(g.text(0, "g_sn"));
  lblName->setText(g.text(0, "g_name"));
  edtSptm->setText(g.text(0, "g_sptm"));
  // The row order decides the column order: row i becomes column i of the grid and entry i of
  // colorSns_. The sizes below follow the same rule.
  const auto colors = db.query(
      "select c.color_sn, c.color_name from qmx_color c, qmx_colorz2 z where z.color_sn = c.color_sn and "
      "z.colorz_sn = ? order by c.id",
      {g.text(0, "colorz_sn")});
  const auto sizes = db.query(
      "select c.cm_sn, c.cm_name from qmx_cm c, qmx_cmz2 z where z.cm_sn = c.cm_sn and z.cmz_sn = ? order by c.id",
      {g.text(0, "cmz_sn")});
  // Both lists are appended to below, so keys left from an earlier product would shift every
  // pairing.
  colorSns_.clear();
  cmSns_.clear();
  QStringList colorCodes, cmCodes;
  for (int i = 0; i < colors.size(); ++i) {
    colorSns_ << colors.text(i, "color_sn");
    colorCodes << barcodes::storedColorFragment(db, goodsSn_, colorSns_.last());
  }
  for (int i = 0; i < sizes.size(); ++i) {
    cmSns_ << sizes.text(i, "cm_sn");
    cmCodes << barcodes::storedSizeFragment(db, goodsSn_, cmSns_.last());
  }
  fill(gridColor, colors, "color_name", colorCodes);
  fill(gridCm, sizes, "cm_name", cmCodes);
}

void TF_Tmgl_Set::save() {
  // Turns a grid into fragments of key, name and code. Column 1, for example, takes sns[1], the
  // name in row 0 and the code in row 1. A cell without an item counts as an empty code.
  auto typed = [](QTableWidget* g, const QStringList& sns) {
    std::vector<barcodes::Fragment> out;
    for (int i = 0; i < g->columnCount(); ++i) {
      const QTableWidgetItem* code = g->item(1, i);
      out.push_back({sns.value(i), g->item(0, i)->text(), sanitizeText(code ? code->text().trimmed() : QString())});
    }
    return out;
  };
  // The colliding override is refused as a whole (UserError), nothing written.
  barcodes::overrideSkus(dm().db(), goodsSn_, comType->currentData().toString(),
                         sanitizeText(edtSptm->text().trimmed()), typed(gridColor, colorSns_),
                         typed(gridCm, cmSns_));
}
