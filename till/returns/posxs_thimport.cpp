#include "till/returns/posxs_thimport.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/exportpath.h"
#include "coreui/formats.h"
#include "platform/grid/gridview.h"
#include "platform/ui/guard.h"
#include "platform/ui/inputfilter.h"
#include "platform/ui/periodmenu.h"
#include "till/rules/tillreturn.h"

TF_Posxs_ThImport::TF_Posxs_ThImport(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Posxs_ThImport");
  setWindowTitle(QStringLiteral("POS销售信息"));
  auto* v = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  tdate1 = new QDateEdit(this);
  tdate1->setObjectName("tdate1");
  tdate2 = new QDateEdit(this);
  tdate2->setObjectName("tdate2");
  for (QDateEdit* d : {tdate1, tdate2}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
  }
  btnPeriod = new QToolButton(this);
  btnPeriod->setText(QStringLiteral("▼"));
  btnPeriod->setPopupMode(QToolButton::InstantPopup);
  btnPeriod->setMenu(
      period::makeKeyedMenu(this, tdate1, tdate2, [this] { btnSearchClick(); }, [this] { return today(); }));
  tkey = new QLineEdit(this);
  tkey->setObjectName("tkey");
  tkey->setMaxLength(32);
  inputfilter::install(tkey);
  btnSearch = new QPushButton(QStringLiteral("查询(F2)"), this);
  btnOk = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnExport = new QPushButton(QStringLiteral("导出"), this);
  btnExit = new QPushButton(QStringLiteral("退出"), this);
  top->addWidget(new QLabel(QStringLiteral("销售日期："), this));
  top->addWidget(tdate1);
  top->addWidget(new QLabel(QStringLiteral("至"), this));
  top->addWidget(tdate2);
  top->addWidget(btnPeriod);
  top->addWidget(new QLabel(QStringLiteral("请输入单据号/会员编号或姓名查询："), this));
  top->addWidget(tkey, 1);
  for (QPushButton* b : {btnSearch, btnOk, btnExport, btnExit}) top->addWidget(b);
  v->addLayout(top);
  cxGrid1 = new grid::GridView(this);
  cxGrid1->setObjectName("cxGrid1");
  cxGrid1->setFooterVisible(true);
  cxGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->addWidget(cxGrid1, 1);
  lblDetail = new QLabel(this);
  lblDetail->setObjectName("lblDetail");
  v->addWidget(lblDetail);
  cxGrid2 = new grid::GridView(this);
  cxGrid2->setObjectName("cxGrid2");
  cxGrid2->setFooterVisible(true);
  cxGrid2->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  cxGrid2->setFixedHeight(245);
  v->addWidget(cxGrid2);
  connect(btnSearch, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSearchClick(); }); });
  connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
  connect(btnExport, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnExportClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(cxGrid1->view(), &QTableView::clicked, this, [this] { ui::guard(this, [this] { showLines(); }); });
  connect(cxGrid1->view(), &QTableView::doubleClicked, this, [this] { btnOkClick(); });
  resize(1000, 620);
}

void TF_Posxs_ThImport::FormActivate() {
  picked.clear();
  const QDate d = today();
  tdate1->setDate(QDate(d.year(), d.month(), 1));
  tdate2->setDate(d);
  tkey->clear();
  btnSearchClick();
}

void TF_Posxs_ThImport::btnSearchClick() {
  const bool bound = settings::csCgyh == QLatin1String("1") && !state::isAdminRole();
  headers = till::returnableSales(dm().db(), tdate1->date().toString(QStringLiteral("yyyy-MM-dd")),
                                  tdate2->date().toString(QStringLiteral("yyyy-MM-dd")), tkey->text(),
                                  bound ? state::curOperatorSn : QString());
  {
    const QSignalBlocker b(cxGrid1->view()->selectionModel());
    cxGrid1->model()->setTable(headers.columns, headers.rows);
    const std::pair<const char*, const char*> captions[] = {
        {"pos_xsrq", "销售日期"}, {"gl_djh", "单据号"}, {"pos_sfje", "总金额"},  {"pos_xj", "现金"},
        {"pos_czk", "储值卡"},    {"pos_yhk", "银行卡"}, {"pos_wxje", "微信"},   {"pos_zfbje", "支付宝"},
        {"hy_bh", "会员卡号"},    {"hy_name", "会员名称"}};
    QStringList shown;
    for (const auto& [c, text] : captions) {
      cxGrid1->setCaption(c, QString::fromUtf8(text));
      if (settings::canSeeSalePrice || QLatin1String(c) != QLatin1String("pos_sfje")) shown << c;
    }
    cxGrid1->showColumns(shown);
    cxGrid1->setColumnWidth("pos_xsrq", 150);
    cxGrid1->setColumnWidth("gl_djh", 130);
    for (const char* c : {"pos_sfje", "pos_xj", "pos_czk", "pos_yhk", "pos_wxje", "pos_zfbje"}) {
      formats::setAmountColumnFormat(*cxGrid1, c);
      cxGrid1->setSummary(c, grid::Summary::Sum);
      formats::setTotalFooterFormat(*cxGrid1, c);
    }
    if (headers.size() > 0) cxGrid1->setCurrentRow(0);
  }
  showLines();
}

QString TF_Posxs_ThImport::currentNumber() const {
  const int row = cxGrid1->currentRow();
  return row >= 0 && row < headers.size() ? headers.text(row, "gl_djh") : QString();
}

void TF_Posxs_ThImport::showLines() {
  const QString no = currentNumber();
  lines = no.isEmpty() ? DataTable{} : till::returnableSaleLines(dm().db(), no);
  lblDetail->setText(QStringLiteral("单据详细信息：") + no);
  cxGrid2->model()->setTable(lines.columns, lines.rows);
  QStringList shown{QStringLiteral("g_name"), QStringLiteral("pos_sl")};
  if (settings::canSeeSalePrice) shown = {"g_name", "pos_dj", "pos_sl", "pos_zje"};
  cxGrid2->setCaption("g_name", QStringLiteral("商品名称"));
  cxGrid2->setCaption("pos_dj", QStringLiteral("单价"));
  cxGrid2->setCaption("pos_sl", QStringLiteral("数量"));
  cxGrid2->setCaption("pos_zje", QStringLiteral("金额"));
  cxGrid2->showColumns(shown);
  formats::setAmountColumnFormat(*cxGrid2, "pos_dj");
  formats::setAmountColumnFormat(*cxGrid2, "pos_zje");
  formats::setQtyColumnFormat(*cxGrid2, "pos_sl");
  cxGrid2->setSummary("pos_sl", grid::Summary::Sum);
  cxGrid2->setSummary("pos_zje", grid::Summary::Sum);
  formats::setQtyFooterFormat(*cxGrid2, "pos_sl");
  formats::setTotalFooterFormat(*cxGrid2, "pos_zje");
}

void TF_Posxs_ThImport::btnOkClick() {
  const QString no = currentNumber();
  if (no.isEmpty()) return;
  picked = no;
  accept();
}

void TF_Posxs_ThImport::btnExportClick() {
  if (headers.empty()) return;
  const QString path = coreui::askExportPath(this);
  if (path.isEmpty()) return;
  coreui::exportGridTo(*cxGrid1, path);
}

void TF_Posxs_ThImport::resizeEvent(QResizeEvent* e) {
  BaseDialog::resizeEvent(e);
  cxGrid2->setFixedHeight(height() <= 650 ? 245 : (height() - 260) / 2);
}
