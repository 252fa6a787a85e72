/*
 * Wraps a modal progress dialog whose lifetime is that of the Progress object and which long
 * repairs drive through a callback.
 */
#include "stock/kccx/progress.h"

#include <QApplication>
#include <QProgressDialog>

namespace kccx {

Progress::Progress(QWidget* owner, const QString& caption)
    : dialog_(std::make_unique<QProgressDialog>(caption, QString(), 0, 0, owner)) {
  dialog_->setWindowTitle(caption);
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(500);
  dialog_->setAutoClose(false);
}

// Defined here because unique_ptr needs the complete QProgressDialog to delete it.
Progress::~Progress() = default;

std::function<void(int, int)> Progress::callback() {
  // Holds a plain pointer to the dialog, so the callback must not outlive the Progress object.
  return [d = dialog_.get()](int done, int total) {
    if (d->maximum() != total) d->setMaximum(total);
    d->setValue(done);
    // Lets the window repaint during the work while holding back clicks and keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
}

}  // namespace kccx
