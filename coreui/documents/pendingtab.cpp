#include "coreui/documents/pendingtab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "coreui/documents/documentform.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"

namespace {

std::vector<PendingTab::Column> pendingColumns(const documents::TDocKind& k) {
  const documents::Header& h = k.header;
  return {{"单号", h.number},      {"供货商", "ghs_name"},   {"仓库", "ck_name"},
          {"日期", h.date},        {"应付金额", h.payable},  {"实付金额", h.paid},
          {"经办人", "u_name"},    {"操作员", h.operatorName}};
}

}  // namespace

PendingTab::PendingTab(DocumentForm& form, QWidget* parent) : QWidget(parent), form_(form) {
  auto* pv = new QVBoxLayout(this);
  auto* prow = new QHBoxLayout;
  auto* search = new QPushButton(QStringLiteral("查询(F2)"));
  auto* check = new QPushButton(QStringLiteral("审核全部"));
  auto* dele = new QPushButton(QStringLiteral("删除单据"));
  prow->addWidget(search);
  prow->addWidget(check);
  prow->addWidget(dele);
  prow->addStretch();
  pv->addLayout(prow);
  columns_ = pendingColumns(form_.store().kind());
  pending_ = new QTableWidget(0, int(columns_.size()));
  QStringList pcaps;
  for (const auto& col : columns_) pcaps << col.caption;
  pending_->setHorizontalHeaderLabels(pcaps);
  pending_->setSelectionBehavior(QAbstractItemView::SelectRows);
  pending_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  pv->addWidget(pending_, 1);
  connect(search, &QPushButton::clicked, this, &PendingTab::btnSearch2Click);
  connect(check, &QPushButton::clicked, this, &PendingTab::btn_CheckClick);
  connect(dele, &QPushButton::clicked, this, &PendingTab::btn_DeleClick);
}

void PendingTab::btnSearch2Click() {
  const db::ResultSet rs = form_.store().pendingHeaders();
  pending_->setRowCount(rs.size());
  for (int r = 0; r < rs.size(); ++r)
    for (int c = 0; c < int(columns_.size()); ++c) {
      auto* item = new QTableWidgetItem(rs.text(r, columns_[size_t(c)].column));
      if (c == 0) item->setData(Qt::UserRole, rs.value(r, QStringLiteral("id")));
      pending_->setItem(r, c, item);
    }
}

void PendingTab::btn_CheckClick() {
  for (int r = 0; r < pending_->rowCount(); ++r) form_.checkDj(pending_->item(r, 0)->text());
  btnSearch2Click();
}

void PendingTab::btn_DeleClick() {
  const int r = pending_->currentRow();
  if (r < 0) return;
  if (!msg::ask(QStringLiteral("您确定要删除“待审核”单据吗！"))) return;
  try {
    form_.store().deletePending(pending_->item(r, 0)->data(Qt::UserRole).toLongLong());
  } catch (const UserError& e) {
    msg::notify(e.text());
  }
  btnSearch2Click();
}
