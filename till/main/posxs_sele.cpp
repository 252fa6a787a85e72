/*
 * Lets the cashier take one cell of a goods' stock table, with colours down the rows and sizes
 * across the columns. FormActivate fills matrix_ from the database and reloads model_, which both
 * the grid and its delegate read. Row 0 and column 0 of the model hold the captions, so a matrix
 * index is one less than its grid index. Double click, Enter and the OK button end in pick, which
 * gives the picked fields their values and closes the dialog as accepted.
 */
#include "till/main/posxs_sele.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/matrixmodel.h"
#include "platform/base/messages.h"
#include "till/rules/picker.h"

namespace {

const QColor kCurrentCell(0x5C, 0x8A, 0xD6);

// Paints every cell as the matrix model styles it, the current cell on its
// own colour, each framed with its text 2 pixels in.
class PickerDelegate : public QStyledItemDelegate {
 public:
  // The view is also the QObject parent and so frees the delegate; setItemDelegate does not take
  // ownership.
  PickerDelegate(MatrixModel* model, QTableView* view) : QStyledItemDelegate(view), model_(model), view_(view) {}

  void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int r = index.row(), c = index.column();
    p->save();
    QColor background = option.palette.base().color();
    QColor text = option.palette.text().color();
    QFont font = option.font;
    // Caption cells take the button colour and skip the model's style, so they stay plain even
    // when one of them is current.
    if (r == 0 || c == 0) {
      background = option.palette.button().color();
    } else {
      const bool current = view_->currentIndex() == index;
      const MatrixModel::CellStyle s = model_->styleOf(r, c, current);
      if (s.background.isValid()) background = s.background;
      if (s.text.isValid()) text = s.text;
      font.setBold(s.bold);
      // Set after the model's background so that it wins; the model's text colour and bold still
      // apply to the current cell.
      if (current) background = kCurrentCell;
    }
    p->fillRect(option.rect, background);
    p->setPen(option.palette.mid().color());
    // A one pixel pen draws a rectangle one pixel wider and higher than its size. In a cell of 64
    // by 18 the adjusted 63 by 17 frame covers exactly the cell and does not run into its
    // neighbours.
    p->drawRect(option.rect.adjusted(0, 0, -1, -1));
    p->setPen(text);
    p->setFont(font);
    p->drawText(option.rect.adjusted(2, 2, -2, -2), Qt::AlignLeft | Qt::AlignTop, model_->cellText(r, c));
    p->restore();
  }

 private:
  MatrixModel* model_;
  QTableView* view_;
};

}  // namespace

TF_Posxs_Sele::TF_Posxs_Sele(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Sele");
  setWindowTitle(QStringLiteral("选择尺码和颜色"));
  resize(640, 420);
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  const auto label = [this](const char* name) {
    auto* l = new QLabel(this);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet("color: blue");
    return l;
  };
  gsn = label("gsn");
  gname = label("gname");
  cm = label("cm");
  colorname = label("colorname");
  top->addWidget(new QLabel(QStringLiteral("商品编号："), this));
  top->addWidget(gsn);
  top->addSpacing(12);
  top->addWidget(new QLabel(QStringLiteral("商品名称："), this));
  top->addWidget(gname, 1);
  v->addLayout(top);
  auto* chosen = new QHBoxLayout;
  chosen->addWidget(new QLabel(QStringLiteral("当前选择的尺码："), this));
  chosen->addWidget(cm);
  chosen->addSpacing(12);
  chosen->addWidget(new QLabel(QStringLiteral("颜色："), this));
  chosen->addWidget(colorname);
  chosen->addStretch();
  chkHide = new QCheckBox(QStringLiteral("隐藏0库存的颜色尺码"), this);
  chkHide->setObjectName("chkHide");
  chosen->addWidget(chkHide);
  v->addLayout(chosen);

  model_ = new MatrixModel(matrix_, MatrixModel::Look::Detail, this);
  grid = new QTableView(this);
  grid->setObjectName("grid");
  grid->setModel(model_);
  grid->setItemDelegate(new PickerDelegate(model_, grid));
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setDefaultSectionSize(64);
  grid->verticalHeader()->setDefaultSectionSize(18);
  // Without this a double click or a key could open an editor instead of leading to a pick.
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  v->addWidget(grid, 1);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(new QLabel(QStringLiteral("说明：双击或回车选择"), this));
  bottom->addStretch();
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton(QStringLiteral("退出(Esc)"), this);
  btnCancel->setObjectName("btnCancel");
  bottom->addWidget(btnOK);
  bottom->addWidget(btnCancel);
  v->addLayout(bottom);

  // Must follow setModel, which gives the view a new selection model; a connection made earlier
  // would hang on the wrong object.
  connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { cellChanged(i.row(), i.column()); });
  connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { pick(i.row(), i.column()); });
  connect(btnOK, &QPushButton::clicked, this, &TF_Posxs_Sele::confirmKey);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(chkHide, &QCheckBox::clicked, this, &TF_Posxs_Sele::chkHideClick);
}

TF_Posxs_Sele::~TF_Posxs_Sele() = default;

// Drops the last pick first, so that a cancelled dialog cannot hand back the size and colour of an
// earlier goods.
void TF_Posxs_Sele::FormActivate() {
  cm->clear();
  colorname->clear();
  pickedSize.clear();
  pickedColor.clear();
  pickedStock.clear();
  const till::PickerGoods g = till::loadPickerMatrix(dm().db(), state::curGoodsSn, state::dialogParam, matrix_);
  gsn->setText(g.g_sn);
  gname->setText(g.g_name);
  // The model is reloaded before rows and columns are hidden, because chkHideClick loops over the
  // model's new counts.
  model_->reload();
  chkHideClick();
  state::curGoodsSn.clear();
  state::dialogParam.clear();
  // Starts on the first cell past the captions. The move of the current index reaches cellChanged,
  // which fills the size and colour labels.
  grid->setCurrentIndex(model_->index(1, 1));
}

void TF_Posxs_Sele::cellChanged(int row, int col) {
  if (!model_->isDataCell(row, col)) {
    cm->clear();
    colorname->clear();
    return;
  }
  cm->setText(model_->cellText(0, col));
  colorname->setText(model_->cellText(row, 0));
}

// An empty refusal text means the cell may be sold. On a refusal the dialog stays open and the
// picked fields keep what they had.
bool TF_Posxs_Sele::pick(int row, int col) {
  if (!model_->isDataCell(row, col)) return false;
  const QString stock = model_->cellText(row, col);
  const QString refusal = till::pickRefusal(stock, settings::csKc);
  if (!refusal.isEmpty()) {
    msg::notify(refusal);
    return false;
  }
  // The results are stored before accept, so they are ready for whoever acts on the closing of the
  // dialog.
  pickedSize = model_->cellText(0, col);
  pickedColor = model_->cellText(row, 0);
  pickedStock = stock;
  state::handOverText = stock;
  accept();
  return true;
}

void TF_Posxs_Sele::confirmKey() {
  // Without a current cell the index gives row -1 and column -1; pick puts these to isDataCell
  // before it reads any text.
  const QModelIndex i = grid->currentIndex();
  pick(i.row(), i.column());
}

// Enter picks only from the grid. The result is true even when pick refuses the cell, since the
// key has been used either way.
bool TF_Posxs_Sele::enterKey(QWidget* field) {
  if (field != grid) return false;
  confirmKey();
  return true;
}

void TF_Posxs_Sele::chkHideClick() {
  // Shows everything again first, because hidden sections belong to the view and would otherwise
  // carry over from the previous goods or setting.
  for (int r = 1; r < model_->rowCount(); ++r) grid->setRowHidden(r, false);
  for (int c = 1; c < model_->columnCount(); ++c) grid->setColumnHidden(c, false);
  if (!chkHide->isChecked()) return;
  const till::ZeroLines z = till::zeroLines(matrix_);
  // Zero lines are counted from 0 in the matrix, so one is added for the caption: colour 0 hides
  // grid row 1, and size 2 hides grid column 3.
  for (int r : z.colors) grid->setRowHidden(r + 1, true);
  for (int c : z.sizes) grid->setColumnHidden(c + 1, true);
}

void TF_Posxs_Sele::hideEvent(QHideEvent* e) {
  chkHide->setChecked(false);
  // setChecked does not emit clicked, the signal this slot hangs on, so the rows and columns must
  // be brought back by a direct call.
  chkHideClick();
  BaseDialog::hideEvent(e);
}
