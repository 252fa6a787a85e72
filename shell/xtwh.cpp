/*
 * Builds the maintenance hub from one static table whose rows give a name, a caption, a guard, a
 * place and the function that fetches the screen. The constructor turns the rows into grid buttons
 * or branch menu actions, and both kinds call openItem with the row's name. openItem looks the row
 * up again, checks its guard and then runs the screen modally. Rows without a target start
 * disabled, so setOpener has to run before a hub is constructed for their buttons to be usable in
 * it.
 */
#include "shell/xtwh.h"

#include <QAction>
#include <QGridLayout>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/rights.h"
#include "core/state/state.h"
#include "platform/ui/forms.h"
#include "platform/base/messages.h"
#include "shell/backup.h"
#include "shell/bbsj.h"
#include "shell/fdexport.h"
#include "shell/fdsz.h"
#include "shell/nzjs.h"
#include "shell/pwdmodi.h"
#include "shell/role.h"
#include "shell/sjql.h"
#include "shell/skin.h"
#include "shell/viewlog.h"
#include "shell/ztgl.h"
#include "platform/ui/windowing.h"

namespace {

using Entry = TF_Xtwh::HubEntry;
using Guard = TF_Xtwh::Guard;
using Place = TF_Xtwh::Place;

Entry open(const QString& name, const QString& caption) {
  Entry e;
  e.name = name;
  e.caption = caption;
  return e;
}

// A row guarded by one right of module qtcz, found by its position. The item text is the tail of
// the refusal message, so it has to read on from that sentence and carry its own closing mark.
Entry right(const QString& name, const QString& caption, int position, const QString& item) {
  Entry e = open(name, caption);
  e.guard = Guard::Right;
  e.module = QStringLiteral("qtcz");
  e.position = position;
  e.item = item;
  return e;
}

Entry administrator(const QString& name, const QString& caption) {
  Entry e = open(name, caption);
  e.guard = Guard::Administrator;
  return e;
}

template <class T>
std::function<QWidget&()> instance() {
  // Wraps the lookup in a function, so building the table creates no screen; forms::get runs when
  // the row is opened.
  return []() -> QWidget& { return forms::get<T>(); };
}

std::vector<Entry> buildEntries() {
  std::vector<Entry> t;
  t.push_back(right("btnBackup", "备份/恢复数据", 13, "备份/恢复数据库！"));
  t.back().target = instance<TF_Backup>();
  t.push_back(administrator("btnClear", "软件数据清理"));
  t.back().target = instance<TF_Sjql>();
  t.push_back(open("btnPwdModi", "修改密码"));
  t.back().target = instance<TF_PwdModi>();
  t.push_back(right("btnBbsj", "报表设计", 18, "报表设计！"));
  t.back().target = instance<TF_Bbsj>();
  t.push_back(right("btnLog", "查看日志", 14, "查看日志！"));
  t.back().target = instance<TF_ViewLog>();
  // Has no target here, so its button is disabled unless setOpener supplies one before the hub is
  // constructed.
  t.push_back(right("btnQcjz", "期初建账", 16, "期初建账！"));
  // The label screen belongs to the master data above the shell: its opener is handed in.
  t.push_back(right("btnTmdy", "条码打印", 17, "条码打印！"));
  t.push_back(open("btnSkin", "更换皮肤"));
  t.back().target = instance<TF_Skin>();
  t.push_back(administrator("btnSjjs", "数据结算"));
  t.back().target = instance<TF_Nzjs>();
  t.push_back(administrator("btnRole", "角色管理"));
  t.back().target = instance<TF_Role>();
  t.push_back(right("btnZtgl", "帐套管理", 19, "帐套管理！"));
  t.back().target = instance<TF_Ztgl>();
  // The button is still created and can be found through button(), but it is not shown and takes
  // no grid cell.
  t.back().hidden = true;
  t.push_back(administrator("miFdmc", "分店名设置(&Y)"));
  t.back().place = Place::BranchMenu;
  t.back().target = instance<TF_Fdsz>();
  t.push_back(administrator("miFdsj", "本店数据导出(&Z)"));
  t.back().place = Place::BranchMenu;
  t.back().target = instance<TF_FdExport>();
  return t;
}

}  // namespace

namespace {
std::vector<TF_Xtwh::HubEntry>& entryTable() {
  // Built on first use and shared by all hubs. After that rows change only in their target and
  // none are added, so the pointers returned by entry() stay valid for the life of the program.
  static std::vector<TF_Xtwh::HubEntry> entries = buildEntries();
  return entries;
}
}  // namespace

const std::vector<TF_Xtwh::HubEntry>& TF_Xtwh::hubEntries() { return entryTable(); }

void TF_Xtwh::setOpener(const QString& name, std::function<QWidget&()> open) {
  // The names in the table are unique, so the function is moved at most once; an unknown name
  // changes nothing.
  for (HubEntry& e : entryTable())
    if (e.name == name) e.target = std::move(open);
}

const TF_Xtwh::HubEntry* TF_Xtwh::entry(const QString& name) {
  for (const HubEntry& e : hubEntries())
    if (e.name == name) return &e;
  return nullptr;
}

TF_Xtwh::TF_Xtwh(QWidget* parent) : QDialog(parent) {
  setObjectName("TF_Xtwh");
  setWindowTitle(QStringLiteral("系统维护"));
  auto* grid = new QGridLayout;
  grid->setSpacing(12);
  int index = 0;
  for (const HubEntry& e : hubEntries()) {
    if (e.place != Place::Button) continue;
    auto* b = new QPushButton(e.caption, this);
    b->setObjectName(e.name);
    b->setAutoDefault(false);
    b->setMinimumSize(150, 48);
    b->setEnabled(bool(e.target));
    // Captures the name and not the row, so a click looks the row up afresh and uses the target it
    // has at that moment.
    connect(b, &QPushButton::clicked, this, [this, name = e.name] { openItem(name); });
    if (e.hidden) {
      b->setVisible(false);
      continue;
    }
    // Three buttons to a row, counting visible ones: index 7 lands in row 2, column 1. The hidden
    // row skips the increment above, so it leaves no gap.
    grid->addWidget(b, index / 3, index % 3);
    ++index;
  }

  // The branch functions sit in a drop-down that the hub keeps hidden.
  btnFdgl = new QToolButton(this);
  btnFdgl->setObjectName("btnFdgl");
  btnFdgl->setText(QStringLiteral("分店管理"));
  btnFdgl->setPopupMode(QToolButton::InstantPopup);
  menuFdgl = new QMenu(btnFdgl);
  // The same table supplies the menu; its rows were skipped by the button loop, so each row is
  // shown in one place.
  for (const HubEntry& e : hubEntries()) {
    if (e.place != Place::BranchMenu) continue;
    QAction* a = menuFdgl->addAction(e.caption);
    a->setObjectName(e.name);
    a->setEnabled(bool(e.target));
    connect(a, &QAction::triggered, this, [this, name = e.name] { openItem(name); });
  }
  btnFdgl->setMenu(menuFdgl);
  btnFdgl->setMinimumSize(150, 48);
  btnFdgl->setVisible(false);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(24, 24, 24, 24);
  layout->addLayout(grid);
}

QPushButton* TF_Xtwh::button(const QString& name) const { return findChild<QPushButton*>(name); }

// An unknown name returns false without a message, while a failed guard tells the operator why. A
// row that passes its guard but has no target returns true and opens nothing.
bool TF_Xtwh::openItem(const QString& name) {
  const HubEntry* e = entry(name);
  if (!e) return false;
  switch (e->guard) {
    case Guard::Right:
      if (!hasRight(dm().db(), e->module, e->position)) {
        // For the backup row the operator reads "您没有权限进行备份/恢复数据库！".
        msg::notify(QStringLiteral("您没有权限进行") + e->item);
        return false;
      }
      break;
    case Guard::Administrator:
      if (!state::isAdminRole()) {
        msg::notify(QStringLiteral("只有系统管理员才能使用此功能！"));
        return false;
      }
      break;
    case Guard::None:
      break;
  }
  // The target is called after the guard has passed, so a refused operator does not cause the
  // screen to be fetched.
  if (e->target) windowing::runModal(e->target());
  return true;
}
