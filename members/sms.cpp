/*
 * Runs a dialog with two tabs: one prepares a batch of recipients and sends them a text, the other
 * lists sent messages to delete, resend or export. Recipients are rows of qmx_smshy under `docNo_`
 * and the current operator, so each change goes to the database first and loadRecipients() then
 * redraws the grid from it. FormActivate() has to run before members can be picked, because it
 * calls newBatch() for the number and fills the picker. Sending writes through the batch rules
 * first, then calls the gateway for each text they return. Closing passes through settleUnsent(),
 * so listed recipients are not dropped without a question.
 */
#include "members/sms.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "members/querygrid.h"
#include "members/rules/sms.h"
#include "members/rules/smsbatch.h"
#include "members/sms_cs.h"
#include "platform/base/messages.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"
#include "platform/ui/datebox.h"
#include "platform/ui/guardedbutton.h"

namespace {

// A NULL mobile is left out as well as an empty one, since `<>` is not true for NULL in SQL.
constexpr auto kPickerSql =
    "select hy_sn,hy_bh,hy_name,hy_jm,hy_mobile,hy_sr,hy_address from qmx_hyxx "
    "where hy_status<>0 and hy_sn<>'100001' and hy_mobile<>'' order by hy_sn";
// The left join keeps a recipient in the list even when no member row matches, with the member's
// columns then empty.
constexpr auto kRecipientsSql =
    "select s.id,h.hy_bh,h.hy_name,s.hy_mobile,h.hy_sr,h.hy_address from qmx_smshy s "
    "left join qmx_hyxx h on h.hy_sn=s.hy_sn where s.gl_djh=? and s.a_name=? order by s.id";
// Takes nine values in this order: first date, last date, the raw key, then the LIKE pattern six
// times. An empty key makes `?=''` true and switches the text search off. `escape '!'` has to
// agree with the way likeContaining() escapes its pattern. The inner join lists only messages
// whose member row exists.
constexpr auto kSentSql =
    "select s.id,s.gl_djh,s.sms_rq,s.hy_sn,h.hy_name,s.hy_mobile,h.hy_sr,s.sms_note,s.a_name from qmx_smshy s "
    "join qmx_hyxx h on h.hy_sn=s.hy_sn where s.sms_rq>=? and s.sms_rq<=? and (?='' or s.gl_djh like ? escape '!' "
    "or s.sms_note like ? escape '!' or s.hy_sn like ? escape '!' or h.hy_jm like ? escape '!' "
    "or h.hy_name like ? escape '!' or h.hy_bh like ? escape '!') order by s.gl_djh desc, s.hy_sn";

// Sorting stays off: the picker finds a member by row position, and a sorted grid would no longer
// line up with `pickerSns_`.
QTableWidget* readOnlyTable(QWidget* parent, const QStringList& captions) {
  auto* t = new QTableWidget(parent);
  t->setColumnCount(int(captions.size()));
  t->setHorizontalHeaderLabels(captions);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->verticalHeader()->hide();
  t->horizontalHeader()->setStretchLastSection(true);
  return t;
}

QString nowText() { return dates::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

}  // namespace

TF_Sms::TF_Sms(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Sms");
  setWindowTitle(QStringLiteral("发送短信"));
  resize(1000, 620);
  auto* layout = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  layout->addWidget(tabs);

  auto* send = new QWidget(tabs);
  auto* sl = new QVBoxLayout(send);
  auto* head = new QHBoxLayout;
  lblDjh = new QLabel(send);
  head->addWidget(lblDjh);
  head->addStretch(1);
  head->addWidget(new QLabel(QStringLiteral("发送日期："), send));
  dtSend = ui::dateBox(send);
  head->addWidget(dtSend);
  sl->addLayout(head);
  memNote = new QPlainTextEdit(send);
  memNote->setMaximumHeight(90);
  sl->addWidget(new QLabel(QStringLiteral("短信内容：（不能出现“【”和“】”符号，否则发送将失败！）"), send));
  sl->addWidget(memNote);
  gridRecipients = readOnlyTable(send, {QStringLiteral("会员编号"), QStringLiteral("会员姓名"),
                                        QStringLiteral("会员手机"), QStringLiteral("会员生日"), QStringLiteral("地址")});
  sl->addWidget(gridRecipients, 1);
  recipientFooter = new QLabel(send);
  sl->addWidget(recipientFooter);
  pickerPanel = new QWidget(send);
  auto* pl = new QVBoxLayout(pickerPanel);
  auto* find = new QHBoxLayout;
  find->addWidget(new QLabel(QStringLiteral("查找会员(F2)："), pickerPanel));
  edtFind = new QLineEdit(pickerPanel);
  find->addWidget(edtFind, 1);
  ui::guardedButton(pickerPanel, find, QStringLiteral("确定(F5)"), [this] { pickClick(); });
  ui::guardedButton(pickerPanel, find, QStringLiteral("退出(Esc)"), [this] { pickerPanel->hide(); });
  pl->addLayout(find);
  gridPicker = readOnlyTable(pickerPanel, {QStringLiteral("会员编号"), QStringLiteral("会员姓名"),
                                           QStringLiteral("手机"), QStringLiteral("生日"), QStringLiteral("地址")});
  // Several members can be picked at once; pickClick() takes the whole selection, not just the
  // current row.
  gridPicker->setSelectionMode(QAbstractItemView::ExtendedSelection);
  pl->addWidget(gridPicker, 1);
  sl->addWidget(pickerPanel, 1);
  auto* sb = new QHBoxLayout;
  ui::guardedButton(send, sb, QStringLiteral("添加会员(F2)"), [this] { showPicker(); });
  ui::guardedButton(send, sb, QStringLiteral("删除"), [this] { deleteRecipient(); });
  sb->addStretch(1);
  ui::guardedButton(send, sb, QStringLiteral("发送(F5)"), [this] { btnSendClick(); });
  ui::guardedButton(send, sb, QStringLiteral("退出"), [this] { close(); });
  sl->addLayout(sb);
  tabs->addTab(send, QStringLiteral("发送短信"));

  auto* sent = new QWidget(tabs);
  auto* tl = new QVBoxLayout(sent);
  auto* filter = new QHBoxLayout;
  dtFrom = ui::dateBox(sent);
  dtTo = ui::dateBox(sent);
  filter->addWidget(new QLabel(QStringLiteral("日期："), sent));
  filter->addWidget(dtFrom);
  filter->addWidget(new QLabel(QStringLiteral("至"), sent));
  filter->addWidget(dtTo);
  auto* periods = new QPushButton(QStringLiteral("▼"), sent);
  periods->setMenu(period::makeMenu(periods, dtFrom, dtTo, [this] { querySent(); }));
  filter->addWidget(periods);
  filter->addWidget(new QLabel(QStringLiteral("会员姓名/编号/简码/手机/单据号/短信内容："), sent));
  edtKey = new QLineEdit(sent);
  filter->addWidget(edtKey, 1);
  ui::guardedButton(sent, filter, QStringLiteral("查询(F2)"), [this] { querySent(); });
  tl->addLayout(filter);
  gridSent = new grid::GridView(sent);
  gridSent->setModel(new grid::ResultModel(gridSent));
  tl->addWidget(gridSent, 1);
  auto* tb = new QHBoxLayout;
  ui::guardedButton(sent, tb, QStringLiteral("删除"), [this] { deleteSent(); });
  ui::guardedButton(sent, tb, QStringLiteral("删除全部"), [this] { deleteAllSent(); });
  ui::guardedButton(sent, tb, QStringLiteral("重发短信"), [this] { resendSent(); });
  ui::guardedButton(sent, tb, QStringLiteral("短信参数"), [this] { openSettings(); });
  ui::guardedButton(sent, tb, QStringLiteral("导出"), [this] {
    const QString path = coreui::askExportPath(this);
    if (!path.isEmpty()) coreui::exportGridTo(*gridSent, path);
  });
  tb->addStretch(1);
  ui::guardedButton(sent, tb, QStringLiteral("退出"), [this] { close(); });
  tl->addLayout(tb);
  tabs->addTab(sent, QStringLiteral("已发短信"));

  connect(edtFind, &QLineEdit::textChanged, this, [this](const QString& t) { filterPicker(t); });
  // dateChanged fires for dates set by code as well as by the user, so code that must not renumber
  // the batch has to block the signal, as newBatch() does.
  connect(dtSend, &QDateEdit::dateChanged, this, [this] { ui::guard(this, [this] { dateChanged(); }); });
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    // Queries afresh on each switch to the sent tab, so messages sent a moment ago on the first
    // tab are included.
    if (i == 1) ui::guard(this, [this] { querySent(); });
  });
}

void TF_Sms::FormActivate() {
  tabs->setCurrentIndex(0);
  pickerPanel->hide();
  // Emptying a used search box runs filterPicker(), which shows the hidden rows again. Hiding
  // belongs to the row position, so it would otherwise carry over to the members loaded below.
  edtFind->clear();
  memNote->setPlainText(members::kBatchGreeting);
  const QDate today = dates::currentDate();
  dtFrom->setDate(QDate(today.year(), today.month(), 1));
  dtTo->setDate(today);
  newBatch();
  const db::ResultSet r = dm().db().query(QString::fromLatin1(kPickerSql));
  gridPicker->setRowCount(r.size());
  // `pickerSns_` runs parallel to the grid: entry i is the hy_sn of row i. Refill both together,
  // or pickClick() adds the wrong members.
  pickerSns_.clear();
  for (int i = 0; i < r.size(); ++i) {
    pickerSns_ << r.text(i, "hy_sn");
    const QString cells[] = {r.text(i, "hy_bh"), r.text(i, "hy_name"), r.text(i, "hy_mobile"), r.text(i, "hy_sr"),
                             r.text(i, "hy_address")};
    for (int c = 0; c < 5; ++c) gridPicker->setItem(i, c, new QTableWidgetItem(cells[c]));
    // What the filter looks at besides the shown cells.
    gridPicker->item(i, 0)->setData(Qt::UserRole, r.text(i, "hy_jm") + " " + r.text(i, "hy_sn"));
  }
  // Checked last, so the window is already filled in when the settings dialog opens over it.
  if (!members::smsAccountDefined(dm().db())) {
    msg::notify(QStringLiteral("您还没有定义短信参数，\r\n\r\n要在发送短信之前定义短信参数！"));
    openSettings();
  }
}

void TF_Sms::newBatch() {
  // Without the blocker, setting today's date could run dateChanged() and renumber the previous
  // batch, which `docNo_` still names at this point.
  const QSignalBlocker quiet(dtSend);
  dtSend->setDate(dates::currentDate());
  docNo_ = members::batchNumber(dm().db(), dtSend->date().toString(QStringLiteral("yyyy-MM-dd")));
  lblDjh->setText(QStringLiteral("短信单号：") + docNo_);
  loadRecipients();
}

// Reads by `docNo_` and the operator, so `docNo_` must be current before the call. Rows already
// stored under that pair appear too, not just those added in this window.
void TF_Sms::loadRecipients() {
  const db::ResultSet r = dm().db().query(QString::fromLatin1(kRecipientsSql), {docNo_, state::curOperatorName});
  gridRecipients->setRowCount(r.size());
  for (int i = 0; i < r.size(); ++i) {
    const QString cells[] = {r.text(i, "hy_bh"), r.text(i, "hy_name"), r.text(i, "hy_mobile"), r.text(i, "hy_sr"),
                             r.text(i, "hy_address")};
    for (int c = 0; c < 5; ++c) gridRecipients->setItem(i, c, new QTableWidgetItem(cells[c]));
    // The row id travels with the first cell; deleteRecipient() needs it to delete exactly this
    // row.
    gridRecipients->item(i, 0)->setData(Qt::UserRole, r.value(i, "id"));
  }
  recipientFooter->setText(QStringLiteral("记录数：") + QString::number(r.size()));
}

int TF_Sms::recipientCount() const { return gridRecipients->rowCount(); }

void TF_Sms::showPicker() {
  tabs->setCurrentIndex(0);
  pickerPanel->show();
  edtFind->setFocus();
}

// Hides rows instead of removing them, which keeps the row positions valid for `pickerSns_`. With
// the key "138", a member whose mobile contains 138 stays and one without it in any searched field
// is hidden; a blank key shows everyone. The blanks between the fields stop a key such as "138"
// from matching across the end of one field and the start of the next.
void TF_Sms::filterPicker(const QString& text) {
  const QString key = text.trimmed();
  for (int i = 0; i < gridPicker->rowCount(); ++i) {
    const QString hay = gridPicker->item(i, 1)->text() + " " + gridPicker->item(i, 0)->data(Qt::UserRole).toString() +
                        " " + gridPicker->item(i, 2)->text() + " " + gridPicker->item(i, 4)->text();
    gridPicker->setRowHidden(i, !key.isEmpty() && !hay.contains(key, Qt::CaseInsensitive));
  }
}

bool TF_Sms::pickClick() {
  QStringList sns;
  // Hiding a row does not deselect it. Rows selected before the filter was narrowed are skipped
  // here, otherwise members out of view would be added.
  for (const QModelIndex& ix : gridPicker->selectionModel()->selectedRows())
    if (!gridPicker->isRowHidden(ix.row())) sns << pickerSns_.value(ix.row());
  if (sns.isEmpty()) {
    msg::notify(QStringLiteral("请选择会员！"));
    return false;
  }
  members::addRecipients(dm().db(), docNo_, state::curOperatorName, sns);
  loadRecipients();
  pickerPanel->hide();
  return true;
}

void TF_Sms::deleteRecipient() {
  const int row = gridRecipients->currentRow();
  // currentRow() is -1 when no row is current, so the question is asked only when there is
  // something to delete.
  if (row < 0 || !msg::ask(QStringLiteral("您确定要删除当前选中的会员吗！"))) return;
  dm().db().exec(QStringLiteral("delete from qmx_smshy where id=?"), {gridRecipients->item(row, 0)->data(Qt::UserRole)});
  loadRecipients();
}

void TF_Sms::dateChanged() {
  // The rules may hand back a different number for the new date. `docNo_` has to take it before
  // the reload, or the grid would look under the old number.
  docNo_ = members::renumberBatch(dm().db(), docNo_, state::curOperatorName,
                                  dtSend->date().toString(QStringLiteral("yyyy-MM-dd")));
  lblDjh->setText(QStringLiteral("短信单号：") + docNo_);
  loadRecipients();
}

// If sendBatch() throws, the loop is not reached and nothing goes to the gateway. With `csSms`
// off, `&&` skips the request: three texts are then reported as (3, 0). With it on and one of five
// not accepted, the report is (5, 4). The last batch value is true only when both user and
// password are filled in.
bool TF_Sms::sendAndReport() {
  const members::SmsAccount account = members::smsAccount(dm().db());
  const auto texts = members::sendBatch(
      dm().db(), {docNo_, dtSend->date().toString(QStringLiteral("yyyy-MM-dd")), memNote->toPlainText(),
                  state::curOperatorName, nowText(), settings::smsSign, !account.user.isEmpty() && !account.password.isEmpty()});
  int sent = 0;
  const bool on = settings::isTrue(settings::csSms);
  for (const members::SmsToSend& s : texts)
    if (on && members::sendSms(account, s.mobile, s.text) == members::SmsOutcome::Sent) ++sent;
  msg::notify(members::batchOutcomeText(int(texts.size()), sent));
  return true;
}

bool TF_Sms::btnSendClick() {
  // After a failure the number, recipients and text stay on screen for another try; only a
  // completed run starts a new batch and restores the greeting.
  if (!ui::guard(this, [this] { sendAndReport(); })) return false;
  newBatch();
  memNote->setPlainText(members::kBatchGreeting);
  return true;
}

// The upper bound includes the last second of the day. Compared as text, "2024-05-17 10:00:00"
// sorts after the bare "2024-05-17", so a message from that morning would be missed without the
// time.
void TF_Sms::querySent() {
  const QString key = sanitizeText(edtKey->text().trimmed());
  const QString like = db::sql::likeContaining(key);
  const db::ResultSet r = dm().db().query(
      QString::fromLatin1(kSentSql), {dtFrom->date().toString(QStringLiteral("yyyy-MM-dd")),
                                      dtTo->date().toString(QStringLiteral("yyyy-MM-dd")) + " 23:59:59", key, like,
                                      like, like, like, like, like});
  gridSent->model()->setTable(r.columns, r.rows);
  const std::pair<const char*, const char*> captions[] = {
      {"gl_djh", "单据号"}, {"sms_rq", "发信日期"}, {"hy_sn", "会员编号"}, {"hy_name", "会员姓名"},
      {"hy_mobile", "手机"}, {"hy_sr", "会员生日"}, {"sms_note", "短信内容"}, {"a_name", "操作员"}};
  QStringList shown;
  for (const auto& [f, c] : captions) {
    gridSent->setCaption(f, QString::fromUtf8(c));
    shown << QString::fromLatin1(f);
  }
  gridSent->showColumns(shown);
  // Hidden but still in the model: deleteSent() and resendSent() read the row id from there.
  gridSent->setColumnVisible("id", false);
  gridSent->setFooterVisible(true);
  gridSent->setFooterText("gl_djh", QStringLiteral("记录数：") + QString::number(r.size()));
}

void TF_Sms::deleteSent() {
  const int row = gridSent->currentRow();
  if (row < 0 || !msg::ask(QStringLiteral("您确定要删除选中的信息吗！"))) return;
  members::deleteSentRow(dm().db(), gridSent->model()->value(row, "id").toLongLong());
  querySent();
}

void TF_Sms::deleteAllSent() {
  if (!msg::ask(QStringLiteral("您的操作将删除全部短信信息！确认吗？"))) return;
  // The dates and the search key are not passed on, so the deletion is not narrowed to the
  // messages shown.
  members::deleteAllSent(dm().db());
  querySent();
}

void TF_Sms::resendSent() {
  const int row = gridSent->currentRow();
  if (row < 0) return;
  const QString name = gridSent->model()->value(row, "hy_name").toString();
  if (!msg::ask(QStringLiteral("您的操作将重新发送会员：‘") + name + QStringLiteral("’短信信息，确认吗？"))) return;
  // resendRow() supplies the number and text for the gateway. It runs whether or not `csSms` is
  // on; the switch governs the request alone.
  const members::SmsToSend s =
      members::resendRow(dm().db(), gridSent->model()->value(row, "id").toLongLong(), state::curOperatorName, nowText());
  if (settings::isTrue(settings::csSms)) members::sendSms(members::smsAccount(dm().db()), s.mobile, s.text);
  querySent();
  msg::notify(QStringLiteral("短信发送成功！"));
}

void TF_Sms::openSettings() { windowing::runModal(forms::get<TF_Sms_Cs>()); }

// The same key serves both the picker and the batch, and an open picker takes it first.
// btnSendClick() has its own guard, so it needs none here.
void TF_Sms::confirmKey() {
  if (pickerPanel->isVisible()) {
    ui::guard(this, [this] { pickClick(); });
    return;
  }
  btnSendClick();
}

void TF_Sms::searchKey() {
  if (tabs->currentIndex() == 1) {
    ui::guard(this, [this] { querySent(); });
  } else {
    showPicker();
  }
}

// With the picker open, the first press only hides it; the next one closes the window, by way of
// closeEvent().
void TF_Sms::closeKey() {
  if (pickerPanel->isVisible()) {
    pickerPanel->hide();
    return;
  }
  close();
}

// Counts the rows in the grid, so it relies on every change being followed by loadRecipients().
// Yes sends the batch, and a failed send returns false and keeps the window open. No deletes the
// stored rows and reloads, which empties the grid so that a further close does not ask again. Any
// other answer leaves everything as it was.
bool TF_Sms::settleUnsent() {
  if (recipientCount() == 0) return true;
  switch (msg::askCancel(QStringLiteral("当前单据还未保存，是否保存？"))) {
    case msg::Answer::Yes:
      return ui::guard(this, [this] { sendAndReport(); });
    case msg::Answer::No:
      members::discardBatch(dm().db(), docNo_, state::curOperatorName);
      loadRecipients();
      return true;
    default:
      return false;
  }
}

void TF_Sms::closeEvent(QCloseEvent* e) {
  if (!settleUnsent()) {
    e->ignore();
    return;
  }
  BaseDialog::closeEvent(e);
}
