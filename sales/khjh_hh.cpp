/*
 * Builds the dialog that settles one loan line and, on top of it, the variant that returns the
 * goods. The base lays out the common fields and refreshes them on activation from line_, which
 * must be filled beforehand; the subclass supplies the document number, the grid rows and the
 * posting. Confirming posts the return and closes the dialog only if that succeeds.
 */
#include "sales/khjh_hh.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "posting/kinds/loan_posting.h"
#include "sales/khjh_support.h"
#include "core/state/dates.h"
#include "platform/ui/guard.h"

LoanSettleDialog::LoanSettleDialog(const QString& caption, const QString& heading, QWidget* parent)
    : BaseDialog(parent) {
  setWindowTitle(caption);
  auto* top = new QVBoxLayout(this);
  auto* head = new QLabel(heading);
  head->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold"));
  top->addWidget(head);
  auto* form = new QFormLayout;
  // Adds a captioned row and returns its empty value label, which FormActivate fills later.
  const auto label = [&](const char* caption) {
    auto* l = new QLabel;
    form->addRow(QString::fromUtf8(caption), l);
    return l;
  };
  gldjh = label("单号");
  kh_name = label("客户名称：");
  ck_name = label("收货仓库：");
  tdate = new QDateEdit;
  tdate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  tdate->setCalendarPopup(true);
  form->addRow(QStringLiteral("还货日期："), tdate);
  comUser = new CodeCombo;
  form->addRow(QStringLiteral("经办人："), comUser);
  tnote = new QLineEdit;
  tnote->setMaxLength(100);
  form->addRow(QStringLiteral("备注："), tnote);
  g_sn = label("商品编号：");
  g_name = label("商品名称：");
  jh_rq = label("借货日期：");
  jh_sl = label("借货数量：");
  gl_djh = label("借货单据：");
  top->addLayout(form);
  // Empty slot between the form and the grid, where a subclass puts its own rows.
  extra_ = new QWidget;
  top->addWidget(extra_);
  grid = new grid::GridView;
  grid->setFooterVisible(true);
  top->addWidget(grid, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  top->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  connect(tdate, &QDateEdit::editingFinished, this, &LoanSettleDialog::tdateCloseUp);
  resize(640, 600);
}

QString LoanSettleDialog::date() const { return tdate->date().toString(QStringLiteral("yyyy-MM-dd")); }

void LoanSettleDialog::FormActivate() {
  // Signals stay blocked so that a date set by code is not announced as a change.
  tdate->blockSignals(true);
  tdate->setDate(dates::currentDate());
  tdate->blockSignals(false);
  fillUserCombo(comUser, QStringLiteral("u_xs"), {});
  if (comUser->count() > 0) comUser->setCurrentIndex(0);
  tnote->clear();
  // The number is derived from the date field, so today's date has to be set before this.
  gldjh->setText(numberFor(date()));
  kh_name->setText(line_.customerName);
  ck_name->setText(line_.warehouseName);
  g_sn->setText(line_.goodsSn);
  g_name->setText(line_.goodsName);
  jh_rq->setText(line_.loanDate);
  jh_sl->setText(QString::number(line_.qty));
  gl_djh->setText(line_.loanNo);
  loadGrid();
}

void LoanSettleDialog::tdateCloseUp() {
  // A refused date falls back to today; an accepted one gets a new number, since numbers depend on
  // the date.
  if (!khjh::futureDateAllowed(tdate->date())) {
    tdate->blockSignals(true);
    tdate->setDate(dates::currentDate());
    tdate->blockSignals(false);
    return;
  }
  gldjh->setText(numberFor(date()));
}

TF_Khjhgl_Hh::TF_Khjhgl_Hh(QWidget* parent)
    : LoanSettleDialog(QStringLiteral("新增还货"), QStringLiteral("客户还货"), parent) {
  auto* form = new QFormLayout(extra_);
  tsl = new QLineEdit;
  tsl->setReadOnly(true);
  form->addRow(QStringLiteral("还货数量："), tsl);
  form->addRow(new QLabel(QStringLiteral("还货时当前的借货商品须全部\r还货，(还货数量等于借货数量)")));
  grid->setCountCaption(QStringLiteral("记录数："));
}

void TF_Khjhgl_Hh::FormActivate() {
  // The base runs first to reset the common fields and load the grid; the quantity is then shown
  // with two decimals, so 3 reads 3.00.
  LoanSettleDialog::FormActivate();
  tsl->setText(QString::number(line_.qty, 'f', 2));
}

// Gives a number for display while the dialog is open; the one that counts is returned by the
// posting.
QString TF_Khjhgl_Hh::numberFor(const QString& d) const {
  return newDocNoForDate(dm().db(), QStringLiteral("qmx_khjhsp"), QStringLiteral("gl_djh"), QStringLiteral("HH"), d);
}

void TF_Khjhgl_Hh::loadGrid() {
  // Lists lines of this customer and goods that still have an open quantity, on loans with
  // jh_status 1. With 10 lent, 4 returned and a null sold quantity, 10 > 4 keeps the line; once 6
  // are sold, 10 > 10 drops it. The left joins keep lines that have no matching goods, colour or
  // size.
  const auto rs = dm().db().query(
      "SELECT m.g_sn, g.g_name, g.dw_name, c.color_name, z.cm_name, m.t_sl AS jc_sl, m.t_sl AS hh_sl "
      "FROM qmx_khjhspmx m JOIN qmx_khjhsp b ON b.id=m.tid AND b.gl_djh=m.gl_djh "
      "JOIN qmx_khjh h ON h.gl_djh=b.gl_djh AND h.jh_status=1 LEFT JOIN qmx_goods g ON g.g_sn=m.g_sn "
      "LEFT JOIN qmx_color c ON c.color_sn=m.color_sn LEFT JOIN qmx_cm z ON z.cm_sn=m.cm_sn "
      "WHERE b.g_sn=? AND b.jh_flag='借货' AND b.jh_sl>coalesce(b.jh_hhsl,0)+coalesce(b.jh_xssl,0) AND h.kh_sn=? "
      "ORDER BY b.id, m.id",
      {line_.goodsSn, line_.customerSn});
  khjh::fillGrid(grid, rs,
                 {{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"dw_name", "单位"}, {"color_name", "颜色"},
                  {"cm_name", "尺码"}, {"jc_sl", "借出数量"}, {"hh_sl", "还货数量"}});
}

void TF_Khjhgl_Hh::btnOKClick() {
  // Zero and negative quantities stop here, before the question is asked and anything is posted.
  if (!(line_.qty > 0)) {
    msg::notify(QStringLiteral("数量不能为0并且不能大于借货数量，重新输入！"));
    return;
  }
  if (!msg::ask(QStringLiteral("数据保存后不能再修改，是否确认保存！"))) return;
  const bool ok = ui::guard(this, [&] {
    // The line goes by its id with date, handler and note; no quantity is passed, as the field
    // only displays it.
    const QString hh = posting::returnLoanLine(dm().db(), {line_.lineId, date(), comUser->code(), tnote->text()},
                                               posting::PostingContext::current());
    gldjh->setText(hh);
  });
  // After a failed posting the dialog stays open with its entries intact.
  if (!ok) return;
  accept();
}
