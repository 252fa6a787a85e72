/*
 * Shows the operation log for a period and a search text, and lets an operator with the right
 * empty it. The period menu, the query button and the Enter key all end in search(), which builds
 * the query from the date boxes and the search box and opens it through openList(). FormActivate()
 * presets the current month up to today and runs the first search. The today member supplies the
 * current day, so replacing it shifts the presets too.
 */
#include "shell/admin/viewlog.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"

TF_ViewLog::TF_ViewLog(QWidget* parent) : ListScreen("TF_ViewLog", QStringLiteral("查看日志"), "Q_Log", parent) {
  setColumns({{"log_time", QStringLiteral("日志日期")},
              {"a_name", QStringLiteral("操作员")},
              {"log_note", QStringLiteral("日志内容")}});
  dateFrom = new QDateEdit(this);
  dateTo = new QDateEdit(this);
  for (QDateEdit* d : {dateFrom, dateTo}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
    d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  }
  auto* menuButton = new QToolButton(this);
  menuButton->setText(QStringLiteral("▼"));
  menuButton->setPopupMode(QToolButton::InstantPopup);
  periodMenu = new QMenu(menuButton);
  using P = period::Period;
  const std::pair<P, const char*> items[] = {
      {P::Today, "今天(&T)"},       {P::Yesterday, "昨天(&U)"},     {P::DayBefore, "前天(&V)"},
      {P::LastSevenDays, "最近七天(&W)"}, {P::LastMonth, "最近一月(&X)"}, {P::ThisMonth, "本月(&Y)"},
      {P::PreviousMonth, "上月(&Z)"}, {P::AllTime, "所有时间(&A)"}};
  int index = 0;
  for (const auto& [p, caption] : items) {
    // Separators go before the fourth and sixth items, giving groups of three single days, two
    // recent spans and three longer periods.
    if (index == 3 || index == 5) periodMenu->addSeparator();
    ++index;
    // The init-capture copies p, since C++17 does not let a lambda capture a structured binding
    // directly. The range is worked out on the click, so a dialog left open past midnight still
    // uses the right day.
    periodMenu->addAction(QString::fromUtf8(caption), this, [this, p = p] {
      const period::Range r = period::rangeOf(p, today());
      dateFrom->setDate(r.from);
      dateTo->setDate(r.to);
      ui::guard(this, [this] { search(); });
    });
  }
  menuButton->setMenu(periodMenu);
  auto* row = toolbar();
  row->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this));
  row->addWidget(dateFrom);
  row->addWidget(new QLabel(QStringLiteral("至"), this));
  row->addWidget(dateTo);
  row->addWidget(menuButton);
  addButton(QStringLiteral("查询"), [this] { search(); });
  btnClear = addButton(QStringLiteral("清空"), [this] { btnClearClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  setQuickSearch(QStringLiteral("输入日志记录的相关内容进行查询："), {});
  searchBox()->setPlaceholderText(QStringLiteral("回车键开始查询"));
  searchButton()->hide();
  // Drops whatever was connected to Enter before, so that one key press runs just the search
  // below.
  disconnect(searchBox(), &QLineEdit::returnPressed, nullptr, nullptr);
  connect(searchBox(), &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { search(); }); });
}

void TF_ViewLog::FormActivate() {
  btnClear->setVisible(hasRight(dm().db(), "qtcz", 15));
  const QDate d = today();
  // Opened on 17 May, the period runs from 1 May to 17 May.
  dateFrom->setDate(QDate(d.year(), d.month(), 1));
  dateTo->setDate(d);
  searchBox()->clear();
  search();
}

void TF_ViewLog::search() {
  db::Database& db = dm().db();
  const QString text = sanitizeText(searchBox()->text().trimmed());
  QString sql = "select * from qmx_log where log_time>=? and log_time<=?";
  // The end gets the last second of its day; a bare "2024-05-31" would exclude an entry of 08:00
  // that day. The order of the values must follow the question marks.
  db::Params params{dateFrom->date().toString("yyyy-MM-dd"), dateTo->date().toString("yyyy-MM-dd") + " 23:59:59"};
  if (!text.isEmpty()) {
    sql += " and (" + db::sql::likeNoCase(db, "log_note", "?") + " or " + db::sql::likeNoCase(db, "a_name", "?") + ")";
    // Added twice because the text is matched against both the note and the operator's name.
    params << db::sql::likeContaining(text) << db::sql::likeContaining(text);
  }
  openList(sql + " order by id desc", params);
}

void TF_ViewLog::btnClearClick() {
  // Checked again at the click, since the button's visibility reflects the right as it was on
  // activation.
  if (!hasRight(dm().db(), "qtcz", 15)) {
    msg::notify(QStringLiteral("您没有权限进行清除日志！"));
    return;
  }
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？"))) return;
  // Empties the whole table, whatever period or text the list is showing.
  dm().execSQL("delete from qmx_log");
  search();
}
