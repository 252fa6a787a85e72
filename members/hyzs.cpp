/*
 * Lists the top-up bonus rules of qmx_hyczzs in a grid and lets the user add, modify, delete or
 * export them. Adding and modifying share one modal editor, which learns its task from
 * state::editMode and its rule from editSn. After an edit or a delete the grid is read again from
 * the database.
 */
#include "members/hyzs.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "members/hyzs_sele.h"
#include "members/querygrid.h"
#include "members/rules/cardsettings.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"

TF_Hyzs::TF_Hyzs(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Hyzs");
  setWindowTitle(QStringLiteral("会员充值赠送设置"));
  resize(820, 480);
  auto* layout = new QVBoxLayout(this);
  gridRules = new members::QueryGrid({{"hs_sn", QStringLiteral("编号")},
                                      {"hs_czje", QStringLiteral("充值金额")},
                                      {"hs_zsje", QStringLiteral("赠送金额")},
                                      {"hs_myje", QStringLiteral("每月赠送")},
                                      {"hs_note", QStringLiteral("说明")}},
                                     this);
  gridRules->setSummary("hs_czje", grid::Summary::Sum);
  layout->addWidget(gridRules, 1);
  auto* buttons = new QHBoxLayout;
  const std::pair<QString, std::function<void()>> actions[] = {
      {QStringLiteral("增加"), [this] { btnAddClick(); }},
      {QStringLiteral("修改"), [this] { btnModiClick(); }},
      {QStringLiteral("删除"), [this] { btnDeleClick(); }},
      {QStringLiteral("导出"),
       [this] {
         const QString path = coreui::askExportPath(this);
         if (!path.isEmpty()) coreui::exportGridTo(*gridRules, path);
       }},
      {QStringLiteral("退出"), [this] { reject(); }}};
  for (const auto& [caption, run] : actions) {
    auto* b = new QPushButton(caption, this);
    // Push buttons in a dialog are auto-default, so without this Enter could trigger one of them.
    b->setAutoDefault(false);
    buttons->addWidget(b);
    // run is captured by value because the actions array is gone once the constructor returns.
    connect(b, &QPushButton::clicked, this, [this, run] { ui::guard(this, run); });
  }
  layout->addLayout(buttons);
}

void TF_Hyzs::FormActivate() {
  gridRules->load(dm().db(), QStringLiteral("select * from qmx_hyczzs order by id"));
  // Follows the load, which is what gives the grid its table and columns.
  for (const char* f : {"hs_czje", "hs_zsje", "hs_myje"}) formats::setAmountColumnFormat(*gridRules, f);
}

void TF_Hyzs::openEditor(const QString& mode) {
  auto& dlg = forms::get<TF_Hyzs_Sele>();
  // Both the serial and the mode must be in place before runModal, as the editor's FormActivate
  // reads them.
  dlg.editSn = gridRules->currentText("hs_sn");
  state::editMode = mode;
  windowing::runModal(dlg);
  // The mode is shared state, so it is emptied again as soon as the editor closes.
  state::editMode.clear();
  gridRules->reload(dm().db());
}

void TF_Hyzs::btnAddClick() { openEditor(QStringLiteral("add")); }

void TF_Hyzs::btnModiClick() {
  if (gridRules->hasRows()) openEditor(QStringLiteral("modi"));
}

void TF_Hyzs::btnDeleClick() {
  // The row test comes first, so an empty list asks no question.
  if (!gridRules->hasRows() || !msg::ask(QStringLiteral("您确定要删除该充值赠送信息吗！"))) return;
  members::deleteRule(dm().db(), gridRules->currentText("hs_sn"));
  gridRules->reload(dm().db());
}
