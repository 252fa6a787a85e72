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
  showDesigner = [](report::Designer& d) { d.exec(); };
  setDeleteRule({.keyField = "id",
                 .question = QStringLiteral("您确定要删除该公司信息吗！"),
                 .remove = [](db::Database& db, const QString& id) { smalllists::deleteExpress(db, id.toLongLong()); }});
}

void TF_Kdgs::FormActivate() {
  openList("select * from qmx_kdgs order by id");
}

void TF_Kdgs::btnAddClick() { runEditor(forms::get<TF_Kdgs_Add>(), "add"); }

void TF_Kdgs::btnModiClick() { runEditor(forms::get<TF_Kdgs_Add>(), "modi"); }

void TF_Kdgs::btnDelClick() { deleteCurrent(); }

void TF_Kdgs::btnOKClick() {
  if (hasRows()) pick(currentText("kg_sn"));
  else accept();
}

void TF_Kdgs::btnDesignClick() {
  if (!hasRows()) return;
  report::Designer d(this);
  d.openFile(smalllists::waybillTemplate(currentText("kg_sn")), currentText("kg_name"));
  showDesigner(d);
}

std::optional<QString> TF_Kdgs::choose() { return forms::get<TF_Kdgs>().runPicker(); }
