/*
 * Shows windows modally and opens files or addresses, each through a replaceable function that,
 * when set, takes over the whole call. The replacements are process-wide and stay until set again.
 */
#include "platform/ui/windowing.h"

#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QUrl>

#include "platform/base/messages.h"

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
  // A path that exists is taken as a file before any guessing. Other text goes through
  // fromUserInput, which makes a web address of a bare host name but keeps an absolute path local,
  // so the check below catches it.
  const QUrl url = QFile::exists(target) ? QUrl::fromLocalFile(target) : QUrl::fromUserInput(target);
  // A missing file or a desktop without a program for it would leave the
  // operator's click unanswered.
  if (url.isLocalFile() && !QFile::exists(url.toLocalFile())) {
    msg::notify(msg::notOpenedText(QDir::toNativeSeparators(url.toLocalFile()), true));
    return;
  }
  if (!QDesktopServices::openUrl(url))
    msg::notify(msg::notOpenedText(url.isLocalFile() ? QDir::toNativeSeparators(url.toLocalFile()) : target, false));
}

void setModalRunner(ModalRunner runner) { modalRunner = std::move(runner); }
void setShellOpener(ShellOpener opener) { shellOpener = std::move(opener); }

}  // namespace windowing
