#include "purchasing/cgrk_add.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/oplog.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/classtree.h"
#include "coreui/datasetmodel.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "posting/stockin_lines.h"
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_sele.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"

namespace {

constexpr int kId2Role = Qt::UserRole + 1;

// Shown columns, then the hidden ones.
const QStringList kListColumns = {"g_sn",  "g_name",  "dw_name", "gg_name",    "jh_sl", "jh_rksl",
                                  "j_sn",  "g_jm",    "g_sptm",  "color_name", "id2"};
constexpr int kShownColumns = 7;
// Searched by the live filter, compared upper-cased.
const QStringList kSearchFields = {"g_name", "g_jm", "g_sn", "gg_name", "g_sptm"};
QString upper(const QString& text) { return text.toUpper(); }

QTableView* gridOf(QAbstractItemModel* model) {
  auto* v = new QTableView;
  v->setModel(model);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setSelectionMode(QAbstractItemView::SingleSelection);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->verticalHeader()->hide();
  return v;
}

QString quantityText(const QVariant& v) { return roundedText(v.toDouble(), 6); }

}  // namespace

TF_Cgrk_Add::TF_Cgrk_Add(QWidget* parent) : TF_Cgrk_Add(stockInWindows(), parent) {}

TF_Cgrk_Add::TF_Cgrk_Add(const Follower& f, QWidget* parent) : BaseDialog(parent), f_(f) {
  setWindowTitle(QStringLiteral("增加商品(") + f.title + ")");
  const QStringList kListCaptions = {"商品编号", "商品名称", "单位", "规格型号", f.sourceQtyCaption, f.qtyCaption, "单据号"};
  resize(1200, 640);
  auto* lay = new QHBoxLayout(this);

  auto* left = new QWidget;
  auto* leftLay = new QVBoxLayout(left);
  tkey = new QLineEdit;
  tkey->setPlaceholderText(QStringLiteral("输入商品编号、名称或条码查询"));
  leftLay->addWidget(tkey);
  list = new lists::ListModel(this);
  classList = new lists::ListModel(this);
  for (lists::ListModel* m : {list, classList}) {
    for (int c = 0; c < kListCaptions.size(); ++c) m->setCaption(kListColumns[c], kListCaptions[c]);
    m->setRows(nullptr, kListColumns);
  }
  gridList = gridOf(list);
  gridClass = gridOf(classList);
  cxPage = new QTabWidget;
  cxPage->addTab(gridList, QStringLiteral("商品清单"));
  auto* byClass = new QSplitter;
  DBTreeView = new QTreeWidget;
  DBTreeView->setHeaderHidden(true);
  byClass->addWidget(DBTreeView);
  byClass->addWidget(gridClass);
  cxPage->addTab(byClass, QStringLiteral("商品列表"));
  leftLay->addWidget(cxPage);
  auto* leftButtons = new QHBoxLayout;
  auto* sele = new QPushButton(QStringLiteral("加入所选商品"));
  btnZdrk = new QPushButton(f.wholeButton);
  leftButtons->addWidget(sele);
  leftButtons->addWidget(btnZdrk);
  leftButtons->addStretch();
  leftLay->addLayout(leftButtons);
  lay->addWidget(left, 3);

  auto* right = new QGroupBox(QStringLiteral("所选商品"));
  auto* rightLay = new QVBoxLayout(right);
  temp = new QStandardItemModel(this);
  temp->setHorizontalHeaderLabels({"商品编号", "商品名称", "单位", "数量"});
  gridTemp = gridOf(temp);
  rightLay->addWidget(gridTemp);
  tempCount = new QLabel;
  rightLay->addWidget(tempCount);
  auto* rightButtons = new QHBoxLayout;
  auto* modi = new QPushButton(QStringLiteral("修改(F9)"));
  auto* del = new QPushButton(QStringLiteral("删除(Del)"));
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"));
  for (auto* b : {modi, del, ok, cancel}) rightButtons->addWidget(b);
  rightLay->addLayout(rightButtons);
  lay->addWidget(right, 2);

  for (QTableView* v : {gridList, gridClass}) connect(v, &QTableView::doubleClicked, this, &TF_Cgrk_Add::btnSeleClick);
  connect(gridTemp, &QTableView::doubleClicked, this, &TF_Cgrk_Add::btnModiClick);
  connect(sele, &QPushButton::clicked, this, &TF_Cgrk_Add::btnSeleClick);
  connect(btnZdrk, &QPushButton::clicked, this, &TF_Cgrk_Add::btnZdrkClick);
  connect(modi, &QPushButton::clicked, this, &TF_Cgrk_Add::btnModiClick);
  connect(del, &QPushButton::clicked, this, &TF_Cgrk_Add::btnDelClick);
  connect(ok, &QPushButton::clicked, this, &TF_Cgrk_Add::btnOKClick);
  connect(cancel, &QPushButton::clicked, this, &TF_Cgrk_Add::FormClose);
  connect(cxPage, &QTabWidget::currentChanged, this, &TF_Cgrk_Add::cxPageChange);
  connect(DBTreeView, &QTreeWidget::currentItemChanged, this, &TF_Cgrk_Add::cxPageChange);
  connect(tkey, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const QString clean = sanitizeText(typed);
    if (clean != typed) tkey->setText(clean);
    tkeyChange();
  });

  runEditor = [](SourceLineEditor& editor) { return editor.exec() == QDialog::Accepted; };
}

bool TF_Cgrk_Add::forPending() const { return state::docFormTag == f_.pendingTag; }

QString TF_Cgrk_Add::linesTable() const {
  return db::checkedName(documents::kindByPrefix(f_.kind().prefix)->lines.table);
}
QString TF_Cgrk_Add::headerTable() const {
  return db::checkedName(documents::kindByPrefix(f_.kind().prefix)->header.table);
}

QString TF_Cgrk_Add::targetNo() const {
  if (!forPending()) return opener_.docNo;
  return db::valueText(dm().ADOConn.scalar(QStringLiteral("select gl_djh from %1 where id=?").arg(headerTable()), {opener_.headerId}));
}

void TF_Cgrk_Add::FormActivate() {
  {
    const QSignalBlocker a(tkey), b(cxPage), c(DBTreeView);
    tkey->clear();
    cxPage->setCurrentIndex(0);
    fillGoodsClassTree(DBTreeView);
  }
  clearTempLines(dm().ADOConn, state::curOperatorName);
  cxPageChange();
  loadScratch();
  setZdrk();
  tkey->setFocus();
}

QTableView* TF_Cgrk_Add::activeGrid() const { return cxPage->currentIndex() == 0 ? gridList : gridClass; }
lists::ListModel* TF_Cgrk_Add::activeModel() const { return cxPage->currentIndex() == 0 ? list : classList; }
const db::ResultSet& TF_Cgrk_Add::activeLines() const { return cxPage->currentIndex() == 0 ? lines_ : classLines_; }

void TF_Cgrk_Add::cxPageChange() {
  db::Database& db = dm().ADOConn;
  const bool byClass = cxPage->currentIndex() == 1;
  QString classSn;
  if (byClass)
    classSn = db::valueText(db.scalar("select gc_sn from qmx_goodsclass where gc_key=?", {classKeyOf(DBTreeView)}));
  db::ResultSet& lines = byClass ? classLines_ : lines_;
  lines = byClass && classSn.isEmpty()
              ? db::ResultSet{}
              : posting::openPurchaseLines(db, opener_.warehouseSn, opener_.supplierSn, classSn, f_.kind());
  (byClass ? classIndex_ : index_).emplace(lines, kSearchFields, &upper);
  activeModel()->setRows(&lines, kListColumns);
  for (int c = kShownColumns; c < int(kListColumns.size()); ++c) activeGrid()->setColumnHidden(c, true);
  tkeyChange();
}

void TF_Cgrk_Add::tkeyChange() {
  const std::optional<lists::TextIndex>& index = cxPage->currentIndex() == 0 ? index_ : classIndex_;
  if (index) activeModel()->setShownRows(index->rowsMatching(tkey->text().trimmed().toUpper()));
}

// The source row of the focused line, else of the first one shown; -1
// when none shows.
int TF_Cgrk_Add::currentRow() const {
  const QModelIndex i = activeGrid()->currentIndex();
  if (activeModel()->rowCount() == 0) return -1;
  return activeModel()->sourceRow(i.isValid() ? i.row() : 0);
}

qint64 TF_Cgrk_Add::currentScratch() const {
  if (temp->rowCount() == 0) return 0;
  const int row = gridTemp->currentIndex().isValid() ? gridTemp->currentIndex().row() : 0;
  return temp->item(row, 0)->data(kId2Role).toLongLong();
}

void TF_Cgrk_Add::openEditor(const QString& mode, qint64 id2, const QString& receiptNo, qint64 scratchId) {
  state::HandOver h{{state::editMode, mode}, {state::curGoodsSn, QString::number(id2)}, {state::detailTable, receiptNo}};
  SourceLineEditor& editor = f_.editor();
  editor.setOpener({targetNo(), opener_.date, opener_.warehouseSn, 0, opener_.headerId, scratchId});
  editor.FormActivate();
  if (runEditor(editor)) loadScratch(scratchId ? scratchId : editor.scratchWritten());
  tkey->setFocus();
}

void TF_Cgrk_Add::btnSeleClick() {
  const int r = currentRow();
  if (r < 0) return;
  const qint64 id2 = activeLines().value(r, "id2").toLongLong();
  if (posting::stockInHolds(dm().ADOConn, state::curOperatorName, id2, targetNo(), f_.kind())) {
    msg::notify(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    return;
  }
  openEditor(f_.entryTag + QStringLiteral("_add"), id2, activeLines().text(r, "j_sn"), 0);
  setZdrk();
}

void TF_Cgrk_Add::btnModiClick() {
  const qint64 id = currentScratch();
  if (!id) return;
  const auto s = dm().ADOConn.query("select id3, t_ph from qmx_tempspxf where id=?", {id});
  openEditor(f_.entryTag + QStringLiteral("_modi"), s.value(0, "id3").toLongLong(), s.text(0, "t_ph"), id);
}

void TF_Cgrk_Add::btnDelClick() {
  const qint64 id = currentScratch();
  if (!id || !msg::ask(QStringLiteral("您确定要删除当前选中的商品吗！"))) return;
  posting::deleteStockInScratch(dm().ADOConn, id);
  loadScratch();
  setZdrk();
}

void TF_Cgrk_Add::setZdrk() {
  const bool entryEmpty =
      dm().ADOConn
          .scalar(QStringLiteral("select count(*) from %1 where gl_djh=? and a_name=?").arg(linesTable()),
                  {opener_.docNo, state::curOperatorName})
          .toInt() == 0;
  btnZdrk->setVisible(!forPending() && entryEmpty && temp->rowCount() == 0);
}

void TF_Cgrk_Add::btnZdrkClick() {
  const int r = currentRow();
  if (r < 0 || !btnZdrk->isVisibleTo(this)) return;
  const QString receiptNo = activeLines().text(r, "j_sn");
  if (!stockAllowsWholeTake(f_, receiptNo, opener_.warehouseSn)) {
    BaseDialog::reject();
    return;
  }
  try {
    writtenDocNo_ =
        posting::receiveWholeOrder(dm().ADOConn, state::curOperatorName, receiptNo, opener_.docNo, opener_.date, f_.kind());
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  BaseDialog::accept();
}

void TF_Cgrk_Add::loadScratch(qint64 selectId) {
  const db::ResultSet r = posting::stockInScratchLines(dm().ADOConn, state::curOperatorName);
  temp->removeRows(0, temp->rowCount());
  int select = 0;
  double total = 0;
  for (int i = 0; i < r.size(); ++i) {
    QList<QStandardItem*> row;
    for (const char* c : {"g_sn", "g_name", "dw_name"}) row << new QStandardItem(r.text(i, c));
    row << new QStandardItem(quantityText(r.value(i, "ts_sl")));
    row[0]->setData(r.value(i, "id"), kId2Role);
    if (r.value(i, "id").toLongLong() == selectId) select = i;
    total += r.number(i, "ts_sl");
    temp->appendRow(row);
  }
  if (temp->rowCount()) gridTemp->setCurrentIndex(temp->index(select, 0));
  tempCount->setText(QStringLiteral("记录数：") + QString::number(r.size()) + QStringLiteral("  数量：") +
                     roundedText(total, 6));
}

void TF_Cgrk_Add::btnOKClick() {
  try {
    writtenDocNo_ = posting::moveStockInScratch(dm().ADOConn, state::curOperatorName, opener_.docNo, opener_.date,
                                                forPending() ? opener_.headerId : 0, f_.kind());
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  loadScratch();
  BaseDialog::accept();
}

bool TF_Cgrk_Add::FormClose() {
  if (temp->rowCount() > 0) {
    switch (msg::askCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
      case msg::Answer::Yes:
        btnOKClick();
        return true;
      case msg::Answer::No:
        clearTempLines(dm().ADOConn, state::curOperatorName);
        loadScratch();
        break;
      default:
        return false;
    }
  }
  BaseDialog::reject();
  return true;
}

void TF_Cgrk_Add::reject() { FormClose(); }

void TF_Cgrk_Add::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8: btnSeleClick(); return;
    case Qt::Key_F9: btnModiClick(); return;
    case Qt::Key_Delete: btnDelClick(); return;
    default: BaseDialog::keyPressEvent(e);
  }
}
