/*
 * Lists fixed asset movements for a date range, kind and keyword, and edits single movements in a
 * dialog. The filter controls are turned into a statement by the finance rules, and the base
 * screen runs and shows it. The dialog and the list find each other through forms::get: the dialog
 * reads the list's current row when it modifies, and after saving it tells the list to reload.
 * state::editMode decides between adding and modifying, both on activation and on saving.
 */
#include "finance/assets/gdzc.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/dates.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/numberedit.h"
#include "platform/report/expression.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/datebox.h"

namespace {

// The part after the semicolon is for negative amounts, which stand for decreases here, and puts
// the minus sign before the currency sign.
const QString kMoney = QStringLiteral("￥,0.00;-￥,0.00");

}  // namespace

TF_Gdzc::TF_Gdzc(QWidget* parent) : ListScreen("TF_Gdzc", QStringLiteral("固定资产台帐"), "Q_Gdzc", parent) {
  resize(1100, 600);
  setColumns({{"zc_bh", QStringLiteral("资产编号")},
              {"zc_mc", QStringLiteral("资产名称")},
              {"zc_rq", QStringLiteral("发生日期")},
              {"zc_lx", QStringLiteral("资产类别")},
              {"zc_dw", QStringLiteral("单位")},
              {"zc_ggxh", QStringLiteral("规格型号")},
              {"zc_je", QStringLiteral("金额"), kMoney},
              {"zc_bm", QStringLiteral("使用部门")},
              {"zc_zjys", QStringLiteral("折旧月数")},
              {"zc_nbfl", QStringLiteral("内部分类")},
              {"zc_ghs", QStringLiteral("供应商")},
              {"u_name", QStringLiteral("经办人")},
              {"zc_note", QStringLiteral("附加说明")}});
  setCountCaption(QStringLiteral("记录数："));
  grid()->setSummary(QStringLiteral("zc_je"), grid::Summary::Sum, kMoney);

  auto* bar = new QHBoxLayout;
  ui::addDateRange(bar, this, tdate1, tdate2, QStringLiteral("发生日期："));
  bar->addWidget(period::menuButton(this, tdate1, tdate2, [this] { ui::guard(this, [this] { btnSearchClick(); }); }));
  bar->addWidget(new QLabel(QStringLiteral("资产类型："), this));
  comLx = new QComboBox(this);
  // The order matters: filter() reads the choice by index, and the menu items pass the same
  // indexes to showMoves(), 1 for increases, 2 for decreases and 0 for both.
  comLx->addItems({QStringLiteral("全部"), QStringLiteral("增加"), QStringLiteral("减少")});
  bar->addWidget(comLx);
  bar->addWidget(new QLabel(QStringLiteral("资产编号/名称/类别/规格/附加说明："), this));
  tkey = new QLineEdit(this);
  inputfilter::install(tkey);
  bar->addWidget(tkey);
  auto* search = new QPushButton(QStringLiteral("查询(F2)"), this);
  // In a dialog, Enter can press an auto-default button. The keyword box already searches on
  // Enter, so the query could otherwise run twice.
  search->setAutoDefault(false);
  bar->addWidget(search);
  bar->addStretch();
  // Index 0 puts the filter bar above what the base class has laid out. The cast relies on the
  // base class using a QVBoxLayout.
  qobject_cast<QVBoxLayout*>(layout())->insertLayout(0, bar);
  connect(search, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearchClick(); }); });
  connect(tkey, &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { btnSearchClick(); }); });

  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDeleClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrinClick(); });
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  toolbar()->addStretch();
  addMenuItem(QStringLiteral("显示增加资产(&X)"), [this] { showMoves(1); });
  addMenuItem(QStringLiteral("显示减少资产(&Y)"), [this] { showMoves(2); });
  addMenuItem(QStringLiteral("显示所有(&Z)"), [this] { showMoves(0); });
  setLayoutName(QStringLiteral("gdzc"));
  setDoubleClick([this] { btnModiClick(); });
}

// Starts from the first of the month up to today, so on 17 May the range is 1 May to 17 May. The
// search comes last because it reads the controls reset here.
void TF_Gdzc::FormActivate() {
  const QDate today = dates::currentDate();
  tdate1->setDate(QDate(today.year(), today.month(), 1));
  tdate2->setDate(today);
  tkey->clear();
  comLx->setCurrentIndex(0);
  btnSearchClick();
}

// An index other than 1 or 2, including -1 for no choice, means both kinds.
finance::AssetFilter TF_Gdzc::filter() const {
  return {.from = dates::dateText(tdate1->date()),
          .to = dates::dateText(tdate2->date()),
          .moves = comLx->currentIndex() == 1   ? finance::AssetMoves::Increases
                   : comLx->currentIndex() == 2 ? finance::AssetMoves::Decreases
                                                : finance::AssetMoves::All,
          .key = tkey->text()};
}

void TF_Gdzc::btnSearchClick() {
  const db::Statement s = finance::assetList(filter());
  openList(s.sql, s.params);
}

// The id goes into a local copy of the filter, so a new movement can be listed even when its date
// or kind falls outside the current choice. The controls stay as they are, and the next
// btnSearchClick() builds its filter without the id.
void TF_Gdzc::showAdded(qint64 id) {
  finance::AssetFilter f = filter();
  f.alsoId = id;
  const db::Statement s = finance::assetList(f);
  openList(s.sql, s.params);
  focusRow(QStringLiteral("id"), id);
}

void TF_Gdzc::showMoves(int index) {
  comLx->setCurrentIndex(index);
  btnSearchClick();
}

void TF_Gdzc::btnAddClick() {
  // The dialog treats just "modi" as a change, so "add" takes the other branch in its
  // FormActivate() and save().
  TF_Gdzc_Zj& d = forms::get<TF_Gdzc_Zj>();
  runEditor(d, QStringLiteral("add"));
}

void TF_Gdzc::btnModiClick() {
  if (!hasRows()) return;
  runEditor(forms::get<TF_Gdzc_Zj>(), QStringLiteral("modi"));
}

void TF_Gdzc::btnDeleClick() {
  // With an empty list the question is not asked, and nothing is deleted unless the user confirms.
  if (!hasRows() || !msg::ask(QStringLiteral("您确定要删除当前固定资产信息吗！"))) return;
  finance::deleteAsset(dm().db(), currentValue("id").toLongLong());
  reopen();
}

report::Report TF_Gdzc::listReport() const {
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/gdzc.fr3")));
  r.setDataSet(QStringLiteral("frxDBDataset1"), shownTable());
  // The dates are passed as quoted text so that the report takes them as strings and not as
  // expressions to calculate.
  r.setVariable(QStringLiteral("date1"), report::quoted(dates::dateText(tdate1->date())));
  r.setVariable(QStringLiteral("date2"), report::quoted(dates::dateText(tdate2->date())));
  return r;
}

void TF_Gdzc::btnPrinClick() { listReport().showPreview(this); }

void TF_Gdzc::btnExportClick() {
  if (!hasRows()) return;
  // A function set in askExportPath replaces the usual file dialog. An empty path, from either
  // source, ends the export without writing.
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) exportList(path);
}

TF_Gdzc_Zj::TF_Gdzc_Zj(QWidget* parent)
    : EditDialog("TF_Gdzc_Zj", QStringLiteral("资产信息"), QStringLiteral("增加(F5)"), QStringLiteral("退出(Esc)"),
                 parent) {
  // Builds one labelled text row with a length limit and the input filter. The limit also applies
  // to text set by fill(), since QLineEdit cuts longer text.
  const auto box = [this](const char* label, int length) {
    auto* e = addField(QString::fromUtf8(label), new QLineEdit(this));
    e->setMaxLength(length);
    inputfilter::install(e);
    return e;
  };
  tbh = box("资产编号：", 16);
  tmc = box("资产名称：", 32);
  trq = addField(QStringLiteral("发生日期："), ui::dateBox(this));
  tlx = box("资产类别：", 32);
  tdw = box("单位：", 32);
  auto* amountRow = new QWidget(this);
  auto* h = new QHBoxLayout(amountRow);
  h->setContentsMargins(0, 0, 0, 0);
  tje = new grid::NumberEdit(amountRow);
  tje->setDecimalPlaces(2);
  tje->setMaxLength(10);
  h->addWidget(tje, 1);
  h->addWidget(new QLabel(QStringLiteral("正数代表资产增加  负数代表资产减少"), amountRow));
  addRow(QStringLiteral("金额："), amountRow);
  tbm = box("使用部门：", 32);
  tzjys = box("折旧月数：", 4);
  tghs = box("供应商：", 32);
  tnbfl = box("内部分类：", 32);
  tggxh = box("规格型号：", 32);
  tnote = box("附加说明：", 100);
  comUser = addField(QStringLiteral("经办人："), new QComboBox(this));
  // editingFinished comes on Enter as well as when the box loses focus, so the lookup can run
  // before the user moves on.
  connect(tbh, &QLineEdit::editingFinished, this, [this] { ui::guard(this, [this] { tbhExit(); }); });
}

// Writes a whole record into the controls. An empty date becomes today. The handler is picked by
// name, so comUser must be filled beforehand; a name not in the combo gives -1, which leaves
// nothing selected.
void TF_Gdzc_Zj::fill(const finance::AssetInput& a) {
  tbh->setText(a.number);
  tmc->setText(a.name);
  trq->setDate(a.date.isEmpty() ? dates::currentDate() : dates::parseDate(a.date));
  tlx->setText(a.kind);
  tdw->setText(a.unit);
  tje->setValue(a.amount);
  tbm->setText(a.department);
  tzjys->setText(a.months);
  tghs->setText(a.supplier);
  tnbfl->setText(a.innerClass);
  tggxh->setText(a.model);
  tnote->setText(a.note);
  comUser->setCurrentIndex(comUser->findText(a.handlerName));
}

void TF_Gdzc_Zj::FormActivate() {
  comUser->clear();
  const auto staff =
      dm().db().query("SELECT u_name FROM qmx_user WHERE u_jy=0 AND coalesce(u_name,'')<>'' ORDER BY id");
  for (int i = 0; i < staff.size(); ++i) comUser->addItem(staff.text(i, "u_name"));
  // Clears the id left from an earlier use of the dialog; the modify branch then sets it from the
  // list's current row.
  id_ = 0;
  if (state::editMode == QLatin1String("modi")) {
    const TF_Gdzc& list = forms::get<TF_Gdzc>();
    id_ = list.currentValue("id").toLongLong();
    fill({.number = list.currentText("zc_bh"),
          .name = list.currentText("zc_mc"),
          .date = list.currentText("zc_rq"),
          .kind = list.currentText("zc_lx"),
          .unit = list.currentText("zc_dw"),
          .amount = list.currentValue("zc_je").toDouble(),
          .department = list.currentText("zc_bm"),
          .months = list.currentText("zc_zjys"),
          .supplier = list.currentText("zc_ghs"),
          .innerClass = list.currentText("zc_nbfl"),
          .model = list.currentText("zc_ggxh"),
          .note = list.currentText("zc_note"),
          .handlerName = list.currentText("u_name")});
  } else {
    // An empty record clears the texts and sets today's date. It also leaves no handler selected,
    // so the first staff member is chosen afterwards, or none when the combo is empty.
    fill({});
    comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
  }
  tbh->setFocus();
}

void TF_Gdzc_Zj::tbhExit() {
  // An unknown number leaves the fields as typed. A known one goes through fill(), which replaces
  // the date and handler too.
  if (const auto known = finance::assetOfNumber(dm().db(), tbh->text())) fill(*known);
}

finance::AssetInput TF_Gdzc_Zj::input() const {
  return {.number = tbh->text(),
          .name = tmc->text(),
          .date = dates::dateText(trq->date()),
          .kind = tlx->text(),
          .unit = tdw->text(),
          .amount = tje->value(),
          .department = tbm->text(),
          .months = tzjys->text(),
          .supplier = tghs->text(),
          .innerClass = tnbfl->text(),
          .model = tggxh->text(),
          .note = tnote->text(),
          .handlerName = comUser->currentIndex() < 0 ? QString() : comUser->currentText()};
}

// A change reloads the list as it stands, while an addition passes the new row's id to showAdded()
// so that the list can include it and move to it.
void TF_Gdzc_Zj::save() {
  TF_Gdzc& list = forms::get<TF_Gdzc>();
  if (state::editMode == QLatin1String("modi")) {
    finance::modifyAsset(dm().db(), id_, input());
    list.reopen();
  } else {
    list.showAdded(finance::addAsset(dm().db(), input(), state::curOperatorName));
  }
}
