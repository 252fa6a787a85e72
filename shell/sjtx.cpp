/*
 * Shows due reminders and low stock as two tabs of one screen. The reminder list is the screen's
 * own, while the stock alarm is a second list screen embedded in the same layout; showTab hides
 * one and shows the other. Activation loads both lists first, because the front tab depends on
 * which of them has rows. Both searches take their SQL and parameters from the reminders functions
 * and hand them to openList. Closing the screen stores the start-up switch.
 */
#include "shell/sjtx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTabBar>
#include <QVBoxLayout>
#include <QDateEdit>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/lookups.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/report/report.h"
#include "platform/ui/comboitems.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "shell/reminders.h"
#include "shell/sjtxgl_add.h"
#include "shell/sjtxgl_modi.h"

TF_Sjtx::TF_Sjtx(QWidget* parent) : ListScreen("TF_Sjtx", QStringLiteral("今日事件提醒"), "Q_Sjtx3", parent) {
  setColumns({{"g_sn", QStringLiteral("商品编号")},
              {"g_name", QStringLiteral("商品名称")},
              {"dw_name", QStringLiteral("单位")},
              {"gg_name", QStringLiteral("规格型号")},
              {"color_name", QStringLiteral("颜色")},
              {"tx_sj", QStringLiteral("提醒时间")},
              {"tx_dx", QStringLiteral("提醒对象")},
              {"tx_note", QStringLiteral("提醒内容")}});
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] { reject(); });
  addMenuItem(QStringLiteral("增加(&W)"), [this] { btnAddClick(); });
  addMenuItem(QStringLiteral("修改(&X)"), [this] { btnModiClick(); });
  addMenuItem(QStringLiteral("删除(&Y)"), [this] { btnDelClick(); });
  addMenuItem(QStringLiteral("导出到Excel(&E)"), [this] { btnExportClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
  setQuickSearch(QStringLiteral("输入商品或事件信息进行查询："), {"g_sn", "g_name", "g_jm", "tx_note"},
                 [](const QString& t) { return sanitizeText(t); });

  showReport = [this](report::Report& r) { r.showPreview(this); };
  date1 = new QDateEdit(this);
  date2 = new QDateEdit(this);
  for (QDateEdit* d : {date1, date2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  cbNoPopup = new QCheckBox(QStringLiteral("程序启动时不再弹出本窗口"), this);
  toolbar()->addWidget(new QLabel(QStringLiteral("提醒时间："), this));
  toolbar()->addWidget(date1);
  toolbar()->addWidget(new QLabel(QStringLiteral("至"), this));
  toolbar()->addWidget(date2);
  toolbar()->addWidget(cbNoPopup);

  // The reminder tab is this screen's own list; the stock alarm sits below
  // the tab bar in its place when its tab is chosen.
  stockTab = new TF_SjtxKc(this);
  // The embedded list is no window of its own, so its exit button has to close the outer screen.
  stockTab->onClose = [this] { reject(); };
  stockTab->hide();
  // The cast relies on the list screen's layout being a QVBoxLayout; a different layout there
  // would break the stretch and insert calls below.
  auto* box = static_cast<QVBoxLayout*>(layout());
  box->addWidget(stockTab, 1);
  tabs = new QTabBar(this);
  tabs->addTab(QStringLiteral("商品事件提醒"));
  tabs->addTab(QStringLiteral("商品库存量报警"));
  box->insertWidget(0, tabs);
  // Connected only after the tabs exist, because adding the first tab already changes the current
  // index and would run showTab during construction.
  connect(tabs, &QTabBar::currentChanged, this, [this](int i) { ui::guard(this, [&] { showTab(i); }); });
}

// Can be entered from code or from the tab bar. A call for a tab that is not current only moves
// the bar, and the signal then does the work once; a call for the current tab does it directly.
void TF_Sjtx::showTab(int index) {
  if (tabs->currentIndex() != index) {
    tabs->setCurrentIndex(index);  // comes back here through the signal
    return;
  }
  const bool stock = index == 1;
  auto* box = layout();
  // A layout cannot be hidden itself, so the widgets of a nested layout are switched one by one.
  // This reaches one level down; widgets in deeper layouts would stay visible.
  for (int i = 0; i < box->count(); ++i) {
    QLayoutItem* item = box->itemAt(i);
    QWidget* w = item->widget();
    // The tab bar must remain in both views, and the stock tab is switched separately below,
    // opposite to the rest.
    if (w == tabs || w == stockTab) continue;
    if (w) w->setVisible(!stock);
    if (QLayout* l = item->layout())
      for (int j = 0; j < l->count(); ++j)
        if (QWidget* c = l->itemAt(j)->widget()) c->setVisible(!stock);
  }
  stockTab->setVisible(stock);
  // Each switch to the stock tab reloads it, which also resets the warehouse and the keyword.
  if (stock) stockTab->refill();
}

TF_SjtxKc::TF_SjtxKc(QWidget* parent) : ListScreen("TF_SjtxKc", QStringLiteral("商品库存量报警"), "Q_Sjtx2", parent) {
  // Drops the window type of a dialog, so that the screen is drawn inside its parent instead of as
  // a separate window.
  setWindowFlags(Qt::Widget);
  setColumns({{"g_sn", QStringLiteral("商品编号")},
              {"g_name", QStringLiteral("商品名称")},
              {"dw_name", QStringLiteral("单位")},
              {"gg_name", QStringLiteral("规格型号")},
              {"color_name", QStringLiteral("颜色")},
              {"kc", QStringLiteral("当前库存"), QStringLiteral("0.00")},
              {"g_zdkc", QStringLiteral("最低库存"), QStringLiteral("0.00")}});
  setCountCaption(QStringLiteral("商品合计："));
  grid()->setSummary(QStringLiteral("kc"), grid::Summary::Sum, QStringLiteral("0.00"));
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("打印"), [this] { btnPrintClick(); });
  addButton(QStringLiteral("退出"), [this] {
    if (onClose) onClose();
  });
  addMenuItem(QStringLiteral("导出到Excel(&E)"), [this] { btnExportClick(); });
  addMenuItem(QStringLiteral("打印(&Z)"), [this] { btnPrintClick(); });
  setQuickSearch(QStringLiteral("输入商品相关信息进行查询："), {"g_sn", "g_name", "g_jm"},
                 [](const QString& t) { return sanitizeText(t); });
  showReport = [this](report::Report& r) { r.showPreview(this); };
  comCk = new QComboBox(this);
  toolbar()->addWidget(new QLabel(QStringLiteral("当前仓库："), this));
  toolbar()->addWidget(comCk);
  // Choosing a warehouse searches at once, except while refill is changing the combo box itself.
  connect(comCk, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int) {
    if (!loading_) ui::guard(this, [&] { search(); });
  });
}

void TF_SjtxKc::refill() {
  // Bound operators see only their own warehouses, without "所有仓库".
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  SqlWhere where;
  // The clause names '!' as the escape character, which has to agree with the pattern that
  // likeContaining builds.
  if (bound) where = {"where ck_asn like ? escape '!'", {db::sql::likeContaining(state::curOperatorSn)}};
  // Filling the box and setting its index both emit currentIndexChanged. The flag suppresses those
  // searches, leaving the single one at the end.
  loading_ = true;
  try {
    fillWarehouseCombo(comCk, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                       QStringLiteral("id"), where, bound ? QString() : QStringLiteral("所有仓库"));
    comCk->setCurrentIndex(0);
  } catch (...) {
    // Left set after a failure, the flag would make the box ignore every later choice of
    // warehouse.
    loading_ = false;
    throw;
  }
  loading_ = false;
  setSearchText({});
  search();
}

// With no warehouse selected, as for a bound operator who has none, the list is closed instead of
// being searched without a valid choice.
void TF_SjtxKc::search() {
  if (comCk->currentIndex() < 0) {
    closeList();
    return;
  }
  const reminders::Statement s = reminders::stockAlarmStatement(comboCode(comCk), {});
  openList(s.sql, s.params);
}

void TF_SjtxKc::btnExportClick() {
  if (!hasRows()) return;
  const QString path = QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("(*.xls)"));
  // An empty path means the file dialog was cancelled.
  if (!path.isEmpty()) exportList(path);
}

void TF_SjtxKc::btnPrintClick() {
  if (!hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/sjtxkc.fr3")));
  r.setDataSet(QStringLiteral("sjtxkc"), shownTable());
  r.setVariable(QStringLiteral("ckName"), QLatin1Char('\'') + comCk->currentText() + QLatin1Char('\''));
  showReport(r);
}

void TF_Sjtx::FormActivate() {
  // Reads the switch from the row with the lowest id. storeSwitch updates every row, so it does
  // not matter which one is read after a save.
  cbNoPopup->setChecked(db::valueText(dm().db().scalar(
                            QStringLiteral("select t_sjtx from qmx_txdisp order by id limit 1"))) == QLatin1String("1"));
  date1->setDate(today);
  date2->setDate(today);
  search();
  stockTab->refill();
  // Due reminders win the front over a stock alarm.
  int front = 0;
  // Rows in both lists give tab 0, rows only in the stock alarm give tab 1, and two empty lists
  // give tab 0.
  if (stockTab->hasRows()) front = 1;
  if (hasRows()) front = 0;
  showTab(front);
}

void TF_Sjtx::search() {
  // The keyword box filters the loaded rows; the period and today pick them.
  const reminders::Statement s = reminders::searchStatement({}, date1->date(), date2->date(), today);
  openList(s.sql, s.params);
}

void TF_Sjtx::btnAddClick() {
  windowing::runModal(forms::get<TF_Sjtxgl_Add>());
  // Runs however the form was closed, so the list shows whatever was stored meanwhile.
  reopen();
}

void TF_Sjtx::btnModiClick() {
  if (!hasRows()) return;
  TF_Sjtxgl_Modi& f = forms::get<TF_Sjtxgl_Modi>();
  // Must be set before the form runs, as this is how it learns which reminder to edit.
  f.reminderId = currentValue("id").toInt();
  windowing::runModal(f);
  reopen();
}

void TF_Sjtx::btnDelClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您确定要删除该提醒信息吗！"))) return;
  reminders::remove(dm().db(), currentValue("id").toInt());
  reopen();
}

void TF_Sjtx::btnExportClick() {
  if (!hasRows()) return;
  const QString path = QFileDialog::getSaveFileName(this, {}, {}, QStringLiteral("(*.xls)"));
  if (!path.isEmpty()) exportList(path);
}

void TF_Sjtx::btnPrintClick() {
  if (!hasRows()) return;
  report::Report r;
  r.load(paths::inProgram(QStringLiteral("report/sjtxsp.fr3")));
  r.setDataSet(QStringLiteral("sjtxsp"), shownTable());
  // The date goes in with single quotes around it, as in '2024-05-01'.
  r.setVariable(QStringLiteral("date1"), QLatin1Char('\'') + date1->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
  r.setVariable(QStringLiteral("date2"), QLatin1Char('\'') + date2->date().toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('\''));
  showReport(r);
}

// Has no where clause on purpose of a single switch: all rows get the same "1" or "0", the text
// that FormActivate compares with.
void TF_Sjtx::storeSwitch() {
  dm().db().exec(QStringLiteral("update qmx_txdisp set t_sjtx = ?"),
                 {cbNoPopup->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

// QDialog sends accept and reject through here, so the switch is stored whichever way the screen
// closes. A failed store is reported and swallowed, because otherwise the exception would skip the
// base call and keep the screen open.
void TF_Sjtx::done(int r) {
  try {
    storeSwitch();
  } catch (...) {
    errors::handle(std::current_exception());
  }
  ListScreen::done(r);
}
