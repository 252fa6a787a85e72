#include "coreui/documents/documentform.h"

#include <QDate>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/documents/pendingtab.h"
#include "platform/base/messages.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/auditframe.h"

namespace {

// Grid columns: caption, row column, editable field; the names come from
// the kind's registry entry, so every kind on the form gets its own.
using GridColumns = std::vector<DocumentForm::GridColumn>;

GridColumns entryColumns(const documents::TDocKind& k) {
  const documents::Lines& l = k.lines;
  return {{"商品编号", "g_sn", -1},
          {"商品名称", "g_name", -1},
          {"颜色", "color_name", -1},
          {"尺码", "cm_name", -1},
          {"数量", "t_sl", -1},
          {"单价", l.price, int(posting::LineField::Price)},
          {"税率", l.tax, int(posting::LineField::Tax)},
          {"含税单价", l.taxedPrice, int(posting::LineField::TaxedPrice)},
          {"折扣", l.discount, int(posting::LineField::Discount)},
          {"金额", l.amount, -1},
          {"税额", l.taxAmount, -1},
          {"总金额", l.total, -1}};
}

void fillTable(QTableWidget* t, const db::ResultSet& rs, const GridColumns& cols, bool editable,
               const char* idColumn) {
  t->setRowCount(rs.size());
  for (int r = 0; r < rs.size(); ++r)
    for (int c = 0; c < int(cols.size()); ++c) {
      auto* item = new QTableWidgetItem(rs.text(r, cols[size_t(c)].column));
      if (!(editable && cols[size_t(c)].field >= 0)) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (c == 0) item->setData(Qt::UserRole, rs.value(r, QString::fromLatin1(idColumn)));
      t->setItem(r, c, item);
    }
}

}  // namespace

DocumentForm::DocumentForm(const QString& prefix, const Captions& captions, QWidget* parent)
    : BaseDialog(parent),
      prefix_(prefix),
      store_(std::make_unique<posting::DocumentStore>(posting::DocumentStore::forPrefix(dm().db(), prefix))) {
  build(captions);
}

DocumentForm::~DocumentForm() = default;

void DocumentForm::build(const Captions& c) {
  setWindowTitle(c.title);
  resize(1180, 680);
  auto* root = new QVBoxLayout(this);
  tabs_ = new QTabWidget(this);
  root->addWidget(tabs_);

  auto* entry = new QWidget;
  auto* ev = new QVBoxLayout(entry);
  auto* title = new QLabel(c.title);
  QFont f = title->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  title->setFont(f);
  title->setAlignment(Qt::AlignCenter);
  ev->addWidget(title);

  auto* head = new QHBoxLayout;
  tghs_ = new QLineEdit;
  tghs_->setMaxLength(32);
  tghs_->setToolTip(QStringLiteral("输入编号,名称,拼音简码,联系电话,联系地址进行查询"));
  cbCk_ = new CodeCombo;
  dateCg_ = new QDateEdit;
  dateCg_->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  dateCg_->setCalendarPopup(true);
  jsn_ = new QLabel;
  jsn_->setStyleSheet(QStringLiteral("color:red;font-weight:bold"));
  head->addWidget(new QLabel(c.partnerLabel));
  head->addWidget(tghs_, 2);
  head->addWidget(new QLabel(c.warehouseLabel));
  head->addWidget(cbCk_, 1);
  head->addWidget(new QLabel(c.dateLabel));
  head->addWidget(dateCg_);
  head->addWidget(new QLabel(QStringLiteral("单号")));
  head->addWidget(jsn_);
  ev->addLayout(head);

  auto* scan = new QHBoxLayout;
  tSptm_ = new QLineEdit;
  scan->addWidget(new QLabel(QStringLiteral("条码：")));
  scan->addWidget(tSptm_, 1);
  scan->addStretch(2);
  ev->addLayout(scan);

  columns_ = entryColumns(store_->kind());
  grid_ = new QTableWidget(0, int(columns_.size()));
  QStringList caps;
  for (const auto& col : columns_) caps << col.caption;
  grid_->setHorizontalHeaderLabels(caps);
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  ev->addWidget(grid_, 1);
  connect(grid_, &QTableWidget::cellChanged, this, &DocumentForm::cellEdited);

  auto* bottom = new QFormLayout;
  auto* amounts = new QHBoxLayout;
  tyfje_ = new QLineEdit;
  tyfje_->setReadOnly(true);
  tsfje_ = new QLineEdit;
  cbJsfs_ = new CodeCombo;
  cbUser_ = new CodeCombo;
  tnote_ = new QLineEdit;
  tnote_->setMaxLength(200);
  amounts->addWidget(new QLabel(QStringLiteral("应付金额：")));
  amounts->addWidget(tyfje_);
  amounts->addWidget(new QLabel(QStringLiteral("实付金额：")));
  amounts->addWidget(tsfje_);
  amounts->addWidget(cbJsfs_);
  amounts->addWidget(new QLabel(QStringLiteral("经办人：")));
  amounts->addWidget(cbUser_);
  bottom->addRow(amounts);
  bottom->addRow(QStringLiteral("备         注："), tnote_);
  ev->addLayout(bottom);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btnOK_ = new QPushButton(QStringLiteral("保存(F5)"));
  auto* btnExit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addWidget(btnOK_);
  buttons->addWidget(btnExit);
  ev->addLayout(buttons);
  connect(btnOK_, &QPushButton::clicked, this, &DocumentForm::btnOKClick);
  connect(btnExit, &QPushButton::clicked, this, &DocumentForm::closeKey);
  connect(dateCg_, &QDateEdit::dateChanged, this, [this] {
    if (loading_) return;
    const QString d = dateCg_->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (d == lastDocDate_) return;
    docNo_ = store_->changeEntryDate(docNo_, d);
    lastDocDate_ = d;
    jsn_->setText(docNo_);
    openGridViewData(docNo_);
  });
  tabs_->addTab(entry, c.title);

  pendingTab_ = new PendingTab(*this);
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
    if (i == 1) pendingTab_->btnSearch2Click();
  });
  tabs_->addTab(pendingTab_, c.pendingTab);
}

void DocumentForm::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  FormActivate();
}

void DocumentForm::FormActivate() {
  loading_ = true;
  dateCg_->setDate(QDate::currentDate());
  loading_ = false;
  fillUserCombo(cbUser_, QStringLiteral("u_cg"), {});
  if (cbUser_->count() > 0) cbUser_->setCurrentIndex(0);
  cbJsfs_->clear();
  cbJsfs_->setItems({{QStringLiteral("按实付款结算"), QStringLiteral("0")},
                     {QStringLiteral("余款记入应付帐"), QStringLiteral("1")}});
  fillCodeCombo(cbCk_, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                QStringLiteral("id"), {});
  initTab();
  tSptm_->setFocus();
}

void DocumentForm::setPartner(const QString& sn, const QString& name) {
  partnerSn_ = sn;
  tghs_->setText(name);
}

void DocumentForm::initTab() {
  saving_ = false;
  btnOK_->setEnabled(true);
  tabs_->setCurrentIndex(0);
  db::Database& db = dm().db();
  setPartner(defaultSupplierSn(db), defaultSupplierName(db));
  tsfje_->setText(QStringLiteral("0"));
  tyfje_->setText(QStringLiteral("0"));
  tnote_->clear();
  if (settings::csDjrq == QLatin1String("0")) {
    loading_ = true;
    dateCg_->setDate(QDate::currentDate());
    loading_ = false;
  }
  lastDocDate_ = dateCg_->date().toString(QStringLiteral("yyyy-MM-dd"));
  const documents::TDocKind& k = store_->kind();
  docNo_ = newDocNoForDate(db, k.header.table, k.header.number, prefix_, lastDocDate_);
  jsn_->setText(docNo_);
  openGridViewData(docNo_);
  if (grid_->rowCount() > 0) updateBottomJe();
  cbJsfs_->setCurrentIndex(settings::csActivatets == QLatin1String("1") ? 1 : 0);
  const int w = cbCk_->findText(defaultWarehouseName(db));
  cbCk_->setCurrentIndex(w >= 0 ? w : (cbCk_->count() > 0 ? 0 : -1));
}

void DocumentForm::openGridViewData(const QString& docNo) {
  loading_ = true;
  fillTable(grid_, store_->workingRows(docNo), columns_, true, "id");
  loading_ = false;
}

void DocumentForm::updateBottomJe() {
  const documents::TDocKind& k = store_->kind();
  const double payable = dm().db()
                             .scalar(QStringLiteral("select coalesce(sum(%1),0) from %2 where %3=? and %4<>?")
                                         .arg(k.lines.total, k.lines.table, k.lines.number, k.lines.goods),
                                     {docNo_, documents::kPlaceholderGoods})
                             .toDouble();
  tyfje_->setText(QString::number(payable));
  if (settings::csCgje == QLatin1String("0")) tsfje_->setText(QString::number(payable));
}

void DocumentForm::cellEdited(int row, int col) {
  if (loading_ || columns_[size_t(col)].field < 0) return;
  const QString typed = grid_->item(row, col)->text();
  setChange(row, posting::LineField(columns_[size_t(col)].field), typed);
}

void DocumentForm::setChange(int row, posting::LineField field, const QString& typed) {
  const qint64 lineId = grid_->item(row, 0)->data(Qt::UserRole).toLongLong();
  try {
    store_->editLineField(lineId, field, typed, posting::LineDecimals::current());
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
  openGridViewData(docNo_);
  for (int r = 0; r < grid_->rowCount(); ++r)
    if (grid_->item(r, 0)->data(Qt::UserRole).toLongLong() == lineId) grid_->selectRow(r);
  updateBottomJe();
}

void DocumentForm::tSptmKeyDown(const QString& typed) {
  const QString code = typed.trimmed();
  if (code.isEmpty()) return;
  db::Database& db = dm().db();
  const db::ResultSet tm =
      db.query(QStringLiteral("select g_sn, cm_sn, color_sn from qmx_tm where tm_tm=?"), {code});
  if (tm.size() == 0) {
    msg::notify(QStringLiteral("没有找到与该条码匹配的商品，请检查！"));
    return;
  }
  const QString goodsSn = tm.text(0, QStringLiteral("g_sn"));
  const posting::CellQty cell{tm.text(0, QStringLiteral("color_sn")), tm.text(0, QStringLiteral("cm_sn")), 1};
  const db::ResultSet goods = db.query(QStringLiteral("select * from qmx_goods where g_sn=?"), {goodsSn});
  const double price = roundTo(scanPrice(goods), settings::amountDecimals);
  const posting::LineDecimals d = posting::LineDecimals::current();
  const bool receivedAtOnce = !settings::isTrue(settings::csSprk);

  // Repeated scans of the product's own barcode raise one line.
  if (settings::isTrue(settings::csPossk) && goods.size() > 0 && goods.text(0, QStringLiteral("g_sptm")) == code) {
    const documents::TDocKind& k = store_->kind();
    const QVariant lineId =
        db.scalar(QStringLiteral("select min(id) from %1 where %2=? and g_sn=? and a_name=?")
                      .arg(k.lines.table, k.lines.number),
                  {docNo_, goodsSn, state::curOperatorName});
    if (!lineId.isNull()) {
      const qint64 id = lineId.toLongLong();
      posting::LineInput in;
      in.goodsSn = goodsSn;
      in.cells = store_->cellsOfLine(id);
      in.cells.push_back(cell);
      const posting::LineAmounts before = *store_->lineAmounts(id);
      in.amounts = posting::withQuantity(before, before.qty + 1, d);
      in.received = receivedAtOnce ? in.amounts.qty : 0;
      store_->updateLine(id, in);
      openGridViewData(docNo_);
      updateBottomJe();
      tSptm_->clear();
      return;
    }
  }
  posting::LineInput in;
  in.goodsSn = goodsSn;
  posting::LineAmounts a;
  a.price = price;
  a.taxedPrice = price;
  in.amounts = posting::withQuantity(a, 1, d);
  in.received = receivedAtOnce ? 1 : 0;
  in.cells = {cell};
  const posting::LineWritten w = store_->addLine(docNo_, lastDocDate_, in);
  if (w.docNo != docNo_) {
    docNo_ = w.docNo;
    jsn_->setText(docNo_);
  }
  openGridViewData(docNo_);
  if (grid_->rowCount() > 0) grid_->selectRow(grid_->rowCount() - 1);
  updateBottomJe();
  tSptm_->clear();
}

double DocumentForm::number(QLineEdit* e) const {
  try {
    return posting::typedNumber(e->text()).value_or(0);
  } catch (const UserError&) {
    return 0;
  }
}

void DocumentForm::btnOKClick() {
  if (saving_) return;
  posting::SaveInput in;
  in.proposedNo = docNo_;
  in.date = lastDocDate_;
  in.partnerText = tghs_->text().trimmed();
  in.partnerSn = partnerSn_;
  in.handlerSn = cbUser_->code();
  in.warehouseSn = cbCk_->code();
  double payable = number(tyfje_);
  double paid = 0;
  try {
    if (grid_->rowCount() == 0) throw UserError(QStringLiteral("单据中没有业务发生，不能保存！"));
    paid = posting::typedNumber(tsfje_->text()).value_or(0);
    store_->checkSave(in);
  } catch (const UserError& e) {
    msg::notify(e.text());
    return;
  }
  if (!confirmSave()) return;
  saving_ = true;
  btnOK_->setEnabled(false);
  repaint();
  if (settings::isTrue(settings::csZjews)) {
    paid = roundTo(paid, settings::totalDecimals.toInt());
    tsfje_->setText(QString::number(paid));
  }
  in.fields = headerFields(payable, paid);
  in.fields.push_back({QStringLiteral("j_note"), tnote_->text().trimmed()});
  addSaveSteps(in, payable, paid);
  const int rows = grid_->rowCount();
  QString saved;
  try {
    saved = store_->save(in);
  } catch (const UserError& e) {
    msg::notify(e.text());
    saving_ = false;
    btnOK_->setEnabled(true);
    return;
  }
  afterSave(saved, rows);
  initTab();
}

void DocumentForm::checkDj(const QString& docNo) {
  try {
    store_->audit(docNo, posting::PostingContext::current(),
                  [](db::Database& db, const documents::TDocKind& k, const QString& no,
                     const posting::PostingContext& ctx) { posting::auditDocument(db, k, no, ctx); });
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
}

void DocumentForm::closeKey() {
  if (grid_->rowCount() > 0) {
    const msg::Answer a = msg::askCancel(QStringLiteral("当前单据还未保存，是否保存？"));
    if (a == msg::Answer::Cancel) return;
    if (a == msg::Answer::Yes)
      btnOKClick();
    else
      store_->discardWorking(docNo_);
  }
  reject();
}

bool DocumentForm::enterKey(QWidget* field) {
  if (field != tSptm_) return false;
  tSptmKeyDown(tSptm_->text());
  return true;
}
