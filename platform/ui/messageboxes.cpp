#include "platform/ui/messageboxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include "platform/base/messages.h"

namespace msg {
namespace {

// A box sizes itself to its text; a short text would leave the title bar too
// narrow for its caption ("系…示"). The width the caption needs, with room
// for the title bar's buttons, is reserved in the box's own grid.
void fitTitle(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (!grid) return;
  const int buttons = 3 * box.style()->pixelMetric(QStyle::PM_TitleBarHeight) + 48;
  const int width = box.fontMetrics().horizontalAdvance(box.windowTitle()) + buttons;
  grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                grid->columnCount());
}

int run(QMessageBox& box) {
  fitTitle(box);
  return box.exec();
}

class BoxService : public MessageService {
 public:
  void notify(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, boxParent());
    run(box);
  }
  void notifyDetails(const QString& text, const QString& details, const QString& title) override {
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, boxParent());
    box.setDetailedText(details);
    run(box);
  }
  Answer ask(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                    boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    return run(box) == QMessageBox::Yes ? Answer::Yes : Answer::No;
  }
  Answer askCancel(const QString& text, const QString& title) override {
    QMessageBox box(QMessageBox::Question, title, text,
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                    boxParent());
    box.setDefaultButton(QMessageBox::Yes);
    switch (run(box)) {
      case QMessageBox::Yes: return Answer::Yes;
      case QMessageBox::No: return Answer::No;
      default: return Answer::Cancel;
    }
  }
};

}  // namespace

QWidget* boxParent() {
  // A frameless window on top (the lock) is often not the active window: the
  // box would then open at the screen's corner instead of over it.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  return QApplication::activeWindow();
}

void installMessageBoxes() {
  static BoxService boxes;
  setDefaultService(&boxes);
}

}  // namespace msg
