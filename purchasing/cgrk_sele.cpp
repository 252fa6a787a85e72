#include "purchasing/cgrk_sele.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "posting/stockin_lines.h"
#include "purchasing/cgth_sele.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

// A field of the receipt's editor that a stock-in has no use for.
void hideWithCaptions(QWidget& dialog, QWidget* field) {
  field->hide();
  for (QLabel* l : dialog.findChildren<QLabel*>())
    if (l->buddy() == field) l->hide();
}

}  // namespace

TF_Cgrk_Sele::TF_Cgrk_Sele(QWidget* parent) : TF_Cgjh_Sele(parent) {
  setWindowTitle(QStringLiteral("商品信息(商品入库)"));
  relabelReturn(*this, "请在下面表格中输入您的进货数量", "请在下面表格中输入入库数量");
  relabelReturn(*this, "商品进货信息", "商品信息");
  relabelReturn(*this, "总数量：", "入库数量：");
  for (QTabWidget* t : findChildren<QTabWidget*>())
    for (int i = 0; i < t->count(); ++i)
      if (t->tabText(i) == QStringLiteral("库存详细信息")) t->setTabText(i, QStringLiteral("进货详细信息"));
  for (QWidget* w : {static_cast<QWidget*>(gscjj), static_cast<QWidget*>(tgpjjj), static_cast<QWidget*>(tzje),
                     static_cast<QWidget*>(tdzl), static_cast<QWidget*>(ttax), static_cast<QWidget*>(ttaxdj),
                     static_cast<QWidget*>(tnote), static_cast<QWidget*>(chkHide)})
    hideWithCaptions(*this, w);
  tsl->setStyleSheet(QStringLiteral("color: red"));

  QGroupBox* group = tsl->parentWidget()->findChild<QGroupBox*>();
  if (!group) group = qobject_cast<QGroupBox*>(tsl->parentWidget());
  auto* g = static_cast<QGridLayout*>(group->layout());
  auto fact = [&](const char* caption, int row, int col) {
    g->addWidget(new QLabel(QString::fromUtf8(caption)), row, col * 2);
    auto* l = new QLabel;
    g->addWidget(l, row, col * 2 + 1);
    return l;
  };
  tgldjh = fact("进货单号：", 4, 0);
  tjhsl = fact("进货数量：", 4, 1);
  trksl = fact("已入库数：", 5, 0);
  g->addWidget(new QLabel(QStringLiteral("交货日期：")), 5, 2);
  tjhrq = new QDateEdit;
  tjhrq->setDisplayFormat(kDateFormat);
  tjhrq->setCalendarPopup(true);
  g->addWidget(tjhrq, 5, 3);
}

void TF_Cgrk_Sele::prepare() {
  scratchWritten_ = 0;
  db::Database& db = dm().ADOConn;
  const qint64 id2 = state::curGoodsSn.toLongLong();
  const auto p = posting::purchaseLineOf(db, id2);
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

  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::Kc);
  setGoodsSL(text("cmz_sn"), text("colorz_sn"), Grid::In);
  placeCells(Grid::Kc, posting::orderedCells(db, id2));
  setWindowTitle(QStringLiteral("商品信息(商品入库)(商品编号:") + goodsSn + QStringLiteral(",商品名称:") +
                 text("g_name") + ")");

  const QString mode = state::editMode;
  QString delivery = dates::today();
  if (mode == QLatin1String("cgjh_modi")) {
    delivery = db::valueText(db.scalar("select t_jhrq from qmx_tempspxf where id=?", {opener().scratchId}));
    placeCells(Grid::In, posting::cellsOfStockInScratch(db, opener().scratchId));
  } else if (mode == QLatin1String("cgjh") || mode == QLatin1String("cgjh_modish")) {
    delivery = db::valueText(db.scalar("select t_jhrq from qmx_rksp where id=?", {opener().lineId}));
    placeCells(Grid::In, posting::cellsOfStockInLine(db, opener().lineId));
  } else {
    placeCells(Grid::In, posting::openCells(db, id2));
  }
  const QDate d = QDate::fromString(delivery.left(10), kDateFormat);
  tjhrq->setDate(d.isValid() ? d : QDate::fromString(dates::today(), kDateFormat));
}

bool TF_Cgrk_Sele::checkGridNum() {
  matrix::ColorSizeMatrix& in = quantities();
  const matrix::ColorSizeMatrix& ordered = stock();
  in.clearLimits();
  for (int r = 0; r < in.colorCount(); ++r)
    for (int c = 0; c < in.sizeCount(); ++c) in.setLimit(r, c, ordered.quantity(r, c));
  const std::optional<matrix::LimitBreach> breach = in.firstBreach();
  if (!breach) return true;
  msg::notify(breach->kind == matrix::LimitBreach::Kind::NoStock
                  ? QStringLiteral("采购数量为0不允许入库，重新输入！")
                  : QStringLiteral("入库数量不能大于采购数量，重新输入！"));
  StringGridIn->setCurrentIndex(inputModel()->index(breach->cell.row + 1, breach->cell.col + 1));
  StringGridIn->setFocus();
  return false;
}

void TF_Cgrk_Sele::btnOKClick() {
  if (quantities().total() <= 0) {
    msg::notify(QStringLiteral("入库数量必须大于0，重新输入！"));
    return;
  }
  if (!checkGridNum()) return;
  const posting::StockInLine line{tjhrq->date().toString(kDateFormat), saveGridValueMx()};
  db::Database& db = dm().ADOConn;
  const QString mode = state::editMode;
  try {
    if (mode == QLatin1String("cgjh_add")) {
      const auto p = posting::purchaseLineOf(db, state::curGoodsSn.toLongLong());
      if (!p) throw UserError(QStringLiteral("没有找到与该条码匹配的商品，\r\n\r\n或收货已完成。请检查！"));
      scratchWritten_ = posting::addStockInScratch(db, state::curOperatorName, *p, line);
    } else if (mode == QLatin1String("cgjh_modi")) {
      posting::updateStockInScratch(db, opener().scratchId, line);
    } else if (mode == QLatin1String("cgjh") || mode == QLatin1String("cgjh_modish")) {
      posting::updateStockInLine(db, opener().lineId, state::curOperatorName, line,
                                 mode == QLatin1String("cgjh_modish"));
    } else {
      throw std::invalid_argument("unknown stock-in line editor mode " + mode.toStdString());
    }
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  accept();
}
