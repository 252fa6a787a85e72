#pragma once
#include <QDialog>
#include <QList>
#include <functional>
#include <vector>

class QPushButton;
class QToolButton;
class QMenu;

// "系统维护": one button per administrative function, each behind its own
// guard. Like the main window, the buttons are one table; a screen is wired
// by naming its instance in its row, and until then its button is disabled.
class TF_Xtwh : public QDialog {
  Q_OBJECT
 public:
  enum class Guard { None, Right, Administrator };
  enum class Place { Button, BranchMenu };

  struct HubEntry {
    QString name;     // object name
    QString caption;  // button or menu item text
    Guard guard = Guard::None;
    QString module;   // with Guard::Right
    int position = 0;
    QString item;     // refusal item text, with its "！"
    bool hidden = false;
    Place place = Place::Button;
    std::function<QWidget&()> target;
  };

  explicit TF_Xtwh(QWidget* parent = nullptr);

  static const std::vector<HubEntry>& hubEntries();
  static const HubEntry* entry(const QString& name);
  // Screens of the parts above the shell are handed in by the main window
  // at start; a hub made before that shows their buttons disabled.
  static void setOpener(const QString& name, std::function<QWidget&()> open);

  // Runs the guard and opens the screen; returns false when refused.
  bool openItem(const QString& name);

  QPushButton* button(const QString& name) const;
  QToolButton* btnFdgl;  // "分店管理", a drop-down
  QMenu* menuFdgl;
};
