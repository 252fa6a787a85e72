/*
 * Deletes the products selected in the list after a confirmation and shows what came of it. The
 * selected ids are turned into code and name pairs, goodsbatch::deleteGoods decides on them and
 * returns text lines and a count, and the list is then queried again. The dialog stays open
 * afterwards so that the result lines can be read.
 */
#include "masterdata/products/spxxgl_dele.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "masterdata/products/rules/goodsbatch.h"
#include "masterdata/products/spxxgl.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

TF_Spxxgl_Dele::TF_Spxxgl_Dele(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("批量删除商品"));
  auto* root = new QVBoxLayout(this);
  lblCount = new QLabel;
  root->addWidget(lblCount);
  for (const char* note : {"已经发生业务的商品不会删除，", "商品删除之后无法恢复，", "请确认无误后点击“确认删除”按钮。"})
    root->addWidget(new QLabel(QString::fromUtf8(note)));
  auto* box = new QGroupBox(QStringLiteral("删除结果提示"));
  auto* bl = new QVBoxLayout(box);
  memResult = new QPlainTextEdit;
  memResult->setReadOnly(true);
  bl->addWidget(memResult);
  root->addWidget(box);
  auto* bar = new QHBoxLayout;
  auto* del = new QPushButton(QStringLiteral("确认删除(F5)"));
  auto* quit = new QPushButton(QStringLiteral("退出(Esc)"));
  bar->addStretch();
  bar->addWidget(del);
  bar->addWidget(quit);
  root->addLayout(bar);
  ui::connectGuarded(del, &QPushButton::clicked, this, &TF_Spxxgl_Dele::btnDeleteClick);
  connect(quit, &QPushButton::clicked, this, [this] { closeKey(); });
  resize(520, 400);
}

void TF_Spxxgl_Dele::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

void TF_Spxxgl_Dele::FormActivate() {
  lblCount->setText(QStringLiteral("选择商品个数：") + QString::number(list ? list->selectedIds().size() : 0));
  memResult->clear();
}

// The exit button comes here too, so leaving that way also empties curGoodsSn and ends the dialog
// as rejected.
void TF_Spxxgl_Dele::closeKey() {
  state::curGoodsSn.clear();
  reject();
}

void TF_Spxxgl_Dele::btnDeleteClick() {
  if (!list || !msg::ask(QStringLiteral("您确定要删除选中商品信息吗！"))) return;
  memResult->clear();
  QList<goodsbatch::Row> rows;
  // Code and name are read from the database, not from the list's loaded rows. An id whose product
  // no longer exists is skipped and appears in neither the lines nor the count.
  for (int id : list->selectedIds()) {
    const auto r = dm().db().query("select g_sn, g_name from qmx_goods where id=?", {id});
    if (r.size() > 0) rows.append({r.text(0, "g_sn"), r.text(0, "g_name")});
  }
  const auto result = goodsbatch::deleteGoods(dm().db(), rows);
  for (const QString& line : result.lines) memResult->appendPlainText(line);
  // Reloading comes last because the loop above depends on the list's selection.
  list->selectGoods();
  // The number is what deleteGoods reports as deleted, which can be lower than the number
  // selected.
  msg::notify(QStringLiteral("成功删除：") + QString::number(result.deleted) + QStringLiteral("  个商品信息。"));
}
