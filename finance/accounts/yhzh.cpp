/*
 * Lists the cash and bank accounts and opens dialogs to add one, edit one or set its opening
 * amount. Activation loads the list; each dialog runs modally and the list is then read again,
 * however the dialog was closed. Edit and opening amount work on the current row and do nothing on
 * an empty list.
 */
#include "finance/accounts/yhzh.h"

#include "core/datamodule/datamodule.h"
#include "coreui/formats.h"
#include "finance/accounts/yhzh_add.h"
#include "finance/accounts/yhzh_qcjz.h"
#include "finance/rules/accounts.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

namespace {
// Turns the delete rule's name key into the id that deleteAccount takes. If several accounts share
// a name, the lowest id wins.
qint64 idOfName(db::Database& db, const QString& name) {
  return db.scalar("SELECT id FROM qmx_yhzh WHERE yh_name=? ORDER BY id LIMIT 1", {name}).toLongLong();
}
}  // namespace

TF_Yhzh::TF_Yhzh(QWidget* parent) : ListScreen("TF_Yhzh", QStringLiteral("现金银行期初建账"), "Q_Yhzh", parent) {
  setColumns({{"yh_sn", QStringLiteral("编号")},
              {"yh_type", QStringLiteral("账户类型")},
              {"yh_name", QStringLiteral("账户名称")},
              {"yh_zje", QStringLiteral("期初金额")},
              {"yh_note", QStringLiteral("备注")}});
  setCountCaption(QStringLiteral("合计："));
  addActions({{.button = QStringLiteral("增加"), .run = [this] { btnAddClick(); }},
              {.button = QStringLiteral("修改"), .run = [this] { btnModiClick(); }},
              {.button = QStringLiteral("删除"), .run = [this] { deleteCurrent(); }},
              {.button = QStringLiteral("期初金额"), .run = [this] { btnQcjzClick(); }},
              {.button = QStringLiteral("退出"), .run = [this] { closeKey(); }}});
  setDoubleClick([this] { btnModiClick(); });
  setDeleteRule({.keyField = "yh_name",
                 .question = QStringLiteral("您确定要删除该银行账户吗！"),
                 .builtInCode = finance::kCashAccount,
                 .builtInRefusal = QStringLiteral("“现金”不能删除！"),
                 .check = finance::checkAccountDeletable,
                 .remove = [](db::Database& db, const QString& name) { finance::deleteAccount(db, idOfName(db, name)); }});
}

void TF_Yhzh::FormActivate() {
  // Selects every column because the dialogs need id, which the grid does not list.
  openList(QStringLiteral("SELECT * FROM qmx_yhzh ORDER BY id"));
  formats::setAmountColumnFormat(*grid(), "yh_zje");
}

void TF_Yhzh::btnAddClick() {
  windowing::runModal(forms::get<TF_Yhzh_Add>());
  reopen();
}

void TF_Yhzh::btnModiClick() {
  if (!hasRows()) return;
  const QString name = currentText("yh_name");
  // The result is not used, so a refusal can stop the edit only by throwing, before the dialog
  // opens.
  finance::checkAccountModifiable(name);
  TF_Yhzh_Modi& d = forms::get<TF_Yhzh_Modi>();
  // The id goes in before runModal, as the dialog learns from it which account to edit.
  d.editId = currentValue("id").toLongLong();
  windowing::runModal(d);
  reopen();
}

void TF_Yhzh::btnQcjzClick() {
  if (!hasRows()) return;
  // The question appears only for an account that already has business; declining leaves without
  // opening the dialog.
  if (finance::accountHasBusiness(dm().db(), currentText("yh_name")) &&
      !msg::ask(QStringLiteral("该银行账户已有业务发生，\r\n\r\n建立期初帐将会改变该账户的余额，\r\n\r\n是否继续？")))
    return;
  TF_Yhzh_Qcjz& d = forms::get<TF_Yhzh_Qcjz>();
  d.editId = currentValue("id").toLongLong();
  windowing::runModal(d);
  reopen();
}
