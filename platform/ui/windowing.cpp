#include "platform/ui/windowing.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QUrl>

namespace windowing {

namespace {
ModalRunner modalRunner;
ShellOpener shellOpener;
}  // namespace

void runModal(QWidget& w) {
  if (modalRunner) {
    modalRunner(w);
    return;
  }
  if (auto* d = qobject_cast<QDialog*>(&w)) {
    d->exec();
    return;
  }
  w.setWindowModality(Qt::ApplicationModal);
  w.show();
}

void openWithShell(const QString& target) {
  if (shellOpener) {
    shellOpener(target);
    return;
  }
  QDesktopServices::openUrl(QFile::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target));
}

void setModalRunner(ModalRunner runner) { modalRunner = std::move(runner); }
void setShellOpener(ShellOpener opener) { shellOpener = std::move(opener); }

}  // namespace windowing
