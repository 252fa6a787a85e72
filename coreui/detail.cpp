#include "coreui/detail.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/state.h"
#include "platform/base/numberformat.h"
#include "platform/ui/forms.h"

namespace {

const QString kTotal = QStringLiteral("合计");

class MatrixDelegate : public QStyledItemDelegate {
 public:
  explicit MatrixDelegate(TF_Detail* form) : QStyledItemDelegate(form), form_(form) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.row() == 0 || index.column() == 0) {  // the fixed headings
      p->fillRect(option.rect, option.palette.button());
      p->setPen(option.palette.mid().color());
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
      p->setPen(option.palette.buttonText().color());
      p->drawText(option.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
      return;
    }
    const bool current = option.state & QStyle::State_HasFocus;
    const TF_Detail::CellStyle s = form_->StringGridInDrawCell(index.column(), index.row(), current);
    const QColor bg = s.background.isValid()
                          ? s.background
                          : (option.state & QStyle::State_Selected ? option.palette.highlight().color()
                                                                   : option.palette.base().color());
    p->save();
    p->fillRect(option.rect, bg);
    p->setPen(option.palette.mid().color());
    p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    QFont f = option.font;
    f.setBold(s.bold);
    p->setFont(f);
    p->setPen(s.text);
    p->drawText(option.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
    p->restore();
  }

 private:
  TF_Detail* form_;
};

double cellNumber(const QString& text) { return text.trimmed().toDouble(); }

}  // namespace

TF_Detail::TF_Detail() {
  setWindowTitle(QStringLiteral("详细数据"));
  auto* lay = new QVBoxLayout(this);
  auto* info = new QGroupBox(QStringLiteral("商品信息"));
  auto* form = new QGridLayout(info);
  auto value = [&](const char* caption, int row, int col, const char* color) {
    form->addWidget(new QLabel(QString::fromUtf8(caption)), row, col * 2);
    auto* l = new QLabel;
    l->setStyleSheet(QStringLiteral("color: %1").arg(color));
    form->addWidget(l, row, col * 2 + 1);
    return l;
  };
  gsn = value("商品编号：", 0, 0, "blue");
  gname = value("商品名称：", 0, 1, "red");
  gsccs = value("品牌厂商：", 1, 0, "blue");
  ggname = value("款型说明：", 1, 1, "blue");
  dwname = value("单        位：", 2, 0, "blue");
  gkc = value("当前库存：", 2, 1, "red");
  lay->addWidget(info);
  lay->addWidget(new QLabel(QStringLiteral("详细数量")));

  StringGridIn = new QTableWidget(5, 5);
  StringGridIn->horizontalHeader()->hide();
  StringGridIn->verticalHeader()->hide();
  StringGridIn->verticalHeader()->setDefaultSectionSize(18);
  StringGridIn->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGridIn->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGridIn->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StringGridIn->setSelectionMode(QAbstractItemView::ContiguousSelection);
  StringGridIn->setItemDelegate(new MatrixDelegate(this));
  lay->addWidget(StringGridIn, 1);

  auto* quit = new QPushButton(QStringLiteral("退出(Esc)"));
  connect(quit, &QPushButton::clicked, this, &TF_Detail::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(quit);
  lay->addLayout(buttons);
  resize(560, 420);
}

void TF_Detail::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  FormActivate();
}

void TF_Detail::FormActivate() {
  // The table name goes into the statements, so only known ones pass.
  const QString table = state::detailTable;
  if (!isDetailTable(table))
    throw std::invalid_argument("not a colour-and-size table: " + table.toStdString());
  db::Dataset& q = dm().openSelect(
      "select g_sn,g_name,gg_name,dw_name,g_sccs,g_kc from qmx_goods where g_sn=?", {state::curGoodsSn});
  auto text = [&](const char* column) { return q.recordCount() ? q.text(0, column) : QString(); };
  gsn->setText(text("g_sn"));
  gname->setText(text("g_name"));
  ggname->setText(text("gg_name"));
  dwname->setText(text("dw_name"));
  gsccs->setText(text("g_sccs"));
  gkc->setText(text("g_kc"));
  q.close();
  setGoodsSL(table, state::formParam, StringGridIn);
  setGoodsSLValue(table, state::formParam, StringGridIn);
}

QString TF_Detail::cell(int col, int row) const {
  const QTableWidgetItem* it = StringGridIn->item(row, col);
  return it ? it->text() : QString();
}

void TF_Detail::setCell(QTableWidget* g, int col, int row, const QString& text) {
  QTableWidgetItem* it = g->item(row, col);
  if (!it) {
    it = new QTableWidgetItem;
    g->setItem(row, col, it);
  }
  it->setText(text);
}

void TF_Detail::setGoodsSL(const QString& tablename, const QString& rid, QTableWidget* myGrid) {
  const db::Params line{rid.toLongLong()};
  const db::ResultSet sizes = dm().db().query(
      "select cm_name from qmx_cm where cm_sn in (select cm_sn from " + tablename + " where tid=?) order by id",
      line);
  const db::ResultSet colours = dm().db().query(
      "select color_name from qmx_color where color_sn in (select color_sn from " + tablename +
          " where tid=?) order by id",
      line);
  // A line without colour-and-size rows shows an empty matrix rather than
  // the previous line's headings.
  myGrid->clearContents();
  myGrid->setColumnCount(sizes.size() + 2);
  myGrid->setRowCount(colours.size() + 2);
  setCell(myGrid, 0, 0, QStringLiteral("颜色/尺码"));
  for (int i = 0; i < sizes.size(); ++i) setCell(myGrid, i + 1, 0, sizes.text(i, "cm_name"));
  setCell(myGrid, sizes.size() + 1, 0, kTotal);
  for (int i = 0; i < colours.size(); ++i) setCell(myGrid, 0, i + 1, colours.text(i, "color_name"));
  setCell(myGrid, 0, colours.size() + 1, kTotal);
}

void TF_Detail::setGoodsSLValue(const QString& tablename, const QString& rid, QTableWidget* myGrid) {
  const int C = myGrid->columnCount() - 2, R = myGrid->rowCount() - 2;
  for (int r = 1; r <= R; ++r)
    for (int c = 1; c <= C; ++c) setCell(myGrid, c, r, QString());
  for (int c = 1; c <= C; ++c) setGridSum(c, 1, myGrid);
  for (int r = 1; r <= R; ++r) setGridSum(1, r, myGrid);
  if (C == 0 || R == 0) setCell(myGrid, C + 1, R + 1, QStringLiteral("0"));

  const db::ResultSet rows = dm().db().query(
      "select a.t_sl,b.cm_name,c.color_name from " + tablename +
          " a,qmx_cm b,qmx_color c where a.cm_sn=b.cm_sn and a.color_sn=c.color_sn and a.tid=? order by a.id",
      {rid.toLongLong()});
  for (int i = 0; i < rows.size(); ++i) {
    int row = -1, col = -1;
    for (int r = 1; r <= R && row < 0; ++r)
      if (cell(0, r) == rows.text(i, "color_name")) row = r;
    for (int c = 1; c <= C && col < 0; ++c)
      if (cell(c, 0) == rows.text(i, "cm_name")) col = c;
    if (row < 0 || col < 0) continue;
    setCell(myGrid, col, row, db::valueText(rows.rows[size_t(i)][0]));
    setGridSum(col, row, myGrid);
  }
}

void TF_Detail::setGridSum(int iCol, int iRow, QTableWidget* myGrid) {
  const int C = myGrid->columnCount() - 2, R = myGrid->rowCount() - 2;
  auto at = [&](int c, int r) {
    const QTableWidgetItem* it = myGrid->item(r, c);
    return it ? it->text() : QString();
  };
  // Quantities may carry decimals; totals add them as numbers.
  double colSum = 0, rowSum = 0, grand = 0;
  for (int r = 1; r <= R; ++r)
    if (!at(iCol, r).isEmpty()) colSum += cellNumber(at(iCol, r));
  for (int c = 1; c <= C; ++c)
    if (!at(c, iRow).isEmpty()) rowSum += cellNumber(at(c, iRow));
  setCell(myGrid, iCol, R + 1, num::plainNumber(colSum));
  setCell(myGrid, C + 1, iRow, num::plainNumber(rowSum));
  for (int r = 1; r <= R; ++r)
    if (!at(C + 1, r).isEmpty()) grand += cellNumber(at(C + 1, r));
  setCell(myGrid, C + 1, R + 1, num::plainNumber(grand));
}

TF_Detail::CellStyle TF_Detail::StringGridInDrawCell(int col, int row, bool current) const {
  CellStyle s;
  s.text = palette().text().color();
  const QString t = cell(col, row);
  if (!t.isEmpty() && t != "0") {
    if (!current) s.background = QColor(248, 182, 81);
    s.text = Qt::red;
    s.bold = true;
  }
  const int lastCol = StringGridIn->columnCount() - 1, lastRow = StringGridIn->rowCount() - 1;
  if (col == lastCol || row == lastRow) {
    s.background = QColor(142, 216, 129);
    s.text = Qt::blue;
    s.bold = true;
  }
  if (col == lastCol && row == lastRow) s.text = Qt::red;
  return s;
}

void showLineDetail(const QString& detailTable, const QString& goodsSn, const QString& lineId) {
  if (lineId.trimmed().isEmpty()) return;
  state::HandOver handOver{
      {state::detailTable, detailTable}, {state::curGoodsSn, goodsSn}, {state::formParam, lineId}};
  forms::get<TF_Detail>().exec();
}
