/*
 * Looks up one barcode at a time and shows the fields of its SKU in a column of labels. Enter in
 * the edit, the confirm button and confirmKey() all end in btnOKClick(), which fills the labels or
 * reports that nothing was found. FormActivate() empties the form.
 */
#include "masterdata/codes/tmgl_cs.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "masterdata/barcodes/tmgldata.h"
#include "platform/base/messages.h"
#include "platform/ui/guard.h"

TF_Tmgl_Cs::TF_Tmgl_Cs(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Tmgl_Cs");
  setWindowTitle(QStringLiteral("条码测试"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("请在文本框中输入条码来测试条码是否正确"), this);
  auto* form = new QFormLayout(box);
  edtTm = new QLineEdit(box);
  edtTm->setObjectName("edtTm");
  form->addRow(QStringLiteral("请输入条码："), edtTm);
  // Each field name serves as the label's object name, as the key in values and as the column read
  // from the lookup result, so it must match a column that findSku() returns.
  const QList<QPair<QString, QString>> shown = {
      {"g_sn", QStringLiteral("商品编号：")},   {"g_name", QStringLiteral("商品名称：")},
      {"gg_name", QStringLiteral("款型说明：")}, {"dw_name", QStringLiteral("单位：")},
      {"color_name", QStringLiteral("颜色：")},  {"cm_name", QStringLiteral("尺码：")},
      {"color_tm", QStringLiteral("颜色代码：")}, {"cm_tm", QStringLiteral("尺码代码：")}};
  for (const auto& [field, caption] : shown) {
    auto* l = new QLabel(box);
    l->setObjectName(field);
    values.insert(field, l);
    form->addRow(caption, l);
  }
  layout->addWidget(box);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* cancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  // Buttons in a QDialog are auto-default, so Enter could click one; with this off, Enter is left
  // to enterKey().
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  ui::connectGuarded(ok, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}


void TF_Tmgl_Cs::FormActivate() {
  edtTm->clear();
  for (QLabel* l : values) l->clear();
  edtTm->setFocus();
}

bool TF_Tmgl_Cs::enterKey(QWidget* field) {
  if (field != edtTm) return false;
  ui::guard(this, [this] { btnOKClick(); });
  return true;
}

void TF_Tmgl_Cs::btnOKClick() {
  const QString code = sanitizeText(edtTm->text().trimmed());
  // An empty entry leaves the labels of the last lookup standing.
  if (code.isEmpty()) return;
  const auto found = barcodes::findSku(dm().db(), code);
  if (found.empty()) {
    // Clears the previous product so that its data does not stay under the message.
    for (QLabel* l : values) l->clear();
    msg::notify(QStringLiteral("商品不存在！"));
    return;
  }
  // Only the first row found is shown.
  for (auto it = values.begin(); it != values.end(); ++it) it.value()->setText(found.text(0, it.key()));
}
