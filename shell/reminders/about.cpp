/*
 * Shows the about box: a picture above a link to the maker's web address, with the maker's name in
 * large type when the picture file is missing. The constructor only lays out the two labels;
 * FormActivate fills them. Mouse events of both labels pass through eventFilter, which closes the
 * box on a picture click and recolours the link.
 */
#include "shell/reminders/about.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/state/maker.h"
#include "platform/base/paths.h"
#include "platform/ui/windowing.h"

namespace {
// %1 stands twice, so one address fills both the link target and the visible text; %2 takes the
// colour.
const QString kLinkStyle = QStringLiteral("<a href=\"%1\" style=\"color:%2\">%1</a>");
}

TF_About::TF_About(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_About");
  setWindowTitle(QStringLiteral("关于软件"));
  resize(480, 320);
  picture = new QLabel(this);
  picture->setObjectName("picture");
  picture->setScaledContents(true);
  picture->setAlignment(Qt::AlignCenter);
  picture->installEventFilter(this);
  link = new QLabel(this);
  link->setObjectName("link");
  link->setAlignment(Qt::AlignCenter);
  link->installEventFilter(this);
  connect(link, &QLabel::linkActivated, this, [](const QString& target) { windowing::openWithShell(target); });
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 8);
  layout->addWidget(picture, 1);
  layout->addWidget(link);
}


void TF_About::FormActivate() {
  const QString file = paths::inProgram(QStringLiteral("picture/about.png"));
  if (QFile::exists(file))
    picture->setPixmap(QPixmap(file));
  else
    picture->setText(QStringLiteral("<h2>%1</h2><p>%2</p>").arg(maker::makerShortName, windowTitle()));
  link->setText(kLinkStyle.arg(maker::makerWebAddress, QStringLiteral("blue")));
}

bool TF_About::eventFilter(QObject* watched, QEvent* event) {
  if (watched == picture && event->type() == QEvent::MouseButtonRelease) {
    reject();
    // The event ends here and does not reach the label, as the box is already closing.
    return true;
  }
  // The link turns red under the mouse.
  if (watched == link && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
    link->setText(kLinkStyle.arg(maker::makerWebAddress,
                                 event->type() == QEvent::Enter ? QStringLiteral("red") : QStringLiteral("blue")));
  return BaseDialog::eventFilter(watched, event);
}
