/*
 * Lets the cashier give each listed till function its own key by pressing that key in a field. The
 * constructor lists the fields with their function names, FormActivate fills in the stored keys
 * and locks the fields, and the start button unlocks them. From then on eventFilter turns a key
 * release into a saveValue call, which goes to the database at once. The confirm button stores no
 * key itself: it runs onSave and closes.
 */
#include "till/main/poskey.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "platform/base/messages.h"
#include "till/rules/keys.h"

TF_PosKey::TF_PosKey(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_PosKey");
  setWindowTitle(QStringLiteral("快捷键设置"));
  auto* v = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const struct {
    const char* name;
    const char* function;
    QLineEdit** edit;
  } layout[] = {{"tfk", "付款结账", &tfk},   {"txgzk", "修改折扣", &txgzk}, {"txgsl", "修改数量", &txgsl},
                {"tsc", "删除当前", &tsc},   {"tqq", "删除全部", &tqq},     {"txzhy", "选择会员", &txzhy},
                {"tqx", "打开钱箱", &tqx},   {"tgd", "挂单", &tgd},         {"tjg", "解挂", &tjg},
                {"tlltp", "浏览图片", &tlltp}, {"tsj", "锁定屏幕", &tsj},   {"tswzp", "设为赠品", &tswzp}};
  int i = 0;
  // Two fields to a row, each taking a label column and an edit column: i = 5 lands in row 2,
  // columns 2 and 3.
  for (const auto& f : layout) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(f.name));
    // Read-only keeps typed characters out; the text changes through setText alone.
    edit->setReadOnly(true);
    edit->installEventFilter(this);
    *f.edit = edit;
    const QString function = QString::fromUtf8(f.function);
    fields.append({edit, function});
    g->addWidget(new QLabel(function + QStringLiteral("："), this), i / 2, (i % 2) * 2, Qt::AlignRight);
    g->addWidget(edit, i / 2, (i % 2) * 2 + 1);
    ++i;
  }
  v->addLayout(g);
  note = new QLabel(QStringLiteral("快捷键不能设置成数字键或字母键，请选用各功能键！") + "\n" +
                        QStringLiteral("(默认F5为“付款”的快捷键，上下方向键为选择记录键！)"),
                    this);
  note->setObjectName("note");
  note->setStyleSheet("color: red");
  v->addWidget(note);
  auto* buttons = new QHBoxLayout;
  btnStart = new QPushButton(QStringLiteral("单击该按钮开始设置快捷键"), this);
  btnStart->setObjectName("btnStart");
  btnSave = new QPushButton(QStringLiteral("确定"), this);
  btnSave->setObjectName("btnSave");
  btnExit = new QPushButton(QStringLiteral("退出"), this);
  btnExit->setObjectName("btnExit");
  buttons->addWidget(btnStart);
  buttons->addStretch();
  buttons->addWidget(btnSave);
  buttons->addWidget(btnExit);
  v->addLayout(buttons);
  connect(btnStart, &QPushButton::clicked, this, &TF_PosKey::btnStartClick);
  connect(btnSave, &QPushButton::clicked, this, &TF_PosKey::btnSaveClick);
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_PosKey::FormActivate() {
  for (const Field& f : fields) {
    f.edit->setText(till::functionKeyCaption(dm().db(), f.function));
    f.edit->setEnabled(false);
  }
}

void TF_PosKey::btnStartClick() {
  for (const Field& f : fields) f.edit->setEnabled(true);
  fields.front().edit->setFocus();
}

void TF_PosKey::btnSaveClick() {
  if (onSave) onSave();
  accept();
}

void TF_PosKey::saveValue(QLineEdit* field, const QString& functionName, int code) {
  const till::KeySave r = till::saveKey(dm().db(), functionName, code);
  // A refused key leaves the old caption in place, so the field keeps showing the earlier key.
  if (!r.refusal.isEmpty()) {
    msg::notify(r.refusal);
    return;
  }
  if (r.stored) field->setText(till::keyName(code));
}

bool TF_PosKey::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    for (const Field& f : fields)
      if (watched == f.edit && f.edit->isEnabled()) {
        auto* k = static_cast<QKeyEvent*>(event);
        // A held key can send repeated releases; they are swallowed, so that one press saves once,
        // at the real release.
        if (k->isAutoRepeat()) return true;
        // The keypad flag is passed along because Qt gives a keypad digit and its main-block twin
        // the same key value.
        saveValue(f.edit, f.function, till::keyCodeOfQtKey(k->key(), k->modifiers().testFlag(Qt::KeypadModifier)));
        return true;
      }
  }
  return BaseDialog::eventFilter(watched, event);
}
