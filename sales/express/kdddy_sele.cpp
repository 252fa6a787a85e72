/*
 * Lets a user enter or change one express waybill, save it and print it on its company's layout.
 * FormActivate reads the task from state::editMode, state::curGoodsSn and state::handOverText,
 * then loads a stored waybill or prepares a new one. The text boxes live in fields_ under their
 * column names; fill writes the form from a kdd::Waybill and waybill reads it back for save. Two
 * panels offer earlier recipients and customers, and both put their choice into the form through
 * fillRecipient. id_ and state::editMode together decide whether save changes a row or adds one.
 */
#include "sales/express/kdddy_sele.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "masterdata/codes/kdgs.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/report/report.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "posting/print/documentprint.h"
#include "sales/express/kdddy.h"
#include "core/state/dates.h"

namespace {

// The last entry of the company combo, stored with the code -1: companyChanged treats it as a
// command, and kdd::save refuses it as a company.
const QString kNewCompany = QStringLiteral("增加新公司.....");
const QString kDate = QStringLiteral("yyyy-MM-dd");

struct FieldSpec {
  const char* column;
  const char* label;
  int maxLength;
};

// The column is also the key in fields_. The star in a label marks a field that kdd::missingField
// demands, so the two are changed together.
const FieldSpec kSender[] = {{"kd_jjr", "寄件人*：", 32},        {"kd_src", "始发地：", 32},
                             {"kd_dwmc", "单位名称：", 64},       {"kd_address", "寄件地址*：", 200},
                             {"kd_tele", "联系电话*：", 32},      {"kd_mobile", "手机号码：", 32},
                             {"kd_zip", "寄件邮编：", 6}};
const FieldSpec kRecipient[] = {{"kd_sjr", "收件人*：", 32},       {"kd_dest", "目的地：", 32},
                                {"kd_dwmc2", "单位名称：", 64},      {"kd_address2", "收件地址*：", 200},
                                {"kd_tele2", "联系电话*：", 32},     {"kd_mobile2", "手机号码：", 32},
                                {"kd_zip2", "收件邮编：", 6}};

// True when one of the columns contains the text, in upper or lower case; 138 finds a phone number
// with these digits anywhere in it.
bool containsAny(const db::ResultSet& rows, int r, const QStringList& columns, const QString& text) {
  for (const QString& c : columns)
    if (rows.text(r, c).contains(text, Qt::CaseInsensitive)) return true;
  return false;
}

QPushButton* panelButton(QWidget* panel, QHBoxLayout* row, const QString& caption, std::function<void()> action) {
  auto* b = new QPushButton(caption, panel);
  row->addWidget(b);
  // The action is moved into the connection, as the parameter is gone by the time of a click.
  QObject::connect(b, &QPushButton::clicked, panel, [panel, action = std::move(action)] { ui::guard(panel, action); });
  return b;
}

}  // namespace

TF_Kdddy_Sele::TF_Kdddy_Sele(QWidget* parent) : BaseDialog(parent) {
  setObjectName(QStringLiteral("TF_Kdddy_Sele"));
  setWindowTitle(QStringLiteral("快递单信息设置"));
  printWaybill = [this](report::Report& r, bool withDialog) {
    return withDialog ? r.printWithDialog(this) : r.printTo(QString());
  };

  auto* root = new QVBoxLayout(this);
  auto* head = new QGridLayout;
  company_ = new QComboBox(this);
  company_->setObjectName(QStringLiteral("comKdgs"));
  date_ = new QDateEdit(this);
  date_->setDisplayFormat(kDate);
  date_->setCalendarPopup(true);
  weight_ = new QDoubleSpinBox(this);
  freight_ = new QDoubleSpinBox(this);
  for (QDoubleSpinBox* b : {weight_, freight_}) {
    b->setDecimals(2);
    b->setRange(0, 99999999);
  }
  auto* number = new QLineEdit(this);
  number->setMaxLength(32);
  fields_.insert(QStringLiteral("kd_dh"), number);
  head->addWidget(new QLabel(QStringLiteral("快递公司："), this), 0, 0);
  head->addWidget(company_, 0, 1);
  head->addWidget(new QLabel(QStringLiteral("快递单号："), this), 0, 2);
  head->addWidget(number, 0, 3);
  head->addWidget(new QLabel(QStringLiteral("日期："), this), 1, 0);
  head->addWidget(date_, 1, 1);
  head->addWidget(new QLabel(QStringLiteral("重量："), this), 1, 2);
  head->addWidget(weight_, 1, 3);
  head->addWidget(new QLabel(QStringLiteral("运费："), this), 1, 4);
  head->addWidget(freight_, 1, 5);
  root->addLayout(head);
  connect(company_, &QComboBox::currentIndexChanged, this, [this](int i) { companyChanged(i); });

  auto* sides = new QHBoxLayout;
  // Returns the group's grid, so the caller can add to it: the recent button goes into column 2
  // beside the first recipient field.
  auto addGroup = [this, sides](const QString& title, const FieldSpec* specs, int count) {
    auto* box = new QGroupBox(title, this);
    auto* g = new QGridLayout(box);
    for (int i = 0; i < count; ++i) {
      auto* e = new QLineEdit(box);
      e->setMaxLength(specs[i].maxLength);
      fields_.insert(QLatin1String(specs[i].column), e);
      g->addWidget(new QLabel(QString::fromUtf8(specs[i].label), box), i, 0);
      g->addWidget(e, i, 1);
    }
    sides->addWidget(box, 1);
    return g;
  };
  addGroup(QStringLiteral("寄件人信息"), kSender, int(std::size(kSender)));
  QGridLayout* recipient = addGroup(QStringLiteral("收件人信息"), kRecipient, int(std::size(kRecipient)));
  auto* recentButton = new QToolButton(this);
  recentButton->setText(QStringLiteral("…"));
  recipient->addWidget(recentButton, 0, 2);
  connect(recentButton, &QToolButton::clicked, this, [this] { ui::guard(this, [this] { btnRecentClick(); }); });
  // textEdited reports typing but not setText, so filling the form does not narrow the list of
  // recent recipients.
  connect(field("kd_sjr"), &QLineEdit::textEdited, this, [this](const QString& t) { filterRecent(t); });
  root->addLayout(sides);

  auto* noteRow = new QHBoxLayout;
  auto* note = new QLineEdit(this);
  note->setMaxLength(200);
  fields_.insert(QStringLiteral("kd_note"), note);
  noteRow->addWidget(new QLabel(QStringLiteral("备注："), this));
  noteRow->addWidget(note, 1);
  root->addLayout(noteRow);

  // The two pickers, shown over the lower part of the form.
  recentPanel_ = new QWidget(this);
  {
    auto* v = new QVBoxLayout(recentPanel_);
    recentGrid_ = new grid::GridView(recentPanel_);
    // cols and caps run in parallel: each caption belongs to the column at the same index. kd_dest
    // and kd_zip2 are not shown here but are still taken over by takeRecent.
    const QStringList cols{"kd_sjr", "kd_dwmc2", "kd_tele2", "kd_mobile2", "kd_address2"};
    const QStringList caps{"收件人", "单位名称", "联系电话", "手机", "收件地址"};
    for (int i = 0; i < cols.size(); ++i) recentGrid_->setCaption(cols[i], caps[i]);
    recentGrid_->showColumns(cols);
    v->addWidget(recentGrid_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    panelButton(recentPanel_, row, QStringLiteral("确定(F5)"), [this] { takeRecent(); });
    panelButton(recentPanel_, row, QStringLiteral("退出(Esc)"), [this] { recentPanel_->hide(); });
    v->addLayout(row);
    connect(recentGrid_->view(), &QAbstractItemView::doubleClicked, this, [this] { ui::guard(this, [this] { takeRecent(); }); });
  }
  customerPanel_ = new QWidget(this);
  {
    auto* v = new QVBoxLayout(customerPanel_);
    auto* top = new QHBoxLayout;
    customerSearch_ = new QLineEdit(customerPanel_);
    top->addWidget(new QLabel(QStringLiteral("查找客户(F2)："), customerPanel_));
    top->addWidget(customerSearch_, 1);
    v->addLayout(top);
    customerGrid_ = new grid::GridView(customerPanel_);
    const QStringList cols{"kh_name", "kh_lxr", "kh_tele", "kh_address", "z_name"};
    const QStringList caps{"客户名称", "联系人", "联系电话", "联系地址", "所属地区"};
    for (int i = 0; i < cols.size(); ++i) customerGrid_->setCaption(cols[i], caps[i]);
    customerGrid_->showColumns(cols);
    v->addWidget(customerGrid_, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    panelButton(customerPanel_, row, QStringLiteral("确定(F5)"), [this] { takeCustomer(); });
    panelButton(customerPanel_, row, QStringLiteral("退出(Esc)"), [this] { customerPanel_->hide(); });
    v->addLayout(row);
    connect(customerSearch_, &QLineEdit::textEdited, this, [this](const QString& t) { filterCustomers(t); });
    connect(customerGrid_->view(), &QAbstractItemView::doubleClicked, this,
            [this] { ui::guard(this, [this] { takeCustomer(); }); });
  }
  for (QWidget* p : {recentPanel_, customerPanel_}) {
    p->setAutoFillBackground(true);
    p->hide();
    root->addWidget(p, 1);
  }

  auto* buttons = new QHBoxLayout;
  printSetup_ = new QCheckBox(QStringLiteral("显示打印设置"), this);
  buttons->addWidget(printSetup_);
  auto* customer = new QPushButton(QStringLiteral("选择客户作为收件人"), this);
  connect(customer, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnCustomerClick(); }); });
  buttons->addWidget(customer);
  buttons->addStretch(1);
  auto* save = new QPushButton(QStringLiteral("保存(F5)"), this);
  auto* print = new QPushButton(QStringLiteral("打印"), this);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
  // save and print call ui::guard inside their handlers, so these two connections need none.
  connect(save, &QPushButton::clicked, this, [this] { btnSaveClick(); });
  connect(print, &QPushButton::clicked, this, [this] { btnPrintClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  for (QPushButton* b : {save, print, exit}) buttons->addWidget(b);
  root->addLayout(buttons);
  resize(860, 520);
}

void TF_Kdddy_Sele::fillCompanies() {
  // If qmx_kdgs is empty, 增加新公司 is entry 0; without loading_, selecting it here would open the
  // company dialog.
  loading_ = true;
  ComboItems items;
  const db::ResultSet r = dm().db().query("select kg_sn, kg_name from qmx_kdgs order by id");
  for (int i = 0; i < r.size(); ++i) items.push_back({r.text(i, "kg_name"), {r.text(i, "kg_sn")}});
  items.push_back({kNewCompany, {QStringLiteral("-1")}});
  fillCombo(company_, items);
  company_->setCurrentIndex(0);
  loading_ = false;
}

void TF_Kdddy_Sele::companyChanged(int index) {
  if (loading_ || index < 0 || comboCode(company_, index) != QLatin1String("-1")) return;
  {
    // The command entry must not stay selected as if it were a company. The signal is blocked so
    // that clearing it does not call this method again.
    const QSignalBlocker block(company_);
    company_->setCurrentIndex(-1);
  }
  ui::guard(this, [] { TF_Kdgs::choose(); });
}

void TF_Kdddy_Sele::fill(const kdd::Waybill& w) {
  loading_ = true;
  // Starts from no selection, so a waybill whose company is no longer in the list shows none and
  // the user must choose one before saving.
  company_->setCurrentIndex(-1);
  for (int i = 0; i < company_->count(); ++i)
    if (comboCode(company_, i) == w.kg_sn && w.kg_sn != QLatin1String("-1")) company_->setCurrentIndex(i);
  loading_ = false;
  // left(10) drops a time part: from yyyy-MM-dd HH:mm:ss the date remains. Empty or unreadable
  // text falls back to today.
  const QDate d = QDate::fromString(w.kd_rq.left(10), kDate);
  date_->setDate(d.isValid() ? d : dates::currentDate());
  weight_->setValue(w.kd_zl);
  freight_->setValue(w.kd_je);
  const std::pair<const char*, const QString*> texts[] = {
      {"kd_dh", &w.kd_dh},          {"kd_jjr", &w.kd_jjr},     {"kd_src", &w.kd_src},
      {"kd_dwmc", &w.kd_dwmc},      {"kd_address", &w.kd_address}, {"kd_tele", &w.kd_tele},
      {"kd_mobile", &w.kd_mobile},  {"kd_zip", &w.kd_zip},     {"kd_note", &w.kd_note}};
  for (const auto& [c, v] : texts) field(QLatin1String(c))->setText(*v);
  fillRecipient({w.kd_sjr, w.kd_dest, w.kd_dwmc2, w.kd_address2, w.kd_tele2, w.kd_mobile2, w.kd_zip2});
}

void TF_Kdddy_Sele::fillRecipient(const kdd::Recipient& r) {
  const std::pair<const char*, const QString*> texts[] = {
      {"kd_sjr", &r.kd_sjr},       {"kd_dest", &r.kd_dest},     {"kd_dwmc2", &r.kd_dwmc2}, {"kd_address2", &r.kd_address2},
      {"kd_tele2", &r.kd_tele2},   {"kd_mobile2", &r.kd_mobile2}, {"kd_zip2", &r.kd_zip2}};
  for (const auto& [c, v] : texts) field(QLatin1String(c))->setText(*v);
}

// Takes the texts as typed, since kdd::save trims and cleans them. No chosen company gives an
// empty kg_sn, which save refuses; gl_djh counts only when a new row is added.
kdd::Waybill TF_Kdddy_Sele::waybill() const {
  kdd::Waybill w;
  auto t = [this](const char* c) { return field(QLatin1String(c))->text(); };
  w.kd_dh = t("kd_dh");
  w.kg_sn = company_->currentIndex() < 0 ? QString() : comboCode(company_);
  w.kd_rq = date_->date().toString(kDate);
  w.kd_zl = weight_->value();
  w.kd_je = freight_->value();
  w.kd_jjr = t("kd_jjr");
  w.kd_src = t("kd_src");
  w.kd_dwmc = t("kd_dwmc");
  w.kd_address = t("kd_address");
  w.kd_tele = t("kd_tele");
  w.kd_mobile = t("kd_mobile");
  w.kd_zip = t("kd_zip");
  w.kd_sjr = t("kd_sjr");
  w.kd_dest = t("kd_dest");
  w.kd_dwmc2 = t("kd_dwmc2");
  w.kd_address2 = t("kd_address2");
  w.kd_tele2 = t("kd_tele2");
  w.kd_mobile2 = t("kd_mobile2");
  w.kd_zip2 = t("kd_zip2");
  w.kd_note = t("kd_note");
  w.gl_djh = state::handOverText;
  return w;
}

// shown holds row indexes of rows, so grid line n displays rows.rows[shown[n]]. The first line
// becomes current, which lets the confirm key take the first match at once.
void TF_Kdddy_Sele::showRows(grid::GridView* g, const db::ResultSet& rows, const std::vector<int>& shown) {
  std::vector<QVariantList> part;
  part.reserve(shown.size());
  for (int r : shown) part.push_back(rows.rows[r]);
  g->model()->setTable(rows.columns, std::move(part));
  if (!shown.empty()) g->setCurrentRow(0);
}

void TF_Kdddy_Sele::FormActivate() {
  // An activation during printing must leave the form alone: it would reset id_ and overwrite the
  // entries being printed.
  if (printing_) return;
  id_.reset();
  recentPanel_->hide();
  customerPanel_->hide();
  db::Database& db = dm().db();
  // Both lists are read once per activation and filtered in memory, so they must be loaded before
  // the two filter calls.
  customers_ = kdd::activeCustomers(db);
  recent_ = kdd::recentRecipients(db);
  customerSearch_->clear();
  // clear does not emit textEdited, so the filter is run by hand.
  filterCustomers(QString());
  filterRecent(QString());
  fillCompanies();

  if (state::editMode == QLatin1String("kdddy_modi")) {
    id_ = state::curGoodsSn.toLongLong();
    fill(kdd::read(db, *id_));
    return;
  }
  // A new waybill: the shop sends it; the sender's name stays as last typed.
  company_->setCurrentIndex(0);
  field("kd_dh")->clear();
  weight_->setValue(0);
  freight_->setValue(0);
  date_->setDate(dates::currentDate());
  field("kd_dwmc")->setText(settings::cName);
  field("kd_address")->setText(settings::cAddress);
  // The shop's one phone number fills both the telephone and the mobile field.
  field("kd_tele")->setText(settings::cTele);
  field("kd_mobile")->setText(settings::cTele);
  fillRecipient({});
  field("kd_note")->clear();
  if (const auto existing = kdd::waybillOfDocument(db, state::handOverText)) {
    // The document's waybill is changed, never a second one added.
    fill(kdd::read(db, *existing));
    // From here on this counts as a change: save looks at editMode as well as id_, and both must
    // say so to update the row instead of adding one.
    id_ = *existing;
    state::curGoodsSn = QString::number(*existing);
    state::editMode = QStringLiteral("kdddy_modi");
    return;
  }
  // A document without a sale gives freight 0 and an empty recipient, so the form stays blank
  // there.
  const kdd::SaleDefaults sale = kdd::fromSale(db, state::handOverText);
  freight_->setValue(sale.freight);
  fillRecipient(sale.recipient);
}

qint64 TF_Kdddy_Sele::save() {
  const bool modi = state::editMode == QLatin1String("kdddy_modi") && id_;
  const qint64 saved = kdd::save(dm().db(), waybill(), modi ? id_ : std::nullopt, state::curOperatorName);
  if (!modi) state::curGoodsSn.clear();
  // A waybill opened for a document leaves the list screen alone; without one, the list is
  // searched again if that screen exists.
  if (state::handOverText.isEmpty() && forms::exists<TF_Kdddy>()) forms::get<TF_Kdddy>().search();
  return saved;
}

void TF_Kdddy_Sele::btnSaveClick() {
  ui::guard(this, [this] {
    // A UserError thrown by save skips accept, so the dialog stays open with what was typed.
    save();
    if (!printing_) accept();
  });
}

void TF_Kdddy_Sele::btnPrintClick() {
  if (kdd::missingField(waybill())) return;
  ui::guard(this, [this] {
    printing_ = true;
    // The destructor also runs when saving or printing throws. A flag left set would make
    // FormActivate return early at the next opening and show the old waybill.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{printing_};
    // Saved first, because printQuery reads the waybill from the table by this id.
    const qint64 id = save();
    report::Report r;
    r.load(kdd::templateOf(comboCode(company_)));
    const bool withDialog = printSetup_->isChecked();
    posting::showWithLines(r, kdd::printQuery(id),
                           [this, withDialog](report::Report& rep) { printWaybill(rep, withDialog); });
    printing_ = false;
    accept();
  });
}

void TF_Kdddy_Sele::btnRecentClick() {
  customerPanel_->hide();
  // Typing a name may have narrowed the list; the button starts with the full one again.
  filterRecent(QString());
  recentPanel_->show();
  recentGrid_->view()->setFocus();
}

void TF_Kdddy_Sele::btnCustomerClick() {
  // One panel at a time: confirmKey and closeKey test the recent panel first, so the customer
  // panel needs it hidden.
  recentPanel_->hide();
  customerPanel_->show();
  customerSearch_->setFocus();
}

void TF_Kdddy_Sele::filterRecent(const QString& typed) {
  const QString t = typed.trimmed();
  recentShown_.clear();
  for (int r = 0; r < recent_.size(); ++r)
    if (t.isEmpty() || containsAny(recent_, r, {"kd_sjr", "kd_dwmc2", "kd_tele2", "kd_mobile2", "kd_address2"}, t))
      recentShown_.push_back(r);
  showRows(recentGrid_, recent_, recentShown_);
}

void TF_Kdddy_Sele::filterCustomers(const QString& typed) {
  const QString t = typed.trimmed();
  customersShown_.clear();
  // kh_jm and kh_sn are searched too although the grid does not show them, so the reason for a
  // match may not be visible in its line.
  for (int r = 0; r < customers_.size(); ++r)
    if (t.isEmpty() || containsAny(customers_, r, {"kh_name", "kh_jm", "kh_sn", "kh_tele", "kh_lxr", "kh_address"}, t))
      customersShown_.push_back(r);
  showRows(customerGrid_, customers_, customersShown_);
}

void TF_Kdddy_Sele::takeRecent() {
  const int r = recentGrid_->currentRow();
  if (r < 0 || r >= int(recentShown_.size())) return;
  const int row = recentShown_[r];
  auto t = [&](const char* c) { return recent_.text(row, QLatin1String(c)); };
  fillRecipient({t("kd_sjr"), t("kd_dest"), t("kd_dwmc2"), t("kd_address2"), t("kd_tele2"), t("kd_mobile2"), t("kd_zip2")});
  recentPanel_->hide();
}

void TF_Kdddy_Sele::takeCustomer() {
  const int r = customerGrid_->currentRow();
  if (r < 0 || r >= int(customersShown_.size())) return;
  // Replaces the recipient fields as a whole, so a postcode typed before is cleared.
  fillRecipient(kdd::recipientOfCustomer(customers_, customersShown_[r]));
  customerPanel_->hide();
}

void TF_Kdddy_Sele::confirmKey() {
  // The confirm key serves the open panel first and saves the waybill when none is open. isHidden
  // tells whether the panel itself was hidden, whatever the state of the dialog.
  if (!recentPanel_->isHidden()) takeRecent();
  else if (!customerPanel_->isHidden()) takeCustomer();
  else btnSaveClick();
}

void TF_Kdddy_Sele::closeKey() {
  // An open panel takes the key, so leaving the dialog from there needs a second press.
  if (!recentPanel_->isHidden()) recentPanel_->hide();
  else if (!customerPanel_->isHidden()) customerPanel_->hide();
  else reject();
}

void TF_Kdddy_Sele::searchKey() {
  if (!customerPanel_->isHidden()) customerSearch_->setFocus();
}
