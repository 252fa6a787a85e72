/*
 * Lists the registrations of one money kind and runs adding, modifying, deleting, auditing,
 * printing and exporting on them. The filter fields and the global partner pick feed
 * btnSearch1Click, which reloads the list and is called again after the operations that change
 * data. Entries are made in a shared modal dialog that talks to this screen through
 * state::editMode, the partner global and its own editId and result. The finance rules do the
 * writing; this code checks the audit state, asks the questions and passes on the posting context.
 * The four classes at the end differ in object name, prefix and dialog.
 */
#include "finance/registrations/registrationscreen.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/services/rights.h"
#include "core/services/text.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/documents/partnerpanel.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "finance/registrations/registrationdialog.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/listreport.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "platform/ui/datebox.h"

namespace {

// Builds a single-quoted string literal for a report variable and doubles inner quotes so that
// they do not end it: O'Neil becomes 'O''Neil'.
QString quoted(const QString& text) { return QStringLiteral("'") + QString(text).replace('\'', "''") + '\''; }

}  // namespace

// dialog is a function rather than an object, so the entry dialog is fetched when an add or modify
// needs it, not while the screen is built.
RegistrationScreen::RegistrationScreen(const QString& objectName, const QString& prefix,
                                       RegistrationDialog& (*dialog)(), QWidget* parent)
    : ListScreen(objectName, finance::moneyKind(prefix).screenTitle, "Q_Yskdj", parent),
      kind_(finance::moneyKind(prefix)),
      dialog_(dialog) {
  QList<lists::Column> columns{{"gl_djh", QStringLiteral("单据编号")},
                               {"k_rq", QStringLiteral("开单日期")},
                               {"partner_name", kind_.partnerCaption}};
  const QString money = QStringLiteral("￥,0.00;-￥,0.00");
  // Cash kinds show the amount from k_sfje with write-off and payment method; the others show
  // k_yfje alone.
  if (kind_.cash())
    columns << lists::Column{"k_sfje", kind_.amountCaption, money} << lists::Column{"k_mlje", QStringLiteral("抹零金额")}
            << lists::Column{"k_fkfs", kind_.customer() ? QStringLiteral("收款方式") : QStringLiteral("付款方式")};
  else
    columns << lists::Column{"k_yfje", kind_.amountCaption, money};
  columns << lists::Column{"k_check", QStringLiteral("审核"), grid::kTickFormat}
          << lists::Column{"u_name", QStringLiteral("经办人")} << lists::Column{"a_name", QStringLiteral("操作员")}
          << lists::Column{"k_note", QStringLiteral("备注")};
  setColumns(columns);
  setCountCaption(QStringLiteral("记录数："));
  // Names the amount columns of both branches above, so the totals need no test of the kind.
  for (const char* c : {"k_yfje", "k_sfje", "k_mlje"}) grid()->setSummary(QString::fromLatin1(c), grid::Summary::Sum);

  // The filter bar above the buttons.
  auto* bar = new QHBoxLayout;
  ui::addDateRange(bar, this, tdate11, tdate12, QStringLiteral("查询日期："));
  btnMenu1 = period::menuButton(this, tdate11, tdate12, [this] { ui::guard(this, [this] { btnSearch1Click(); }); });
  bar->addWidget(btnMenu1);
  bar->addWidget(new QLabel(kind_.customer() ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："), this));
  tKhName1 = new QLineEdit(this);
  tKhName1->setToolTip(QStringLiteral("回车键开始查询"));
  bar->addWidget(tKhName1);
  btnGhsSele = new QToolButton(this);
  btnGhsSele->setText(QStringLiteral("…"));
  bar->addWidget(btnGhsSele);
  bar->addWidget(new QLabel(QStringLiteral("单据号/备注："), this));
  tkey = new QLineEdit(this);
  tkey->setToolTip(QStringLiteral("回车键开始查询"));
  bar->addWidget(tkey);
  auto* btnSearch1 = new QPushButton(QStringLiteral("查询(F2)"), this);
  // Enter in the filter fields has its own search connection below. An auto-default button in a
  // dialog would react to the same key as well.
  btnSearch1->setAutoDefault(false);
  bar->addWidget(btnSearch1);
  bar->addStretch();
  // Relies on ListScreen having set a QVBoxLayout. The bar goes in at index 0 first, so index 2
  // for the partner panel below already counts the bar; swapping the two insertions would move the
  // panel.
  auto* v = qobject_cast<QVBoxLayout*>(layout());
  v->insertLayout(0, bar);
  RzPanel_Kh = new PartnerPanel(kind_.customer() ? PartnerPanel::customers() : PartnerPanel::suppliers(), this);
  RzPanel_Kh->setObjectName(kind_.customer() ? "RzPanel_Kh" : "RzPanel_Ghs1");
  RzPanel_Kh->hidePanel();
  v->insertWidget(2, RzPanel_Kh);

  for (QLineEdit* e : {tKhName1, tkey}) {
    inputfilter::install(e);
    connect(e, &QLineEdit::returnPressed, this, [this] { ui::guard(this, [this] { btnSearch1Click(); }); });
  }
  connect(btnSearch1, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearch1Click(); }); });
  // textEdited fires for typing and not for setText, so setPartner and FormActivate can change the
  // name without opening the panel again.
  connect(tKhName1, &QLineEdit::textEdited, this, [this](const QString& t) { RzPanel_Kh->showFiltered(t.trimmed()); });
  connect(btnGhsSele, &QToolButton::clicked, this, [this] { RzPanel_Kh->showAll(); });
  connect(RzPanel_Kh, &PartnerPanel::picked, this, &RegistrationScreen::setPartner);

  const lists::ActionParts add = addAction({.button = QStringLiteral("增加"), .item = QStringLiteral("增加(&W)"),
                                            .run = [this] { btn_AddClick(); }});
  Q_UNUSED(add);
  itemModi_ = addAction({.button = QStringLiteral("修改"), .item = QStringLiteral("修改(&X)"),
                         .run = [this] { btn_ModiClick(); }})
                  .item;
  itemDele_ = addAction({.button = QStringLiteral("删除"), .item = QStringLiteral("删除(&Y)"),
                         .run = [this] { btn_DeleClick(); }})
                  .item;
  // This button also carries the audit right: FormActivate enables or disables it, and the popup
  // entry for a single audit reads its state.
  btnCheck = addButton(QStringLiteral("审核全部"), [this] { btn_CheckClick(); });
  itemCheck_ = addMenuItem(QStringLiteral("审核(&Z)"), [this] { btnRCheckClick(); });
  addActions({{.button = QStringLiteral("查看单据"), .run = [this] { btn_ChaKanClick(); }},
              {.button = QStringLiteral("打印"), .run = [this] { btn_PrinClick(); }},
              {.button = QStringLiteral("导出"), .run = [this] { btn_ExportClick(); }},
              {.button = QStringLiteral("退出"), .run = [this] { closeKey(); }}});
  toolbar()->addStretch();
  setDoubleClick([this] { btn_ModiClick(); });
  // The popup is adjusted to the focused row just before it opens. An audited row can be neither
  // modified nor deleted, and its audit entry turns into the cancel entry. The toolbar buttons and
  // the double click are not covered here, which is why btn_ModiClick and btn_DeleClick test the
  // audit state themselves.
  setBeforePopup([this] {
    const bool audited = hasRows() && currentAudited();
    itemModi_->setEnabled(hasRows() && !audited);
    itemDele_->setEnabled(hasRows() && !audited);
    itemCheck_->setEnabled(btnCheck->isEnabled() && hasRows());
    itemCheck_->setText(audited ? QStringLiteral("取消审核(&Z)") : QStringLiteral("审核(&Z)"));
  });
}

// The pick lives in a global that the entry dialog reads as well, so choosing a partner here also
// chooses the one for the next new registration.
QString& RegistrationScreen::pickedSn() const {
  return kind_.customer() ? state::curCustomerSn : state::curSupplierSn;
}

bool RegistrationScreen::holdsAuditRight() const { return hasRight(QStringLiteral("wlzk"), kind_.auditRight()); }

// Fetched anew for each operation, so a posting works with the context current at that moment.
posting::PostingContext RegistrationScreen::context() const { return posting::PostingContext::current(); }

// Resets the pick and the filter before searching, because btnSearch1Click reads them. The period
// runs from the first of the month to today: on 17 May it is 1 May to 17 May.
void RegistrationScreen::FormActivate() {
  pickedSn().clear();
  RzPanel_Kh->hidePanel();
  const QDate today = dates::currentDate();
  tdate11->setDate(QDate(today.year(), today.month(), 1));
  tdate12->setDate(today);
  tKhName1->clear();
  // A receipt keeps its key over closing; the other screens start empty.
  if (kind_.prefix != QLatin1String("SK")) tkey->clear();
  RzPanel_Kh->reload();
  btnSearch1Click();
  btnCheck->setEnabled(holdsAuditRight());
}

// The pick must be stored before the search, which takes the partner number from pickedSn() and
// from the name field just whether a partner was named.
void RegistrationScreen::setPartner(const QString& sn, const QString& name) {
  tKhName1->setText(name);
  pickedSn() = sn;
  RzPanel_Kh->hidePanel();
  btnSearch1Click();
}

// Passes the name field as a flag and not as text: partnerNamed is false for blanks alone, and
// partnerSn carries the last pick. The list is narrowed to the operator only when
// listsBoundToWarehouses() holds.
void RegistrationScreen::btnSearch1Click() {
  finance::RegistrationFilter f{.from = dates::dateText(tdate11->date()),
                                .to = dates::dateText(tdate12->date()),
                                .partnerNamed = !tKhName1->text().trimmed().isEmpty(),
                                .partnerSn = pickedSn(),
                                .key = tkey->text()};
  if (listsBoundToWarehouses()) f.boundOperatorSn = state::curOperatorSn;
  const db::Statement s = finance::registrationList(dm().db(), kind_, f);
  openList(s.sql, s.params);
}

// A new registration needs a picked partner; a name merely typed into the filter leaves pickedSn()
// empty and ends in the error.
void RegistrationScreen::btn_AddClick() {
  if (pickedSn().isEmpty()) throw UserError(kind_.noPartner);
  RegistrationDialog& d = dialog_();
  QString number;
  {
    state::HandOver h{{state::editMode, QStringLiteral("add")}};
    // The dialog answers through editMode, so that value is marked for return and read before the
    // block ends and h goes away.
    h.handBack(state::editMode);
    windowing::runModal(d);
    number = h.result(state::editMode);
  }
  btnSearch1Click();
  // A cancelled dialog never reaches save() and so leaves "add" in place; just a different,
  // non-empty text is the number of a saved registration.
  if (number.isEmpty() || number == QLatin1String("add")) return;
  // "Save also audits" posts only for an operator who may audit.
  if (finance::auditAfterSave(dm().db(), kind_, number, context(), settings::isTrue(settings::csShdj),
                              holdsAuditRight()))
    btnSearch1Click();
  // The print box is not reset by the dialog's FormActivate, so its state is whatever the operator
  // left.
  if (d.chkDy->isChecked()) prinDj(number);
}

// Number and partner are read before the dialog opens: the dialog overwrites the partner global
// with that of the row, and the reload below can move the focused row. Unlike adding, success is
// told by result(), because save() merely clears editMode when modifying.
void RegistrationScreen::btn_ModiClick() {
  if (!hasRows()) return;
  if (currentAudited()) throw UserError(QStringLiteral("该单据已审核，不能修改！"));
  RegistrationDialog& d = dialog_();
  d.editId = currentValue("id").toLongLong();
  const QString number = currentNo();
  const QString partner = pickedSn();
  {
    state::HandOver h{{state::editMode, QStringLiteral("modi")}};
    windowing::runModal(d);
  }
  // Restored before the search, which would otherwise filter by the partner of the modified row.
  pickedSn() = partner;
  btnSearch1Click();
  if (d.result() == QDialog::Accepted && d.chkDy->isChecked()) prinDj(number);
}

// The audit test comes before the question, so the operator is not asked about a deletion that
// would be refused. The row is addressed by id, not by its number.
void RegistrationScreen::btn_DeleClick() {
  if (!hasRows()) return;
  if (currentAudited()) throw UserError(QStringLiteral("该单据已审核，不能删除！"));
  if (!msg::ask(kind_.deleteQuestion)) return;
  finance::deleteRegistration(dm().db(), kind_, currentValue("id").toLongLong());
  btnSearch1Click();
}

// Serves the single audit from the popup. The reload follows whether or not the rules report
// success, and their answer is passed on. 审核全部 and the audit after a save call the finance rules
// directly.
bool RegistrationScreen::checkDJ(const QString& docNo) {
  const bool audited = finance::auditRegistration(dm().db(), kind_, docNo, context());
  btnSearch1Click();
  return audited;
}

void RegistrationScreen::btn_CheckClick() {
  if (!hasRows() || !msg::ask(finance::auditAllQuestion())) return;
  QStringList listed, pending;
  // The rows are collected from the list as shown, so the filter limits what is audited. With
  // k_check 0, 1, 0 in three rows, listed gets three numbers and pending two.
  const db::ResultSet rows = shownTable();
  for (int i = 0; i < rows.size(); ++i) {
    listed << rows.text(i, "gl_djh");
    if (rows.value(i, "k_check").toInt() == 0) pending << rows.text(i, "gl_djh");
  }
  const finance::AuditAllResult r = finance::auditAll(dm().db(), kind_, listed, pending, context());
  btnSearch1Click();
  // Reported after the reload, so the list behind the message already shows the new ticks.
  msg::notify(finance::auditAllReport(r));
}

// One entry serves both directions and the focused row decides. unCheck() asks its own question,
// so none is asked before it.
void RegistrationScreen::btnRCheckClick() {
  if (!hasRows()) return;
  if (currentAudited()) {
    unCheck();
    return;
  }
  if (msg::ask(kind_.auditQuestion)) checkDJ(currentNo());
}

void RegistrationScreen::unCheck() {
  if (!hasRows()) return;
  // The number is fixed before the question and the reload, so the cancellation hits the row that
  // was focused at the start.
  const QString number = currentNo();
  if (!msg::ask(kind_.cancelQuestion())) return;
  finance::cancelRegistration(dm().db(), kind_, number, context());
  btnSearch1Click();
}

void RegistrationScreen::btn_ChaKanClick() {
  if (hasRows()) prinDj(currentNo());
}

// Loads the template of the kind, then fills one data set and three variables. An unknown number
// yields an empty data set and an amount of 0, since an empty value converts to 0.
report::Report RegistrationScreen::voucher(const QString& docNo) const {
  db::Database& db = dm().db();
  report::Report r;
  r.load(paths::inProgram(kind_.voucherTemplate));
  const QString p = kind_.partnerPrefix();
  // The partner name is selected twice, under its own column name and as partner_name, so a
  // template can use either. The left joins keep the registration when the handler or partner row
  // is gone.
  r.setDataSet(QStringLiteral("ysyfkd"),
               db.query(QStringLiteral("SELECT a.*, b.u_name, c.%1_name, c.%1_name AS partner_name FROM qmx_ysyfk_dj a "
                                       "LEFT JOIN qmx_user b ON b.u_sn=a.u_sn LEFT JOIN %2 c ON c.%1_sn=a.k_ghskh "
                                       "WHERE a.gl_djh=?")
                            .arg(p, kind_.partnerTable()),
                        {docNo}));
  // Read separately because the amount column depends on the kind. It is turned into text with two
  // decimals before the conversion to capitals: 1234.5 goes in as 1234.50.
  const double amount =
      db.scalar(QStringLiteral("SELECT %1 FROM qmx_ysyfk_dj WHERE gl_djh=?").arg(kind_.amountColumn()), {docNo})
          .toDouble();
  r.setVariable(QStringLiteral("comName"), quoted(settings::cName));
  r.setVariable(QStringLiteral("ysyfje"), quoted(finance::voucherBalance(db, kind_, docNo, settings::totalDecimals)));
  r.setVariable(QStringLiteral("yf"), quoted(amountInCapitals(QString::number(amount, 'f', 2))));
  return r;
}

void RegistrationScreen::prinDj(const QString& docNo) { voucher(docNo).showPreview(this); }

// Both variants print shownTable(), the rows on screen, instead of querying again. A kind with a
// list template uses it; otherwise the columns are set here, with k_yfje, the amount that the
// screen shows for kinds without cash fields.
report::Report RegistrationScreen::listReport() const {
  if (!kind_.listTemplate.isEmpty()) {
    report::Report r;
    r.load(paths::inProgram(kind_.listTemplate));
    r.setDataSet(kind_.listDataset, shownTable());
    r.setVariable(QStringLiteral("date1"), quoted(dates::dateText(tdate11->date())));
    r.setVariable(QStringLiteral("date2"), quoted(dates::dateText(tdate12->date())));
    return r;
  }
  report::Report r = report::makeListReport(kind_.listTitle,
                                            {{QStringLiteral("单据编号"), "gl_djh", 2},
                                             {QStringLiteral("发生日期"), "k_rq", 2},
                                             {kind_.partnerCaption, "partner_name", 3},
                                             {kind_.amountCaption, "k_yfje", 2, report::HAlign::Right, "0.00"},
                                             {QStringLiteral("经办人"), "u_name", 2},
                                             {QStringLiteral("操作员"), "a_name", 2},
                                             {QStringLiteral("备注"), "k_note", 3}},
                                            shownTable());
  report::addPeriod(r, dates::dateText(tdate11->date()), dates::dateText(tdate12->date()));
  return r;
}

void RegistrationScreen::btn_PrinClick() {
  if (hasRows()) listReport().showPreview(this);
}

void RegistrationScreen::btn_ExportClick() {
  if (!hasRows()) return;
  // An empty path means that no file was chosen, and nothing is written.
  const QString path = coreui::askExportPath(this);
  if (!path.isEmpty()) exportList(path);
}

// In these four constructors the lambda captures nothing, which lets it convert to the plain
// function pointer that the base class stores. Prefix and dialog type must name the same kind,
// because screen and dialog each look up their MoneyKind by prefix.
TF_Yskdj::TF_Yskdj(QWidget* parent)
    : RegistrationScreen("TF_Yskdj", "YS", [] () -> RegistrationDialog& { return forms::get<TF_Yskdj_Sele>(); }, parent) {}
TF_Yfkdj::TF_Yfkdj(QWidget* parent)
    : RegistrationScreen("TF_Yfkdj", "YF", [] () -> RegistrationDialog& { return forms::get<TF_Yfkdj_Sele>(); }, parent) {}
TF_Ysksk::TF_Ysksk(QWidget* parent)
    : RegistrationScreen("TF_Ysksk", "SK", [] () -> RegistrationDialog& { return forms::get<TF_Ysksk_Sele>(); }, parent) {}
TF_Yfkfk::TF_Yfkfk(QWidget* parent)
    : RegistrationScreen("TF_Yfkfk", "FK", [] () -> RegistrationDialog& { return forms::get<TF_Yfkfk_Sele>(); }, parent) {}
