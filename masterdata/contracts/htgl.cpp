/*
 * Lists the contracts of one type within a date range and opens the dialogs that edit, view or
 * configure them. The filter row and the period menu feed btnSearch1Click(), which builds the SQL
 * and passes it to openList(). Adding, modifying and deleting end with the same search, so the
 * list shows the stored state. The dialogs get their input through state::HandOver, set just
 * before they run, and detailTable carries the type for the editor but the contract code for the
 * viewer.
 */
#include "masterdata/contracts/htgl.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "masterdata/contracts/rules/contractstore.h"
#include "masterdata/contracts/htgl_chakan.h"
#include "masterdata/contracts/htgl_ftp.h"
#include "masterdata/contracts/htgl_sele.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"

TF_Htgl::TF_Htgl(QWidget* parent) : ListScreen("TF_Htgl", QStringLiteral("合同管理"), "Q_Htgl", parent) {
  // The field names must match the columns of the query in btnSearch1Click(); ghs_name holds the
  // partner for both contract types.
  setColumns({{"ht_sn", QStringLiteral("合同编号")},
              {"ht_name", QStringLiteral("合同名称")},
              {"ghs_name", QStringLiteral("合同单位")},
              {"ht_rq", QStringLiteral("签订日期")},
              {"u_name", QStringLiteral("经办人")},
              {"ht_fjname", QStringLiteral("附件名称")},
              {"ht_path", QStringLiteral("文档路径")},
              {"gl_djh", QStringLiteral("单据号")}});
  setLayoutName("TF_Htgl");
  addButton(QStringLiteral("增加"), [this] { btnAddClick(); });
  addButton(QStringLiteral("修改"), [this] { btnModiClick(); });
  addButton(QStringLiteral("删除"), [this] { btnDeleClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
  addButton(QStringLiteral("FTP参数"), [this] { btnFtpClick(); });
  addButton(QStringLiteral("导出"), [this] { btnExportClick(); });
  addButton(QStringLiteral("查看"), [this] { btnViewClick(); });
  toolbar()->addStretch(1);
  setDoubleClick([this] { btnViewClick(); });

  tdate11 = new QDateEdit(this);
  tdate12 = new QDateEdit(this);
  for (QDateEdit* d : {tdate11, tdate12}) {
    d->setDisplayFormat("yyyy-MM-dd");
    d->setCalendarPopup(true);
    d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  }
  auto* presets = new QToolButton(this);
  presets->setText(QStringLiteral("▼"));
  presets->setPopupMode(QToolButton::InstantPopup);
  periodMenu = new QMenu(presets);
  using P = period::Period;
  const std::pair<P, const char*> items[] = {
      {P::Today, "今天(&T)"},          {P::Yesterday, "昨天(&U)"},    {P::DayBefore, "前天(&V)"},
      {P::LastSevenDays, "最近七天(&W)"}, {P::LastMonth, "最近一月(&X)"}, {P::ThisMonth, "本月(&Y)"},
      {P::PreviousMonth, "上月(&Z)"},   {P::AllTime, "所有时间(&A)"}};
  for (const auto& [p, caption] : items) {
    // The init-capture copies p, since the action fires long after the loop has ended. Both dates
    // are set before the one search, because the date edits themselves trigger none.
    periodMenu->addAction(QString::fromUtf8(caption), this, [this, p = p] {
      const period::Range r = period::rangeOf(p, today());
      tdate11->setDate(r.from);
      tdate12->setDate(r.to);
      ui::guard(this, [this] { btnSearch1Click(); });
    });
  }
  presets->setMenu(periodMenu);
  tkey = new QLineEdit(this);
  comType = new QComboBox(this);
  comType->addItems({QStringLiteral("供货商合同"), QStringLiteral("客户合同")});
  auto* search = new QPushButton(QStringLiteral("查询(F2)"), this);

  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("查询日期："), this));
  filter->addWidget(tdate11);
  filter->addWidget(new QLabel(QStringLiteral("至"), this));
  filter->addWidget(tdate12);
  filter->addWidget(presets);
  filter->addWidget(new QLabel(QStringLiteral("供货商/客户/合同名称或简码："), this));
  filter->addWidget(tkey, 1);
  filter->addWidget(new QLabel(QStringLiteral("合同类型："), this));
  filter->addWidget(comType);
  filter->addWidget(search);
  // Index 1 puts the filter row below the first item of the layout built by ListScreen; the cast
  // requires that layout to be a QVBoxLayout.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, filter);
  resize(1000, 600);

  chooseExportFile = [](QWidget* owner) { return coreui::askExportPath(owner); };
  ui::connectGuarded(search, &QPushButton::clicked, this, &TF_Htgl::btnSearch1Click);
  ui::connectGuarded(tkey, &QLineEdit::returnPressed, this, &TF_Htgl::btnSearch1Click);
  // Changing the type searches at once, even when code changes it, which is why FormActivate()
  // blocks the signal.
  ui::connectGuarded(comType, &QComboBox::currentIndexChanged, this, &TF_Htgl::btnSearch1Click);
}

// Only index 1 means customers; any other index, including -1 for no selection, counts as
// suppliers.
QString TF_Htgl::typeIndex() const { return comType->currentIndex() == 1 ? QStringLiteral("1") : QStringLiteral("0"); }

// Resets the filter to the current month up to today: on the 17th, the range runs from the 1st to
// the 17th.
void TF_Htgl::FormActivate() {
  const QDate d = today();
  tdate11->setDate(QDate(d.year(), d.month(), 1));
  tdate12->setDate(d);
  tkey->clear();
  {
    // Without the blocker, going back from customers to suppliers would run the search here and
    // again below.
    const QSignalBlocker quiet(comType);
    comType->setCurrentIndex(0);
  }
  btnSearch1Click();
  setColumnShown("gl_djh", settings::isTrue(settings::csHt));
}

void TF_Htgl::btnSearch1Click() {
  db::Database& db = dm().db();
  const bool customers = typeIndex() == "1";
  // Table and column names from the program's own constants only.
  const QString partner = customers ? "qmx_khxx" : "qmx_ghsxx";
  const QString p = customers ? "kh_" : "ghs_";
  // For customers this reads p.kh_name as ghs_name from qmx_khxx, joined on p.kh_sn=h.ghs_sn, so
  // ghs_sn holds the partner's code for either type. The inner joins leave out contracts whose
  // user or partner record does not exist.
  QString sql = "select h.*, u.u_name, p." + p + "name as ghs_name from qmx_htgl h join qmx_user u on u.u_sn=h.u_sn "
                "join " + partner + " p on p." + p + "sn=h.ghs_sn where h.ht_type=? and h.ht_rq>=? and h.ht_rq<=?";
  // The values follow the order of the placeholders: type, first day, last day. The added time
  // keeps entries of the last day that carry a time of day within the range.
  db::Params params{contracts::contractType(typeIndex()), tdate11->date().toString("yyyy-MM-dd"),
                    tdate12->date().toString("yyyy-MM-dd") + " 23:59:59"};
  const QString text = sanitizeText(tkey->text().trimmed());
  if (!text.isEmpty()) {
    QStringList parts;
    // Each of the five columns adds one placeholder and one value, so a search with text binds
    // eight values in all.
    for (const QString& column : {QStringLiteral("h.ht_name"), QStringLiteral("h.ht_jm"), "p." + p + "name",
                                  "p." + p + "jm", "p." + p + "sn"}) {
      parts << db::sql::likeNoCase(db, column, "?");
      params << db::sql::likeContaining(text);
    }
    // The parentheses keep the or-terms together; without them a text match would bypass the type
    // and date conditions.
    sql += " and (" + parts.join(" or ") + ")";
  }
  openList(sql + " order by h.id desc", params);
}

// Runs the editor with the mode, the type index and, for "modi", the code of the current contract;
// otherwise the text is empty. h stays in scope until the modal dialog has closed.
void TF_Htgl::openEditor(const QString& mode) {
  state::HandOver h{{state::editMode, mode}, {state::detailTable, typeIndex()}};
  h.set(state::handOverText, mode == "modi" ? currentText("ht_sn") : QString());
  windowing::runModal(forms::get<TF_Htgl_Sele>());
}

void TF_Htgl::btnAddClick() {
  openEditor("add");
  btnSearch1Click();
}

void TF_Htgl::btnModiClick() {
  if (!hasRows()) return;
  // The code is read before the search reloads the list, so that focusRow() can return to the same
  // contract afterwards.
  const QString sn = currentText("ht_sn");
  openEditor("modi");
  btnSearch1Click();
  focusRow("ht_sn", sn);
}

void TF_Htgl::btnDeleClick() {
  if (!hasRows()) return;
  if (!msg::ask(QStringLiteral("您确定要删除该合同信息吗！"))) return;
  // The contract is identified by its code, not by its row, and the search then removes it from
  // the view.
  contracts::deleteContract(dm().db(), currentText("ht_sn"));
  btnSearch1Click();
}

void TF_Htgl::btnFtpClick() { windowing::runModal(forms::get<TF_Htgl_Ftp>()); }

void TF_Htgl::btnExportClick() {
  if (!hasRows()) return;
  const QString path = chooseExportFile(this);
  // An empty path means that no file was chosen.
  if (!path.isEmpty()) exportList(path);
}

void TF_Htgl::btnViewClick() {
  if (!hasRows()) return;
  // Here detailTable holds the contract's code, which TF_Htgl_Chakan copies when it is shown.
  state::HandOver h{{state::detailTable, currentText("ht_sn")}};
  windowing::runModal(forms::get<TF_Htgl_Chakan>());
}
