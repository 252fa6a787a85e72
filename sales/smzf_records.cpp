/*
 * Shows the recorded wallet payments for a period, key and wallet kind, with deleting, printing
 * and exporting. The constructor builds the filter row and registers the actions; FormActivate
 * sets the default filter and runs the first search. btnSearch1Click turns the filter into a
 * statement that openList shows, and print and export work on that list.
 */
#include "sales/smzf_records.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/datamodule/datamodule.h"
#include "coreui/exportpath.h"
#include "platform/ui/periodmenu.h"
#include "sales/rules/smzf_records.h"

TF_Wxcx::TF_Wxcx(QWidget* parent)
    : ListScreen("TF_Wxcx", QStringLiteral("微信支付宝业务查询"), "Q_Xjyh2", parent) {
  // The names are columns of the paymentRecords result; xsje is the yuan amount computed there
  // from total_fee.
  setColumns({{"gl_djh", QStringLiteral("单据号")},
              {"auth_code", QStringLiteral("授权码")},
              {"xsje", QStringLiteral("交易额"), "0.00"},
              {"trade_type", QStringLiteral("交易类型")},
              {"wx_flag", QStringLiteral("业务类型")},
              {"mch_create_ip", QStringLiteral("操作员IP")},
              {"wx_time", QStringLiteral("时间")},
              {"a_name", QStringLiteral("操作员")},
              {"err_msg", QStringLiteral("提示信息")},
              {"transaction_id", QStringLiteral("机器订单号")},
              {"out_transaction_id", QStringLiteral("第三方订单号")}});
  setCountCaption(QStringLiteral("记录数："));
  tdate11 = new QDateEdit(this);
  tdate12 = new QDateEdit(this);
  for (QDateEdit* d : {tdate11, tdate12}) {
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    d->setDateRange(QDate(1900, 1, 1), QDate(9999, 12, 31));
  }
  auto* periods = new QToolButton(this);
  periods->setText(QStringLiteral("▼"));
  periods->setPopupMode(QToolButton::InstantPopup);
  // Both callbacks go through this, so a today replaced after construction is still the one the
  // period menu uses.
  periods->setMenu(period::makeMenu(periods, tdate11, tdate12, [this] { btnSearch1Click(); }, [this] { return today(); }));
  tKey1 = new QLineEdit(this);
  comZffs = new QComboBox(this);
  // The order must follow smzf::Wallet, since the index is cast to it in btnSearch1Click: 1 is
  // Weixin, 2 is Alipay.
  comZffs->addItems({QStringLiteral("全部"), QStringLiteral("微信支付"), QStringLiteral("支付宝支付")});
  auto* row = toolbar();
  row->addWidget(tdate11);
  row->addWidget(new QLabel(QStringLiteral("至"), this));
  row->addWidget(tdate12);
  row->addWidget(periods);
  row->addWidget(new QLabel(QStringLiteral("单号/操作员："), this));
  row->addWidget(tKey1);
  row->addWidget(comZffs);
  addButton(QStringLiteral("查询(F2)"), [this] { btnSearch1Click(); });
  addActions({{.button = QStringLiteral("删除"), .item = QStringLiteral("删除(&D)"), .run = [this] { deleteCurrent(); }},
              {.button = QStringLiteral("打印"), .run = [this] { btnPrintClick(); }},
              {.button = QStringLiteral("导出"), .run = [this] { btnExportClick(); }},
              {.button = QStringLiteral("退出"), .run = [this] { closeKey(); }}});
  // id is not among the visible columns but comes with w.* in the select, and it is what names the
  // row to delete.
  setDeleteRule({.keyField = QStringLiteral("id"),
                 .question = QStringLiteral("您确定要删除该信息吗！"),
                 .remove = [](db::Database& db, const QString& id) { smzf::deletePaymentRecord(db, id.toLongLong()); }});
  askExportPath = [this] { return coreui::askExportPath(this); };
}

void TF_Wxcx::FormActivate() {
  // Taken once so that both dates come from the same day even around midnight. On 2024-03-15 the
  // period runs from 2024-03-01 to 2024-03-15.
  const QDate d = today();
  tdate11->setDate(QDate(d.year(), d.month(), 1));
  tdate12->setDate(d);
  comZffs->setCurrentIndex(0);
  btnSearch1Click();
}

void TF_Wxcx::btnSearch1Click() {
  const auto wallet = static_cast<smzf::Wallet>(comZffs->currentIndex());
  const db::Statement s = smzf::paymentRecords(dm().db(), tdate11->date(), tdate12->date(), tKey1->text(), wallet);
  openList(s.sql, s.params);
}

void TF_Wxcx::btnPrintClick() {
  if (!hasRows()) return;
  printList(QStringLiteral("微信支付宝付款信息表"),
            {{QStringLiteral("单据号"), "gl_djh"},
             {QStringLiteral("发生金额"), "xsje", 1, report::HAlign::Right, QStringLiteral("#,##0.00")},
             {QStringLiteral("交易类型"), "trade_type"},
             {QStringLiteral("发生时间"), "wx_time", 1.5},
             {QStringLiteral("操作员"), "a_name"},
             {QStringLiteral("机器订单号"), "transaction_id", 1.5},
             {QStringLiteral("授权码"), "auth_code", 1.5}});
}

void TF_Wxcx::btnExportClick() {
  if (!hasRows()) return;
  const QString path = askExportPath();
  // An empty path means none was chosen, and nothing is exported.
  if (!path.isEmpty()) exportList(path);
}
