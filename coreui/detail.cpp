/*
 * Shows the quantities of one document line in a modal grid below a short block of goods details.
 * showLineDetail puts the table name, goods number and line id into shared state and runs the
 * form; FormActivate reads them back, checks the table, fills the labels, then has matrix_ laid
 * out and filled. The view reads matrix_ through model_, so each change to the matrix is followed
 * by a reload. Painting runs from the delegate back through the form to the model's styles.
 */
#include "coreui/detail.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/matrix/matrixdb.h"
#include "core/state/state.h"
#include "platform/base/numberformat.h"
#include "platform/ui/forms.h"

namespace {

// Draws each cell without calling the base class, because the headings are ordinary model cells in
// row 0 and column 0 and need a button look. The other cells take their style from the form.
class MatrixDelegate : public QStyledItemDelegate {
 public:
  explicit MatrixDelegate(TF_Detail* form) : QStyledItemDelegate(form), form_(form) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    if (index.row() == 0 || index.column() == 0) {  // the fixed headings
      p->fillRect(option.rect, option.palette.button());
      p->setPen(option.palette.mid().color());
      // A one-pixel outline reaches one pixel beyond the rectangle given, so a 60 by 18 cell is
      // framed as 59 by 17 to stay inside itself.
      p->drawRect(option.rect.adjusted(0, 0, -1, -1));
      p->setPen(option.palette.buttonText().color());
      p->drawText(option.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, index.data().toString());
      return;
    }
    const bool current = option.state & QStyle::State_HasFocus;
    const TF_Detail::CellStyle s = form_->StringGridInDrawCell(index.column(), index.row(), current);
    // A background from the style wins even over the selection colour; only cells without one show
    // the highlight.
    const QColor bg = s.background.isValid()
                          ? s.background
                          : (option.state & QStyle::State_Selected ? option.palette.highlight().color()
                                                                   : option.palette.base().color());
    // The painter is shared by the cells, so the bold font must not carry over to the next one.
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

}  // namespace

TF_Detail::TF_Detail() {
  setWindowTitle(QStringLiteral("详细数据"));
  auto* lay = new QVBoxLayout(this);
  auto* info = new QGroupBox(QStringLiteral("商品信息"));
  auto* form = new QGridLayout(info);
  // Each caption and value pair takes two grid columns: col 1 puts the caption in column 2 and the
  // value in column 3.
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

  model_ = new MatrixModel(matrix_, MatrixModel::Look::Detail, this);
  StringGridIn = new QTableView;
  StringGridIn->setModel(model_);
  // The matrix brings its own headings as cells, so the view's headers are hidden; the hidden
  // vertical header still sets the row height.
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


void TF_Detail::FormActivate() {
  // The table name goes into the statements, so only known ones pass.
  const QString table = state::detailTable;
  matrix::requireLineDetailTable(table);
  db::Dataset& q = dm().openSelect(
      "select g_sn,g_name,gg_name,dw_name,g_sccs,g_kc from qmx_goods where g_sn=?", {state::curGoodsSn});
  // Without a goods row every label is emptied, so the previous goods do not stay on screen. The
  // texts are read before q is closed.
  auto text = [&](const char* column) { return q.recordCount() ? q.text(0, column) : QString(); };
  gsn->setText(text("g_sn"));
  gname->setText(text("g_name"));
  ggname->setText(text("gg_name"));
  dwname->setText(text("dw_name"));
  gsccs->setText(text("g_sccs"));
  gkc->setText(text("g_kc"));
  q.close();
  setGoodsSL(table, state::formParam);
  setGoodsSLValue(table, state::formParam);
}

// The arguments change places here: this form addresses cells by column first, the model by row
// first.
QString TF_Detail::cell(int col, int row) const { return model_->cellText(row, col); }
int TF_Detail::columnCount() const { return model_->columnCount(); }
int TF_Detail::rowCount() const { return model_->rowCount(); }

void TF_Detail::setGoodsSL(const QString& tablename, const QString& rid) {
  // A line without colour-and-size rows shows an empty matrix rather than
  // the previous line's headings.
  matrix::layoutFromLine(dm().db(), tablename, rid.toLongLong(), matrix_);
  model_->reload();
}

void TF_Detail::setGoodsSLValue(const QString& tablename, const QString& rid) {
  // An id that is no number becomes 0 in toLongLong.
  matrix::fillFromLine(dm().db(), tablename, rid.toLongLong(), matrix_);
  model_->reload();
}

TF_Detail::CellStyle TF_Detail::StringGridInDrawCell(int col, int row, bool current) const {
  CellStyle s = model_->styleOf(row, col, current);
  // Only the text colour gets a default here; an invalid background is left for the delegate,
  // which knows the selection state.
  if (!s.text.isValid()) s.text = palette().text().color();
  return s;
}

void showLineDetail(const QString& detailTable, const QString& goodsSn, const QString& lineId) {
  if (lineId.trimmed().isEmpty()) return;
  // This must stay a named local, so that the values last until the modal exec below has returned.
  state::HandOver handOver{
      {state::detailTable, detailTable}, {state::curGoodsSn, goodsSn}, {state::formParam, lineId}};
  forms::get<TF_Detail>().exec();
}
