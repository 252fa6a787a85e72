/*
 * Lets the user pick the employee for a document and puts the choice into the caller's combo box.
 * pick runs the dialog, btnOKClick notes the name, and refill then loads the box for the kind of
 * document in state::openerTag, which must be set beforehand. picked_ tells a confirmed choice
 * from a cancelled one.
 */
#include "shell/user2.h"

#include <QComboBox>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "shell/rules/employees.h"
#include "shell/user_add.h"
#include "shell/user_modi.h"
#include "platform/ui/windowing.h"

TF_User2::TF_User2(QWidget* parent) : ListScreen("TF_User2", QStringLiteral("选择经办人"), "Q_User", parent) {
  setColumns({{"u_name", QStringLiteral("员工姓名")},
              {"u_duty", QStringLiteral("所任职务")},
              {"u_tc", QStringLiteral("提成比例"), QStringLiteral("0.00%")},
              {"u_tele", QStringLiteral("联系电话")},
              {"u_address", QStringLiteral("联系地址")},
              {"u_note", QStringLiteral("备注")}});
  setCountCaption(QStringLiteral("合计人数："));
  setQuickSearch(QStringLiteral("请输入员工信息查询："), {"u_name", "u_jm", "u_duty", "u_tele", "u_address"}, {}, true);
  btnAdd = addButton(QStringLiteral("添加(F8)"), [this] { btnAddClick(); });
  btnModi = addButton(QStringLiteral("修改(F9)"), [this] { btnModiClick(); });
  addButton(QStringLiteral("确定(F5)"), [this] { btnOKClick(); });
  addButton(QStringLiteral("取消(Esc)"), [this] { closeKey(); });
  setDoubleClick([this] { btnOKClick(); });
  auto* f8 = new QShortcut(QKeySequence(Qt::Key_F8), this);
  ui::connectGuarded(f8, &QShortcut::activated, this, [this] {
    // The shortcut belongs to the dialog and fires even when the button is hidden, so this check
    // keeps the key bound to the same right as the button.
    if (btnAdd->isVisibleTo(this)) btnAddClick();
  });
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  ui::connectGuarded(f9, &QShortcut::activated, this, [this] {
    if (btnModi->isVisibleTo(this)) btnModiClick();
  });
}

// Maps a document tag to the employee column that refill filters by, for example "xsth" to "u_xs".
// An unknown tag gives an empty string.
QString TF_User2::flagOfTag(const QString& tag) {
  static const QHash<QString, QString> flags = {{"jh", "u_cg"},   {"th", "u_cg"},   {"cgrk", "u_cg"},
                                                {"xs", "u_xs"},   {"xsth", "u_xs"}, {"spck", "u_xs"},
                                                {"kcdb", "u_kc"}, {"bsby", "u_kc"}, {"kcpd", "u_kc"}};
  return flags.value(tag);
}

void TF_User2::FormActivate() {
  picked_ = false;
  const bool mayEdit = hasRight(dm().db(), "qtcz", 4);
  btnAdd->setVisible(mayEdit);
  btnModi->setVisible(mayEdit);
  const db::Statement s = employees::listSql(dm().db(), true);
  openList(s.sql, s.params);
  quickSearch();
}

void TF_User2::btnAddClick() { windowing::runModal(forms::get<TF_User_Add>()); }

void TF_User2::btnModiClick() {
  if (!hasRows()) return;
  TF_User_Modi& d = forms::get<TF_User_Modi>();
  d.editId = currentValue("id").toLongLong();
  windowing::runModal(d);
}

void TF_User2::btnOKClick() {
  picked_ = true;
  pickedName_ = currentText("u_name");
  accept();
}

// Returns false only for an unknown tag, and leaves the box untouched then.
bool TF_User2::refill(QComboBox* comUser, const QString& tag, const QString& userName) {
  const QString flag = flagOfTag(tag);
  if (flag.isEmpty()) return false;
  // "spck" shares the u_xs column but not this branch, so it goes on to the ordinary fill.
  if ((tag == QLatin1String("xs") || tag == QLatin1String("xsth")) && settings::csXsyh == QLatin1String("1")) {
    fillCustomerUserCombo(comUser, "u_name", "u_sn", {});
    return true;
  }
  fillUserCombo(comUser, flag, {});
  // An empty name, or one missing from the refilled box, leaves nothing selected, as findText
  // returns -1 too.
  comUser->setCurrentIndex(userName.isEmpty() ? -1 : comUser->findText(userName));
  return true;
}

bool TF_User2::pick(QComboBox* comUser) {
  TF_User2& f = forms::get<TF_User2>();
  // Without this reset, leaving with Esc could hand over the name from an earlier visit.
  f.picked_ = false;
  windowing::runModal(f);
  if (!f.picked_) return false;
  return refill(comUser, state::openerTag, f.pickedName_);
}
