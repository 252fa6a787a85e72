/*
 * Builds and runs the entry form for one product: a scrolling column of fields, the buttons below
 * it and a class picker at the side, hidden until asked for. Showing the form runs the activation
 * and then fits the window to the screen. The lists come from the database and are read again
 * after the dialogs that maintain them, while settings and rights decide which rows show and which
 * can be edited. The chosen class is kept in gcSn_ and gcCid_ beside its displayed name, and
 * fields() gathers these and the widgets into one value.
 */
#include "masterdata/products/goodsform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <algorithm>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QPixmap>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/services/rights.h"
#include "core/state/state.h"
#include "core/state/settings.h"
#include "masterdata/codes/cmz.h"
#include "masterdata/codes/colorz.h"
#include "masterdata/codes/dwgl.h"
#include "masterdata/codes/ppcs.h"
#include "masterdata/products/rules/goodsclass.h"
#include "masterdata/products/spxxgl_class.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

namespace {

// Both the caption of the first unit entry and the mark by which the handler of cbUnit recognises
// it.
const QString kNewUnit = QStringLiteral("增加新单位...");

QDoubleSpinBox* amount(int decimals = 2) {
  auto* s = new QDoubleSpinBox;
  // A QDoubleSpinBox stops at 99.99 by default and would cut larger prices down to that.
  s->setRange(-1e9, 1e9);
  s->setDecimals(decimals);
  return s;
}

}  // namespace

GoodsForm::GoodsForm(QWidget* parent) : BaseDialog(parent) {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 1);
  // The rows scroll and the buttons stay below them, so the dialog fits a
  // 768-pixel screen.
  auto* scroll = new QScrollArea;
  scroll_ = scroll;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* rows = new QWidget;
  auto* form = new QFormLayout(rows);
  fields_ = form;
  scroll->setWidget(rows);
  left->addWidget(scroll, 1);

  auto* classRow = new QHBoxLayout;
  edtClass = new QLineEdit;
  edtClass->setReadOnly(true);
  edtClass->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
  auto* btnClass = new QPushButton(QStringLiteral("..."));
  classRow->addWidget(edtClass);
  classRow->addWidget(btnClass);
  form->addRow(QStringLiteral("所属类别："), classRow);
  edtCode = new QLineEdit;
  edtCode->setMaxLength(32);
  form->addRow(QStringLiteral("商品编号："), edtCode);
  edtName = new QLineEdit;
  edtName->setMaxLength(128);
  form->addRow(QStringLiteral("商品名称："), edtName);
  edtBarcode = new QLineEdit;
  edtBarcode->setMaxLength(64);
  form->addRow(QStringLiteral("商品条码："), edtBarcode);
  cbTmtype = new QComboBox;
  // The order matters: fields() passes on the index plus 1, so the first format is 1 and the
  // second 2.
  cbTmtype->addItems({QStringLiteral("商品条码+颜色+尺码"), QStringLiteral("商品条码+尺码+颜色")});
  form->addRow(QStringLiteral("条码格式："), cbTmtype);
  cbUnit = new QComboBox;
  form->addRow(QStringLiteral("单        位："), cbUnit);
  // The button comes in as a reference to the member pointer, because it is created here and
  // connected only further down.
  const auto withButton = [&](const QString& caption, QComboBox* box, QPushButton*& button) {
    auto* row = new QHBoxLayout;
    button = new QPushButton(QStringLiteral("..."));
    row->addWidget(box, 1);
    row->addWidget(button);
    form->addRow(caption, row);
  };
  cbColorz = new QComboBox;
  withButton(QStringLiteral("颜  色  组："), cbColorz, btnColorz);
  cbCmz = new QComboBox;
  withButton(QStringLiteral("尺 码  组："), cbCmz, btnCmz);
  cbBrand = new QComboBox;
  cbBrand->setEditable(true);
  withButton(QStringLiteral("品牌厂家："), cbBrand, btnBrand);
  edtStyle = new QLineEdit;
  edtStyle->setMaxLength(32);
  form->addRow(QStringLiteral("款型说明："), edtStyle);
  edtZdkc = amount(0);
  // Narrower than the range amount() sets, and whole numbers only.
  edtZdkc->setRange(-99999, 999999);
  form->addRow(QStringLiteral("库存下限："), edtZdkc);
  edtJj = amount();
  form->addRow(QStringLiteral("预设进价："), edtJj);
  edtSj = amount();
  form->addRow(QStringLiteral("预设售价："), edtSj);
  // Addresses of the member pointers, so that the loop can create the five boxes and store them in
  // the members.
  QDoubleSpinBox** levels[] = {&edtSj1, &edtSj2, &edtSj3, &edtSj4, &edtSj5};
  const char* levelCaptions[] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：", "五级批发价："};
  for (int i = 0; i < 5; ++i) {
    *levels[i] = amount();
    form->addRow(QString::fromUtf8(levelCaptions[i]), *levels[i]);
  }
  edtLsj = amount();
  form->addRow(QStringLiteral("零  售  价："), edtLsj);
  cbTclb = new QComboBox;
  // The order matters here as well: fields() passes on the index itself, and index 0, no
  // commission, locks the amount.
  cbTclb->addItems({QStringLiteral("不提成"), QStringLiteral("按件数提成"), QStringLiteral("按比例提成"),
                    QStringLiteral("按毛利提成")});
  form->addRow(QStringLiteral("提成比例："), cbTclb);
  edtTc = amount();
  form->addRow(QStringLiteral("提成金额："), edtTc);
  edtRemark = new QLineEdit;
  edtRemark->setMaxLength(200);
  form->addRow(QStringLiteral("备        注："), edtRemark);
  chkIszp = new QCheckBox(QStringLiteral("该商品可作为赠品"));
  chkGdcbj = new QCheckBox(QStringLiteral("预设进价作为销售成本价"));
  chkNameReminder = new QCheckBox(QStringLiteral("重名提醒"));
  form->addRow(chkIszp);
  form->addRow(chkGdcbj);
  form->addRow(chkNameReminder);
  edtPhoto = new QLineEdit;
  edtPhoto->setMaxLength(200);
  form->addRow(QStringLiteral("商品图片："), edtPhoto);
  auto* btnPhoto = new QPushButton(QStringLiteral("操作"));
  auto* photoMenu = new QMenu(btnPhoto);
  photoMenu->addAction(QStringLiteral("拍照(&X)"), this, [this] { ui::guard(this, [this] { takePhoto(); }); });
  photoMenu->addAction(QStringLiteral("浏览(&Y)"), this, [this] {
    ui::guard(this, [this] {
      const QString path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                        QStringLiteral("(*.bmp;*.jpg;*.png)"));
      // The path is empty when the file dialog was cancelled; the photo then stays as it is.
      if (!path.isEmpty()) browsePhoto(path);
    });
  });
  photoMenu->addAction(QStringLiteral("清除(&Z)"), this, [this] { ui::guard(this, [this] { clearPhoto(); }); });
  btnPhoto->setMenu(photoMenu);
  form->addRow(btnPhoto);
  imgPhoto = new QLabel;
  imgPhoto->setFixedSize(120, 120);
  imgPhoto->setScaledContents(true);
  form->addRow(imgPhoto);
  auto* buttons = new QHBoxLayout;
  auto* btnOK = new QPushButton(QStringLiteral("保存(F5)"));
  auto* btnExit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(btnOK);
  buttons->addWidget(btnExit);
  left->addLayout(buttons);


  classPanel = new QWidget;
  auto* panel = new QVBoxLayout(classPanel);
  classTree = new QTreeWidget;
  classTree->setHeaderHidden(true);
  panel->addWidget(classTree);
  auto* panelButtons = new QHBoxLayout;
  auto* btnCreate = new QPushButton(QStringLiteral("操作"));
  auto* pickerMenu = new QMenu(btnCreate);
  btnCreate->setMenu(pickerMenu);
  auto* btnTake = new QPushButton(QStringLiteral("确认"));
  auto* btnHide = new QPushButton(QStringLiteral("退出"));
  panelButtons->addWidget(btnCreate);
  panelButtons->addWidget(btnTake);
  panelButtons->addWidget(btnHide);
  panel->addLayout(panelButtons);
  layout->addWidget(classPanel);
  classPanel->hide();

  connect(btnClass, &QPushButton::clicked, classPanel, &QWidget::show);
  connect(btnHide, &QPushButton::clicked, classPanel, &QWidget::hide);
  // Shared by the confirm button and a double click in the tree. Without a current item it does
  // nothing.
  const auto take = [this] {
    ui::guard(this, [this] {
      if (QTreeWidgetItem* it = classTree->currentItem()) chooseClass(it->data(0, kGoodsClassKeyRole).toInt());
    });
  };
  connect(btnTake, &QPushButton::clicked, this, take);
  connect(classTree, &QTreeWidget::itemDoubleClicked, this, take);
  QAction* miCreate = pickerMenu->addAction(QStringLiteral("创建类别(&X)"));
  QAction* miRename = pickerMenu->addAction(QStringLiteral("重命名(&Y)"));
  QAction* miDelete = pickerMenu->addAction(QStringLiteral("删除类别(&Z)"));
  connect(pickerMenu, &QMenu::aboutToShow, this, [this, miRename, miDelete] {
    // No selection counts as the root, so renaming and deleting are offered only for a class that
    // has a parent.
    const bool isRoot = !classTree->currentItem() || !classTree->currentItem()->parent();
    miRename->setEnabled(!isRoot);
    miDelete->setEnabled(!isRoot);
  });
  connect(miRename, &QAction::triggered, this, [this] {
    if (QTreeWidgetItem* it = classTree->currentItem()) {
      // The edit flag is added just before editing; editItem opens no editor on an item without
      // it.
      it->setFlags(it->flags() | Qt::ItemIsEditable);
      classTree->editItem(it);
    }
  });
  // Renaming is stored from here when the editor commits its text. The signal also comes for
  // changes made by code, so altering an item of this tree while signals are on reaches this write
  // too.
  connect(classTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
    ui::guard(this, [&] { goodsclass::setGoodsClassJianma(dm().db(), it->data(0, kGoodsClassKeyRole).toInt(), it->text(0)); });
  });
  connect(miDelete, &QAction::triggered, this, [this] {
    ui::guard(this, [this] {
      QTreeWidgetItem* it = classTree->currentItem();
      if (!it) return;
      const int key = it->data(0, kGoodsClassKeyRole).toInt();
      // Its result is not used, so it can stop the deletion only by throwing. It runs before the
      // question, and the user is not asked about a class that may not be deleted.
      goodsclass::checkGoodsClassDelete(dm().db(), key);
      if (!msg::ask(QStringLiteral("您确定要删除当前类别吗?"))) return;
      goodsclass::deleteGoodsClassTree(dm().db(), key);
      loadClassTree();
    });
  });
  connect(miCreate, &QAction::triggered, this, [this] {
    ui::guard(this, [this] {
      QTreeWidgetItem* it = classTree->currentItem();
      if (!it) return;
      // The new class goes under the current one. The tree is then loaded again, so the new node
      // is looked up by its key to make it current.
      const int key = goodsclass::addGoodsClass(dm().db(), it->data(0, kGoodsClassKeyRole).toInt());
      loadClassTree();
      for (QTreeWidgetItemIterator i(classTree); *i; ++i)
        if ((*i)->data(0, kGoodsClassKeyRole).toInt() == key) classTree->setCurrentItem(*i);
    });
  });
  // An amount makes sense only with a kind of commission: index 0 sets it to 0 and locks it. Any
  // other kind opens it, provided the user has the right held in canCommission_.
  connect(cbTclb, &QComboBox::currentIndexChanged, this, [this](int i) {
    edtTc->setEnabled(i != 0 && canCommission_);
    if (i == 0) edtTc->setValue(0);
  });
  connect(cbUnit, &QComboBox::currentIndexChanged, this, [this] {
    // Choosing the first entry is a command, not a unit. The flag limits this to forms that offer
    // it.
    if (offerNewUnit_ && cbUnit->currentText() == kNewUnit) ui::guard(this, [this] { newUnitClick(); });
  });
  connect(btnColorz, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { colorzClick(); }); });
  connect(btnCmz, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { cmzClick(); }); });
  connect(btnBrand, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { brandClick(); }); });
  connect(btnOK, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnOKClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void GoodsForm::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  // Before the measuring below, so that the size hints reflect the rows as activation leaves them.
  ui::guard(this, [this] { FormActivateImpl(); });
  // As wide as the rows want, as tall as the screen allows.
  QWidget* rows = scroll_->widget();
  // The horizontal scroll bar is off, so a narrower area would cut the rows off with no way to
  // reach them; the vertical bar's width is added for the same reason.
  scroll_->setMinimumWidth(rows->sizeHint().width() + scroll_->verticalScrollBar()->sizeHint().width() + 4);
  const QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
  if (!s) return;
  // Bounds first the size, then the position. In the move below, the inner std::max keeps each
  // upper bound from falling under the lower one when the dialog is larger than the area, as
  // std::clamp requires.
  const QRect area = s->availableGeometry();
  // With rows 900 high on an area of 728, the smaller of 970 and 668 is taken: the dialog becomes
  // 668 high and the rows scroll.
  resize(std::max(width(), sizeHint().width()), std::min(rows->sizeHint().height() + 70, area.height() - 60));
  // Kept on the screen: without a window manager nothing moves it back.
  move(std::clamp(x(), area.left(), std::max(area.left(), area.right() - width())),
       std::clamp(y(), area.top(), std::max(area.top(), area.bottom() - height() - 30)));
}

void GoodsForm::loadClassTree() { fillGoodsClassTree(classTree); }

// Counts nodes in the order of the iterator, each parent before its children, collapsed ones
// included. With a root holding A and B, and A1 under A, index 2 is A1 and 3 is B. An index
// outside the tree selects the first top-level node.
void GoodsForm::selectPickerNode(int index) {
  int n = 0;
  for (QTreeWidgetItemIterator i(classTree); *i; ++i, ++n)
    if (n == index) {
      classTree->setCurrentItem(*i);
      return;
    }
  if (classTree->topLevelItemCount() > 0) classTree->setCurrentItem(classTree->topLevelItem(0));
}

// Takes over the class with this key, proposes a product code for it and closes the picker. An
// unknown key or the root changes nothing and leaves the picker open.
void GoodsForm::chooseClass(int key) {
  const auto rows =
      dm().db().query("select gc_sn, gc_cid, gc_name, gc_pid from qmx_goodsclass where gc_key=? order by id limit 1", {key});
  if (rows.size() == 0 || rows.value(0, "gc_pid").toInt() == 0) return;  // the root chooses nothing
  gcSn_ = rows.text(0, "gc_sn");
  gcCid_ = rows.value(0, "gc_cid").toInt();
  edtClass->setText(rows.text(0, "gc_name"));
  const QString auto_ = settings::csSpbh.trimmed();
  // An empty setting counts as switched on, so codes are proposed unless it was explicitly set to
  // something else.
  const bool automatic = auto_.isEmpty() || settings::isTrue(auto_);
  // A locked code field keeps its code when the class changes. An open one is overwritten, even if
  // something was typed into it.
  if (automatic && edtCode->isEnabled()) {
    proposedCode_ = newGoodsCode(dm().db(), QString::number(gcCid_));
    edtCode->setText(proposedCode_);
  }
  classPanel->hide();
}

void GoodsForm::fillUnits() {
  // Adding the first item to an empty box makes it current, and that item is kNewUnit: unblocked,
  // the refill itself could open the unit dialog.
  const QSignalBlocker block(cbUnit);
  cbUnit->clear();
  cbUnit->addItem(kNewUnit);
  const auto units = dm().db().query("select dw_name from qmx_dw order by id");
  for (int i = 0; i < units.size(); ++i) cbUnit->addItem(units.text(i, "dw_name"));
  // Index 1 is the first real unit; with no units stored, only the entry at 0 is left to select.
  cbUnit->setCurrentIndex(cbUnit->count() > 1 ? 1 : 0);
}

void GoodsForm::fillLists() {
  db::Database& db = dm().db();
  fillUnits();
  // The query must name its columns n and c: n is shown, c is kept as the item's data, from which
  // fields() reads the colour and size group numbers. An empty list leaves nothing selected.
  const auto fill = [&](QComboBox* box, const QString& sql) {
    box->clear();
    const auto rows = db.query(sql);
    for (int i = 0; i < rows.size(); ++i) box->addItem(rows.text(i, "n"), rows.text(i, "c"));
    box->setCurrentIndex(box->count() > 0 ? 0 : -1);
  };
  fill(cbColorz, "select colorz_name as n, colorz_sn as c from qmx_colorz order by id");
  fill(cbCmz, "select cmz_name as n, cmz_sn as c from qmx_cmz order by id");
  fill(cbBrand, "select pp_name as n, pp_name as c from qmx_ppcs order by id");
}

// Settings hide whole rows, caption included, while the commission right only disables its fields,
// so their values stay visible.
void GoodsForm::applyFieldRules() {
  QFormLayout* form = fields_;
  for (QDoubleSpinBox* e : {edtSj1, edtSj2, edtSj3, edtSj4, edtSj5})
    form->setRowVisible(e, settings::isTrue(settings::csCs013));
  form->setRowVisible(edtLsj, settings::isTrue(settings::csLsj));
  canCommission_ = hasRight("qtcz", 20);
  cbTclb->setEnabled(canCommission_);
  edtTc->setEnabled(canCommission_ && cbTclb->currentIndex() != 0);
  // Null in a form that has no such box.
  if (commissionBox_) commissionBox_->setEnabled(canCommission_);
}

void GoodsForm::newUnitClick() {
  if (cbUnit->count() == 0) {
    msg::notify(QStringLiteral("请添加商品单位！"));
    return;
  }
  // The tag is shared state that tells who opened the unit dialog. It is put back on both ways
  // out, after a normal return and before an exception is passed on.
  const QString tag = state::openerTag;
  state::openerTag = QStringLiteral("spxxgl_add");
  std::optional<QString> chosen;
  try {
    chosen = TF_Dwgl::choose();
  } catch (...) {
    state::openerTag = tag;
    throw;
  }
  state::openerTag = tag;
  // The refill selects the first unit, and that selection stands if the dialog returned nothing.
  fillUnits();
  // Above 0 rules out two cases at once: -1 for a name not in the list, and 0 for the kNewUnit
  // entry.
  if (chosen && cbUnit->findText(*chosen) > 0) {
    const QSignalBlocker block(cbUnit);
    cbUnit->setCurrentIndex(cbUnit->findText(*chosen));
  }
}

namespace {
// Does what fill in fillLists does, for a single box after its dialog. The earlier choice is not
// restored: the first entry becomes current.
void refillFirst(QComboBox* box, const QString& sql) {
  box->clear();
  const auto rows = dm().db().query(sql);
  for (int i = 0; i < rows.size(); ++i) box->addItem(rows.text(i, "n"), rows.text(i, "c"));
  box->setCurrentIndex(box->count() > 0 ? 0 : -1);
}
}  // namespace

void GoodsForm::colorzClick() {
  // The list is read after the dialog returns, so that groups added or changed there appear in it.
  windowing::runModal(forms::get<TF_Colorz>());
  refillFirst(cbColorz, "select colorz_name as n, colorz_sn as c from qmx_colorz order by id");
}

void GoodsForm::cmzClick() {
  windowing::runModal(forms::get<TF_Cmz>());
  refillFirst(cbCmz, "select cmz_name as n, cmz_sn as c from qmx_cmz order by id");
}

void GoodsForm::brandClick() {
  windowing::runModal(forms::get<TF_Ppcs>());
  refillFirst(cbBrand, "select pp_name as n, pp_name as c from qmx_ppcs order by id");
}

// A text that is not in the list gives index -1, which leaves the box without a selection.
void GoodsForm::selectCombo(QComboBox* box, const QString& text) { box->setCurrentIndex(box->findText(text)); }

// A snapshot of the form, with the typed texts trimmed. It checks nothing.
goods::Fields GoodsForm::fields() const {
  goods::Fields f;
  f.gcSn = gcSn_;
  f.gcCid = gcCid_;
  f.className = edtClass->text();
  f.code = edtCode->text().trimmed();
  f.name = edtName->text().trimmed();
  f.barcode = edtBarcode->text().trimmed();
  // The stored formats count from 1; a box without a selection, index -1, gives 0.
  f.tmtype = cbTmtype->currentIndex() + 1;
  f.unit = cbUnit->currentText();
  f.colorName = cbColorz->currentText();
  f.colorzSn = cbColorz->currentData().toString();
  f.cmzName = cbCmz->currentText();
  f.cmzSn = cbCmz->currentData().toString();
  // Taken as text and not from the item's data, because the box is editable and may hold a brand
  // that is not in the list.
  f.brand = cbBrand->currentText();
  f.style = edtStyle->text().trimmed();
  f.remark = edtRemark->text().trimmed();
  f.zdkc = edtZdkc->value();
  f.jj = edtJj->value();
  f.sj = edtSj->value();
  f.sj1 = edtSj1->value();
  f.sj2 = edtSj2->value();
  f.sj3 = edtSj3->value();
  f.sj4 = edtSj4->value();
  f.sj5 = edtSj5->value();
  f.lsj = edtLsj->value();
  f.tclb = cbTclb->currentIndex();
  f.tc = edtTc->value();
  f.iszp = chkIszp->isChecked();
  f.gdcbj = chkGdcbj->isChecked();
  f.nameReminder = chkNameReminder->isChecked();
  return f;
}

void GoodsForm::btnOKClick() {
  ui::guard(this, [this] { save(); });
}

void GoodsForm::browsePhoto(const QString& path) {
  // A picked file replaces a photo still waiting in pendingPhoto_, so the two cannot both stand
  // for the product.
  pendingPhoto_.clear();
  edtPhoto->setText(path);
  // A file that cannot be read as an image gives a null pixmap, and the preview stays blank.
  imgPhoto->setPixmap(QPixmap(path));
}
