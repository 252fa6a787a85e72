/*
 * Lets a cashier close a shift and look through earlier handovers, on two tabs. The first tab
 * computes the figures for the span between the start and end fields, proposes the amount due as
 * the amount handed over, and on confirmation stores the handover and optionally prints its
 * receipt. The second lists stored handovers by date and operator, and can reprint or export them.
 * Both tabs print through printHandover, which reads the stored record by its id. The shift's
 * start has to be set with setShiftStart before FormActivate, which fills in the end and computes
 * at once.
 */
#include "till/cash/posxs_hb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "core/state/tillhandover.h"
#include "coreui/exportpath.h"
#include "platform/base/messages.h"
#include "platform/base/numberformat.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/numberedit.h"
#include "platform/report/report.h"
#include "platform/ui/guard.h"
#include "till/rules/cashierreports.h"

namespace {

// The part before the semicolon formats positive amounts, the part after it negative ones.
const QString kMoneyFormat = QStringLiteral("￥,0.00;-￥,0.00");

// Captions of the figures, in figure order.
const char* const kCaptions[till::kFigureCount] = {
    "销售金额：", "现金金额：", "储值卡额：", "信用卡额：", "代金券额：", "微信金额：", "支付宝：", "抹零金额：",
    "找零金额：", "退货金额：", "入款金额：", "已出款额：", "充值金额：", "现金金额：", "信用卡额：", "微信金额：",
    "支付宝：",   "找零金额：", "应交款额："};

// The history grid's columns under their bands.
const char* const kHistoryColumns[][2] = {
    {"jb_begintime", "开始时间"}, {"jb_endtime", "结束时间"}, {"a_name", "操作员"},
    {"jb_xjje", "现金"},         {"jb_czkje", "储值卡"},     {"jb_yhkje", "银行卡"}, {"jb_djqje", "代金券"},
    {"jb_wxje", "微信金额"},      {"jb_zfbje", "支付宝金额"}, {"jb_xsje", "销售金额"}, {"jb_thje", "退货金额"},
    {"jb_rkje", "入款金额"},      {"jb_ckje", "出款金额"},    {"jb_mlje", "抹零金额"}, {"jb_zlje", "找零金额"},
    {"jb_xfje", "充值金额"},      {"jb_xjje2", "现金金额"},   {"jb_yhkje2", "银行卡"}, {"jb_wxje2", "微信"},
    {"jb_zfbje2", "支付宝"},      {"jb_zlje2", "找零金额"},   {"jb_yjje", "应交金额"}, {"jb_sjje", "实交金额"},
    {"jb_note", "备注"}};

}  // namespace

TF_Posxs_Hb::TF_Posxs_Hb(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_Hb");
  setWindowTitle(QStringLiteral("交班小票"));
  auto* v = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  v->addWidget(tabs);

  // Tab "当前交班信息".
  auto* current = new QWidget(tabs);
  auto* cv = new QVBoxLayout(current);
  auto* g = new QGridLayout;
  lblName = new QLabel(current);
  lblName->setObjectName("lblName");
  tsdate = new QDateEdit(current);
  tedate = new QDateEdit(current);
  tstime = new QTimeEdit(current);
  tetime = new QTimeEdit(current);
  for (QDateEdit* d : {tsdate, tedate}) d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  for (QTimeEdit* t : {tstime, tetime}) t->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  g->addWidget(new QLabel(QStringLiteral("收  银  员："), current), 0, 0, Qt::AlignRight);
  g->addWidget(lblName, 0, 1);
  auto* span = new QHBoxLayout;
  span->addWidget(tsdate);
  span->addWidget(tstime);
  span->addWidget(new QLabel(QStringLiteral("至"), current));
  span->addWidget(tedate);
  span->addWidget(tetime);
  span->addStretch();
  g->addWidget(new QLabel(QStringLiteral("当班时间："), current), 1, 0, Qt::AlignRight);
  g->addLayout(span, 1, 1, 1, 5);
  // Sales in the first two columns, returns and vouchers below them, the
  // top-ups in the third.
  const auto place = [&](int figure, int row, int col) {
    auto* value = new QLabel(QStringLiteral("0"), current);
    value->setObjectName(QString::fromLatin1(till::handoverColumn(till::HandoverFigure(figure))));
    value->setMinimumWidth(90);
    value->setStyleSheet("color: blue");
    figures[size_t(figure)] = value;
    g->addWidget(new QLabel(QString::fromUtf8(kCaptions[figure]), current), row, col, Qt::AlignRight);
    g->addWidget(value, row, col + 1);
  };
  // Five figures to a column, each column of pairs two grid columns wide: figure 6 lands in row 2
  // + 6 % 5 = 3 and column (6 / 5) * 2 = 2. This loop and the next two rely on the figures being
  // numbered without gaps in display order.
  for (int i = 0; i <= till::kZlje; ++i) place(i, 2 + i % 5, (i / 5) * 2);
  for (int i = till::kThje; i <= till::kCkje; ++i) place(i, 7 + i - till::kThje, 0);
  for (int i = till::kXfje; i <= till::kZlje2; ++i) place(i, 2 + i - till::kXfje, 4);
  auto* topUps = new QLabel(QStringLiteral("会员充值"), current);
  g->addWidget(topUps, 1, 6);
  place(till::kYjje, 10, 0);
  // The enlarged font is built once from the amount due and used again for the amount handed over,
  // so that the two match.
  QFont big = figures[till::kYjje]->font();
  big.setPointSize(big.pointSize() + 4);
  big.setBold(true);
  figures[till::kYjje]->setFont(big);
  figures[till::kYjje]->setStyleSheet("color: red");
  tsjje = new grid::NumberEdit(current);
  tsjje->setObjectName("tsjje");
  tsjje->setDecimalPlaces(2);
  tsjje->setDisplayFormat(kMoneyFormat);
  tsjje->setFont(big);
  g->addWidget(new QLabel(QStringLiteral("实交款额："), current), 11, 0, Qt::AlignRight);
  g->addWidget(tsjje, 11, 1, 1, 2);
  tnote = new QLineEdit(current);
  tnote->setObjectName("tnote");
  tnote->setMaxLength(64);
  g->addWidget(new QLabel(QStringLiteral("备注："), current), 12, 0, Qt::AlignRight);
  g->addWidget(tnote, 12, 1, 1, 5);
  g->addWidget(new QLabel(QStringLiteral("单位：（元）"), current), 13, 5, Qt::AlignRight);
  cv->addLayout(g);
  auto* buttons = new QHBoxLayout;
  chkPrin = new QCheckBox(QStringLiteral("打印交班小票(F4)"), current);
  chkPrin->setObjectName("chkPrin");
  btnJbtj = new QPushButton(QStringLiteral("重新统计(F3)"), current);
  btnOK = new QPushButton(QStringLiteral("确定交班(F5)"), current);
  btnCancel = new QPushButton(QStringLiteral("取消交班(Esc)"), current);
  buttons->addWidget(chkPrin);
  buttons->addStretch();
  for (QPushButton* b : {btnJbtj, btnOK, btnCancel}) buttons->addWidget(b);
  cv->addLayout(buttons);
  cv->addStretch();
  tabs->addTab(current, QStringLiteral("当前交班信息"));

  // Tab "历次交班记录".
  auto* past = new QWidget(tabs);
  auto* pv = new QVBoxLayout(past);
  auto* top = new QHBoxLayout;
  tdate1 = new QDateEdit(past);
  tdate2 = new QDateEdit(past);
  for (QDateEdit* d : {tdate1, tdate2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  comAdmin = new QComboBox(past);
  comAdmin->setObjectName("comAdmin");
  comAdmin->setMinimumWidth(120);
  btnQuery = new QPushButton(QStringLiteral("查询(F2)"), past);
  btnView = new QPushButton(QStringLiteral("查看单据"), past);
  btnExport = new QPushButton(QStringLiteral("导出"), past);
  btnExit = new QPushButton(QStringLiteral("退出"), past);
  top->addWidget(new QLabel(QStringLiteral("交班时间："), past));
  top->addWidget(tdate1);
  top->addWidget(new QLabel(QStringLiteral("至"), past));
  top->addWidget(tdate2);
  top->addWidget(new QLabel(QStringLiteral("操作员："), past));
  top->addWidget(comAdmin);
  for (QPushButton* b : {btnQuery, btnView, btnExport, btnExit}) top->addWidget(b);
  top->addStretch();
  pv->addLayout(top);
  cxGrid1 = new grid::GridView(past);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->setFooterVisible(true);
  cxGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pv->addWidget(cxGrid1, 1);
  tabs->addTab(past, QStringLiteral("历次交班记录"));

  // Wraps a click so that an exception from the action is dealt with by ui::guard and does not
  // escape into Qt's event loop. The function is captured by value because the parameter is gone
  // by the time of the click.
  const auto guarded = [this](QPushButton* b, std::function<void()> f) {
    connect(b, &QPushButton::clicked, this, [this, f] { ui::guard(this, f); });
  };
  guarded(btnJbtj, [this] { btnJbtjClick(); });
  guarded(btnOK, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  guarded(btnQuery, [this] { btnQueryClick(); });
  guarded(btnView, [this] { btnViewClick(); });
  guarded(btnExport, [this] { btnExportClick(); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  // Opening the history tab runs its query at once; going back to the first tab does not recompute
  // the shift.
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1) ui::guard(this, [this] { btnQueryClick(); });
  });
  resize(820, 560);
}

// Expects exactly yyyy-MM-dd HH:mm:ss. Other text parses to an invalid date and time, which the Qt
// editors ignore, keeping what they showed before.
void TF_Posxs_Hb::setShiftStart(const QString& start) {
  const QDateTime s = QDateTime::fromString(start, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  tsdate->setDate(s.date());
  tstime->setTime(s.time());
}

// Gives the same text form that setShiftStart reads, with fixed widths, so that such times also
// sort correctly as text.
QString TF_Posxs_Hb::begin() const {
  return tsdate->date().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + tstime->time().toString(QStringLiteral("HH:mm:ss"));
}

QString TF_Posxs_Hb::end() const {
  return tedate->date().toString(QStringLiteral("yyyy-MM-dd")) + ' ' + tetime->time().toString(QStringLiteral("HH:mm:ss"));
}

// Prepares both tabs for a new showing. The start of the shift is not touched here; it stays as
// setShiftStart left it.
void TF_Posxs_Hb::FormActivate() {
  tabs->setCurrentIndex(0);
  lblName->setText(state::curOperatorName);
  // The clock is read once, so date, time and the history range cannot fall on different sides of
  // midnight.
  const QDateTime at = now();
  tedate->setDate(at.date());
  tetime->setTime(at.time());
  // The history starts with the current month: on 2026-12-19 it covers 2026-12-01 to 2026-12-19.
  tdate1->setDate(QDate(at.date().year(), at.date().month(), 1));
  tdate2->setDate(at.date());
  tnote->clear();
  // Has to follow the setting of the end fields, since the computation reads its span from them.
  btnJbtjClick();
  // Emptied before filling, or a second activation would list the operators twice.
  comAdmin->clear();
  comAdmin->addItems(till::handoverOperators(dm().db(), state::curOperatorName, state::isAdminRole()));
  comAdmin->setCurrentIndex(comAdmin->findText(state::curOperatorName));
}

// Serves both the figures just computed and those stored on confirmation; f needs a value for
// every figure number.
void TF_Posxs_Hb::showFigures(const till::HandoverFigures& f) {
  for (int i = 0; i < till::kFigureCount; ++i) figures[size_t(i)]->setText(num::plainNumber(f.values[size_t(i)]));
}

// Recomputes for the span now in the fields and puts the amount due into the box for the amount
// handed over. An amount the cashier had already typed there is overwritten, so counting comes
// after recomputing.
void TF_Posxs_Hb::btnJbtjClick() {
  const till::HandoverFigures f = till::computeHandover(dm().db(), state::curOperatorName, begin(), end());
  showFigures(f);
  tsjje->setValue(f[till::kYjje]);
  tsjje->setFocus();
  tsjje->selectAll();
}

// Returns false only when the question is declined. If storing throws, the dialog stays open and
// the shift is not marked as handed over, because both happen after it.
bool TF_Posxs_Hb::btnOKClick() {
  if (!msg::ask(QStringLiteral("您确认要换班吗？"))) return false;
  till::HandoverInput in;
  in.operatorName = state::curOperatorName;
  in.begin = begin();
  // The end is the time in the fields, set on activation, and not the moment of the click.
  in.end = end();
  in.handedOver = tsjje->value();
  in.note = tnote->text();
  till::HandoverFigures stored;
  // The input carries the span, the amount handed over and the note, but none of the computed
  // figures; those come back in stored and replace the ones on screen.
  const qint64 id = till::confirmHandover(dm().db(), in, &stored);
  showFigures(stored);
  // The handover is stored: a receipt that fails to print must not keep
  // the shift open.
  if (chkPrin->isChecked()) ui::guard(this, [&] { printHandover(id); });
  // Set only once the handover is stored, and before accept() so that whoever resumes after the
  // dialog finds it.
  state::shiftHandedOver = QStringLiteral("1");
  accept();
  return true;
}

// Works from the stored record alone, so a receipt printed later from the history needs nothing
// from the first tab.
void TF_Posxs_Hb::printHandover(qint64 id) {
  const DataTable values = till::handoverReceiptValues(dm().db(), id);
  // An id without a record prints nothing and raises no error.
  if (values.empty()) return;
  const till::TillPaper paper = till::tillPaper(dm().db(), QStringLiteral("jbxp"));
  report::Report r;
  r.load(paths::inProgram(paper.templateFile));
  const QString set = QStringLiteral("Handover");
  r.setDataSet(set, values);
  // Each column becomes a report variable of the same name whose value is an expression on the
  // data set, for example jb_yjje set to Handover."jb_yjje".
  for (const QString& name : values.columns) r.setVariable(name, set + QStringLiteral(".\"") + name + '"');
  if (paper.preview) {
    // A preview function set from outside takes the place of the report's own window; print below
    // does the same for the printer.
    if (preview) return preview(r);
    r.showPreview(this);
    return;
  }
  if (print) return print(r);
  // A failed print is reported as a printer problem only if the template was there; with the
  // template missing, no such message is raised from here.
  if (!r.printTo(QString(), 1) && !r.templateMissing())
    throw UserError(QStringLiteral("没有可用的打印机，交班小票未打印！"));
}

void TF_Posxs_Hb::btnQueryClick() {
  // The entry for all operators is turned into an empty name for the history query.
  const QString who = comAdmin->currentText() == till::kAllOperators ? QString() : comAdmin->currentText();
  // The result is kept in a member because btnViewClick needs the id, a column that the grid does
  // not show.
  history = dm().db().query(till::handoverHistory(tdate1->date(), tdate2->date(), who));
  cxGrid1->model()->setTable(history.columns, history.rows);
  QStringList shown;
  // Sets the captions and collects the column names in table order; the bands and formats below
  // pick columns by position in this list.
  for (const auto& [column, caption] : kHistoryColumns) {
    cxGrid1->setCaption(column, QString::fromUtf8(caption));
    shown << column;
  }
  cxGrid1->showColumns(shown);
  // The bands take 3, 12, 6 and 3 columns, 24 in all, matching kHistoryColumns. A column added
  // there shifts the positions after it, so these numbers and the range below must change with it.
  cxGrid1->setBands({{QStringLiteral("交班时间"), shown.mid(0, 3)},
                     {QStringLiteral("销售信息"), shown.mid(3, 12)},
                     {QStringLiteral("会员充值情况"), shown.mid(15, 6)},
                     {QStringLiteral("交款情况"), shown.mid(21, 3)}});
  // Positions 3 to 22 are the money columns, from jb_xjje to jb_sjje; the two times, the operator
  // and the closing note get no format and no sum.
  for (const QString& column : shown.mid(3, 20)) {
    cxGrid1->setColumnFormat(column, kMoneyFormat);
    cxGrid1->setSummary(column, grid::Summary::Sum, kMoneyFormat);
  }
}

void TF_Posxs_Hb::btnViewClick() {
  const int row = cxGrid1->currentRow();
  // Covers both a grid with no current row and a history that has not been queried or came back
  // empty.
  if (row < 0 || history.empty()) return;
  printHandover(history.value(row, "id").toLongLong());
}

void TF_Posxs_Hb::btnExportClick() {
  if (cxGrid1->recordCount() == 0) return;
  // A path function set from outside replaces the file dialog; an empty path from either one ends
  // the export without writing.
  const QString path = askExportPath ? askExportPath() : coreui::askExportPath(this);
  if (!path.isEmpty()) coreui::exportGridTo(*cxGrid1, path);
}

// F3 recomputes and F4 toggles the receipt box, only without a modifier, so Alt+F4 still reaches
// the base class. They act whichever tab is in front.
void TF_Posxs_Hb::keyPressEvent(QKeyEvent* e) {
  if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_F3 || e->key() == Qt::Key_F4)) {
    if (e->key() == Qt::Key_F3)
      ui::guard(this, [this] { btnJbtjClick(); });
    else
      chkPrin->toggle();
    // The two keys are used up here; all others go on to BaseDialog.
    return;
  }
  BaseDialog::keyPressEvent(e);
}
