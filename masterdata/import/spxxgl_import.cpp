/*
 * Puts an instruction panel and a class choice in front of the shared import steps.
 * btnStartClick() builds the class tree, a click or key move in it reaches choose(), and the
 * leaf's gc_cid and gc_sn are kept until options() adds them to each run. btnNext2Click() then
 * hands over to the base wizard's field step.
 */
#include "masterdata/import/spxxgl_import.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "masterdata/import/importgrids.h"
#include "platform/ui/guard.h"

namespace {

// Custom roles lie above Qt::UserRole, so they do not touch the text the item shows.
constexpr int kCidRole = Qt::UserRole + 1;
constexpr int kSnRole = Qt::UserRole + 2;

// Goes down the first branch until an item has no children. If A holds B and C, and B holds D, the
// result is D; a childless item is its own leaf. The item must not be null.
QTreeWidgetItem* firstLeaf(QTreeWidgetItem* item) {
  if (item->childCount() == 0) return item;
  for (int i = 0; i < item->childCount(); ++i)
    if (auto* leaf = firstLeaf(item->child(i))) return leaf;
  return nullptr;
}

}  // namespace

TF_Spxxgl_Import::TF_Spxxgl_Import(QWidget* parent)
    : ImportWizard(importing::Target::Goods,
                   {QStringLiteral("第二步：请选择要导入的字段"), QString(), QStringLiteral("选择要导入的 商品资料"),
                    QStringLiteral("选择要导入的 商品资料（共"), QString(), QStringLiteral("商品编号")},
                   parent) {
  setObjectName("TF_Spxxgl_Import");
  setWindowTitle(QStringLiteral("导入商品信息"));

  RzPanel1 = new QWidget;
  RzPanel1->setObjectName("RzPanel1");
  auto* p1 = new QVBoxLayout(RzPanel1);
  p1->addWidget(importing::heading(QStringLiteral("商品信息导入功能使用说明")));
  for (const char* line :
       {"1. 导入的Excel文件第一行为标题行，各列的标题即导入数据的项目名称，例如“商品编号”、“商品名称”、“单位”。",
        "2. 可以使用软件提供的Excel模板填写商品资料，模板的标题与软件的字段一一对应。",
        "3. 每次只能导入一个类别的商品，请先选择商品类别，再打开Excel文件。",
        "4. 打开文件后核对Excel的字段与数据库的字段的对应关系，不需要导入的字段取消勾选。",
        "5. 在预览中勾选要导入的商品，点击“导入”，每条记录的导入状态会显示在列表中。",
        "6. 单位不能为空；颜色组、尺码组、单位、品牌厂商在软件中不存在时会自动添加。"}) {
    auto* l = new QLabel(QString::fromUtf8(line));
    l->setWordWrap(true);
    p1->addWidget(l);
  }
  p1->addWidget(importing::templateLink(importing::Target::Goods, RzPanel1));
  p1->addStretch();
  p1->addWidget(new QLabel(kCostNote));
  auto* b1 = new QHBoxLayout;
  b1->addStretch();
  btnStart = new QPushButton(QStringLiteral("准备开始"));
  auto* btnExit = new QPushButton(QStringLiteral("取消"));
  b1->addWidget(btnStart);
  b1->addWidget(btnExit);
  p1->addLayout(b1);

  RzPanel2 = new QWidget;
  RzPanel2->setObjectName("RzPanel2");
  auto* p2 = new QVBoxLayout(RzPanel2);
  p2->addWidget(importing::heading(QStringLiteral("第一步：选择导入类别")));
  DBTreeView = new QTreeWidget;
  DBTreeView->setHeaderHidden(true);
  p2->addWidget(DBTreeView, 1);
  auto* chosen = new QHBoxLayout;
  chosen->addWidget(new QLabel(QStringLiteral("所选类别：")));
  leibie = new QLabel;
  leibie->setObjectName("leibie");
  chosen->addWidget(leibie, 1);
  p2->addLayout(chosen);
  p2->addWidget(new QLabel(QStringLiteral("说明：每次只能导入一个类别的商品。")));
  auto* b2 = new QHBoxLayout;
  b2->addStretch();
  auto* btnPriv2 = new QPushButton(QStringLiteral("上一步"));
  btnNext2 = new QPushButton(QStringLiteral("下一步"));
  auto* btnExit2 = new QPushButton(QStringLiteral("取消"));
  b2->addWidget(btnPriv2);
  b2->addWidget(btnNext2);
  b2->addWidget(btnExit2);
  p2->addLayout(b2);
  p2->addWidget(new QLabel(kCostNote));

  // The base constructor already added the field and row panels, so these go in before them. The
  // field panel stays current until FormActivate() picks the first one.
  stack->insertWidget(0, RzPanel1);
  stack->insertWidget(1, RzPanel2);

  chkAutoBH = new QCheckBox(QStringLiteral("自动编号"));
  chkAutoBH->setChecked(true);
  fieldOptions->layout()->addWidget(chkAutoBH);
  chkRepeat = new QCheckBox(QStringLiteral("商品名称不允许重复"));
  static_cast<QHBoxLayout*>(rowOptions->layout())->addWidget(chkRepeat);
  static_cast<QHBoxLayout*>(rowOptions->layout())->addStretch();

  ui::connectGuarded(btnStart, &QPushButton::clicked, this, &TF_Spxxgl_Import::btnStartClick);
  // A click on a new item raises both signals and runs the slot twice; that does no harm, since
  // choosing the same item again sets the same values.
  connect(DBTreeView, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { ui::guard(this, [&] { DBTreeViewClick(item); }); });
  // Moving through the tree with the keys chooses as a click does.
  connect(DBTreeView, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item) { ui::guard(this, [&] { DBTreeViewClick(item); }); });
  ui::connectGuarded(btnNext2, &QPushButton::clicked, this, &TF_Spxxgl_Import::btnNext2Click);
  connect(btnPriv2, &QPushButton::clicked, this, [this] { stack->setCurrentWidget(RzPanel1); });
  // btnPrev3 exists because the base makes it for the Goods target. Going back alone keeps the
  // mapping; it is dropped when the class step is left forwards.
  connect(btnPrev3, &QPushButton::clicked, this, [this] { stack->setCurrentWidget(RzPanel2); });
  for (auto* b : {btnExit, btnExit2}) connect(b, &QPushButton::clicked, this, &QDialog::reject);
}


// The mapping rows in the database are not touched here; btnNext2Click() resets them before the
// field step is shown.
void TF_Spxxgl_Import::FormActivate() {
  importedTotal_ = 0;
  stack->setCurrentWidget(RzPanel1);
  cxGridView->clearRows();
  cxGrid4View->clearRows();
}

// Builds the tree in two passes, because a class may come before its parent in the order of id:
// first an item for every row, then the links. The tree is read anew each time, so it follows
// changes to the classes.
void TF_Spxxgl_Import::btnStartClick() {
  stack->setCurrentWidget(RzPanel2);
  DBTreeView->clear();
  const auto rs = dm().db().query(QStringLiteral("select gc_key, gc_pid, gc_name, gc_cid, gc_sn from qmx_goodsclass order by id"));
  QHash<qlonglong, QTreeWidgetItem*> byKey;
  std::vector<std::pair<QTreeWidgetItem*, qlonglong>> parents;
  for (int i = 0; i < rs.size(); ++i) {
    auto* item = new QTreeWidgetItem(QStringList{rs.text(i, "gc_name")});
    item->setData(0, kCidRole, rs.text(i, "gc_cid"));
    item->setData(0, kSnRole, rs.text(i, "gc_sn"));
    // If two rows share a gc_key, both are shown and the children go under the later one.
    byKey.insert(rs.value(i, "gc_key").toLongLong(), item);
    parents.emplace_back(item, rs.value(i, "gc_pid").toLongLong());
  }
  // A class whose parent is not found, or is the class itself, goes to the top level. With keys 1,
  // 2 and 3 and parents 0, 1 and 9, class 2 goes under 1, while 1 and 3 stand at the top.
  for (auto& [item, pid] : parents) {
    QTreeWidgetItem* parent = byKey.value(pid);
    if (parent && parent != item)
      parent->addChild(item);
    else
      DBTreeView->addTopLevelItem(item);
  }
  // Done after linking, when the items have their children.
  DBTreeView->expandAll();
  QTreeWidgetItem* leaf = nullptr;
  for (int i = 0; i < DBTreeView->topLevelItemCount() && !leaf; ++i) leaf = firstLeaf(DBTreeView->topLevelItem(i));
  if (leaf) {
    DBTreeView->setCurrentItem(leaf);
    // setCurrentItem() signals only when the current item changes; the direct call makes the
    // choice in either case.
    choose(leaf);
  } else {
    // Without any class there is nothing to import into, so the wizard cannot go on.
    btnNext2->setEnabled(false);
  }
}

void TF_Spxxgl_Import::DBTreeViewClick(QTreeWidgetItem* item) {
  // The tree passes null when it loses its current item, as when it is cleared.
  if (!item) return;
  // Products belong to leaf classes only.
  if (item->childCount() > 0) {
    // The label and the kept class still show the last leaf; only the disabled button stops a
    // branch from being used.
    btnNext2->setEnabled(false);
    return;
  }
  choose(item);
}

// Expects a leaf. Both keys are taken from one item, so they always belong to the same class.
void TF_Spxxgl_Import::choose(QTreeWidgetItem* item) {
  gcCid_ = item->data(0, kCidRole).toString();
  gcSn_ = item->data(0, kSnRole).toString();
  leibie->setText(item->text(0));
  btnNext2->setEnabled(true);
}

// The field step starts over even for an unchanged class, so the workbook has to be opened again.
void TF_Spxxgl_Import::btnNext2Click() {
  stack->setCurrentWidget(RzPanel3);
  resetFieldStep();
}

// The base wizard calls this for staging and for importing, so both get the class and the
// numbering and name settings.
importing::Options TF_Spxxgl_Import::options() const {
  importing::Options o = ImportWizard::options();
  o.autoNumber = chkAutoBH->isChecked();
  o.uniqueNames = chkRepeat->isChecked();
  o.classCid = gcCid_;
  o.classSn = gcSn_;
  return o;
}
