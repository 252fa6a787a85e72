/*
 * Manages the express companies in qmx_kdgs: add, rename, delete, edit a waybill layout, or pick
 * one. Add and rename share TF_Kdgs_Add, told apart by state::editMode. choose() clears result_,
 * runs the form modally and returns the code that btnOKClick() stored, or nothing when the user
 * leaves otherwise.
 */
#include "masterdata/codes/kdgs.h"

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/codes/kdgs_add.h"
#include "masterdata/codes/rules/smalllists.h"
#include "platform/base/messages.h"
#include "platform/report/designer.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

TF_Kdgs::TF_Kdgs(QWidget* parent) : ListScreen("TF_Kdgs", QStringLiteral("快递公司管理"), "Q_Kdgs", parent) {
  setColumns({{"kg_sn", QStringLiteral("编号")}, {"kg_name", QStringLiteral("快递公司名称")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("表单设计"), [this] { btnDesignClick(); });
  addButton(QStringLiteral("确定"), [this] { btnOKClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  setDoubleClick([this] { btnOKClick(); });
  // Kept in a member so that a caller can replace the modal exec() with another way of showing the
  // designer.
  showDesigner = [](report::Designer& d) { d.exec(); };
}

void TF_Kdgs::FormActivate() {
  result_.reset();
  openList("select * from qmx_kdgs order by id");
}

void TF_Kdgs::btnAddClick() {
  // h has to stay in scope while the dialog runs, because TF_Kdgs_Add reads editMode on activation
  // and again in save().
  state::HandOver h{{state::editMode, "add"}};
  windowing::runModal(forms::get<TF_Kdgs_Add>());
}

void TF_Kdgs::btnModiClick() {
  if (!hasRows()) return;
  state::HandOver h{{state::editMode, "modi"}};
  windowing::runModal(forms::get<TF_Kdgs_Add>());
}

void TF_Kdgs::btnDelClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您确定要删除该公司信息吗！"))) return;
  // Deletion goes by id, while the waybill layout and choose() go by kg_sn.
  smalllists::deleteExpress(dm().db(), currentValue("id").toLongLong());
  reopen();
}

void TF_Kdgs::btnOKClick() {
  if (hasRows()) result_ = currentText("kg_sn");
  accept();
}

void TF_Kdgs::btnDesignClick() {
  if (!hasRows()) return;
  report::Designer d(this);
  d.openFile(smalllists::waybillTemplate(currentText("kg_sn")), currentText("kg_name"));
  showDesigner(d);
}

std::optional<QString> TF_Kdgs::choose() {
  TF_Kdgs& f = forms::get<TF_Kdgs>();
  f.result_.reset();
  windowing::runModal(f);
  return f.result_;
}
