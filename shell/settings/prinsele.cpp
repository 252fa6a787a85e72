/*
 * Offers up to three report layouts for the current kind of document and keeps the choice as a
 * file name in a settings string. activate and optionClick each look the kind up afresh, so
 * state::printStyleKind must be set before the dialog is shown and stay unchanged while it is
 * open. Both buttons only close the dialog: a choice counts from the click and is not undone by
 * leaving.
 */
#include "shell/settings/prinsele.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/ui/guard.h"

namespace {

// captions and files run in parallel, and a null in the third place means the kind has only two
// layouts.
struct Mode {
  const char* kind;
  const char* captions[3];
  const char* files[3];
  QString* setting;
};

// Returns null for an unknown kind, and both callers then change nothing.
const Mode* currentMode() {
  static const Mode modes[] = {
      {"spxs", {"销售单", "销售单(不含售价)", "销售单(含零售价)"}, {"spxs.fr3", "spxs4.fr3", "spxs2.fr3"},
       &settings::salesReportFile},
      {"cgjh", {"采购进货单", "采购进货单(无进价)", nullptr}, {"cgjh.fr3", "cgjh2.fr3", nullptr},
       &settings::purchaseReportFile},
  };
  for (const Mode& m : modes)
    if (state::printStyleKind == QLatin1String(m.kind)) return &m;
  return nullptr;
}

}  // namespace

TF_PrinSele::TF_PrinSele(QWidget* parent) : BaseDialog(parent) {
  setWindowTitle(QStringLiteral("选择打印单据样式"));
  auto* layout = new QVBoxLayout(this);
  group_ = new QButtonGroup(this);
  for (int i = 0; i < 3; ++i) {
    options_[i] = new QRadioButton(this);
    group_->addButton(options_[i], i);
    layout->addWidget(options_[i]);
    ui::connectGuarded(options_[i], &QRadioButton::clicked, this, [this, i] { optionClick(i); });
  }
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"), this);
  auto* close = new QPushButton(QStringLiteral("退出(Esc)"), this);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_PrinSele::showEvent(QShowEvent* event) {
  activate();
  BaseDialog::showEvent(event);
}

void TF_PrinSele::activate() {
  const Mode* m = currentMode();
  if (!m) return;
  const bool three = m->captions[2] != nullptr;
  options_[2]->setVisible(three);
  // An unset choice becomes the first layout here, before any click.
  if (m->setting->isEmpty()) *m->setting = QString::fromLatin1(m->files[0]);
  // An exclusive group cannot untick its last option.
  group_->setExclusive(false);
  for (int i = 0; i < 3; ++i) {
    if (m->captions[i]) options_[i]->setText(QString::fromUtf8(m->captions[i]));
    // A stored name that matches none of the files leaves all options unticked.
    options_[i]->setChecked(m->files[i] && *m->setting == QLatin1String(m->files[i]));
  }
  group_->setExclusive(true);
}

void TF_PrinSele::optionClick(int index) {
  const Mode* m = currentMode();
  if (!m || index < 0 || index > 2 || !m->files[index]) return;
  *m->setting = QString::fromLatin1(m->files[index]);
  options_[index]->setChecked(true);
}
