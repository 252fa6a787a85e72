/*
 * Shows one product's row from qmx_goods in labels and lets the operator set the points one piece
 * costs. goodsSn must be set before FormActivate() runs, because it picks the row read there and
 * is passed on again by save(). The labels are filled on activation, so the same dialog object can
 * serve another product after goodsSn changes. Writing is left to members::setGiftPoints.
 */
#include "members/zpgl_sele.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "members/rules/gifts.h"

TF_Zpgl_Sele::TF_Zpgl_Sele(QWidget* parent)
    : EditDialog("TF_Zpgl_Sele", QStringLiteral("赠品设置"), QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  lblSn = addField(QStringLiteral("商品编号："), new QLabel(this));
  lblName = addField(QStringLiteral("商品名称："), new QLabel(this));
  lblStyle = addField(QStringLiteral("款型说明："), new QLabel(this));
  lblUnit = addField(QStringLiteral("单位："), new QLabel(this));
  lblMaker = addField(QStringLiteral("品牌厂商："), new QLabel(this));
  lblColour = addField(QStringLiteral("颜色："), new QLabel(this));
  lblStock = addField(QStringLiteral("库存："), new QLabel(this));
  lblRemark = addField(QStringLiteral("备注："), new QLabel(this));
  auto* points = new QWidget(this);
  auto* row = new QHBoxLayout(points);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("该商品赠送一件需"), points));
  edtPoints = new QSpinBox(points);
  // Five digits either way, so that a negative entry reaches its message.
  edtPoints->setRange(-99999, 99999);
  row->addWidget(edtPoints);
  row->addWidget(new QLabel(QStringLiteral("分"), points));
  row->addStretch(1);
  addRow(QString(), points);
}

void TF_Zpgl_Sele::FormActivate() {
  // When several rows share a g_sn, the one with the lowest id is shown, so repeated openings
  // agree.
  const db::ResultSet r = dm().db().query(
      QStringLiteral("select g_sn, g_name, gg_name, dw_name, g_sccs, color_name, g_kc, g_bz, g_zpjf from qmx_goods "
                     "where g_sn=? order by id limit 1"),
      {goodsSn});
  // A number without a row gives blank labels and 0 points instead of a read of row 0.
  const auto text = [&](const char* field) { return r.empty() ? QString() : r.text(0, field); };
  lblSn->setText(text("g_sn"));
  lblName->setText(text("g_name"));
  lblStyle->setText(text("gg_name"));
  lblUnit->setText(text("dw_name"));
  lblMaker->setText(text("g_sccs"));
  lblColour->setText(text("color_name"));
  lblStock->setText(text("g_kc"));
  lblRemark->setText(text("g_bz"));
  edtPoints->setValue(r.empty() ? 0 : int(r.number(0, "g_zpjf")));
  edtPoints->setFocus();
  // With the old value selected, the first typed digit replaces it.
  edtPoints->selectAll();
}

void TF_Zpgl_Sele::save() {
  // The mode is read at this moment, not at opening, so state::editMode must stay unchanged while
  // the dialog is up. Any value other than "add" passes false.
  members::setGiftPoints(dm().db(), goodsSn, edtPoints->value(), state::editMode == QLatin1String("add"));
}
