#pragma once
#include <QMainWindow>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

#include "shell/session/artwork.h"

class QFrame;
class QLabel;
class QMenu;
class QTimer;
class QToolButton;
class TF_Login;

// The back office's one main window: the top bar, the left strip of panel
// buttons, one centre panel per module, the status bar and the timers.
class TF_MainForm : public QMainWindow {
  Q_OBJECT
 public:
  // When a button is offered, judged from the settings at panel switching.
  enum class Shown { Always, Sprk, Kddy, NotKddy, Spck, Kp, Wxzf, NotWxzf };
  // What a button does besides opening a business screen.
  enum class Action { Screen, Skin, Help, Exit, HandOver, PosMenu };
  enum class Place { Centre, Picture, Right, Top, Popup };

  // One row per button or menu item. A screen is wired by naming its
  // instance, e.g. `forms::get<TF_Cgjh>`; until then the button stays
  // visible and disabled.
  struct MenuEntry {
    QString name;        // object name
    int panel = 0;       // 1..6 and 8; 0 for the top bar
    Place place = Place::Centre;
    QString item;        // item name, as in the refusal text
    QString module;      // right module; empty: no right test
    QList<int> rights;   // granted when any of them is
    Shown shown = Shown::Always;
    QString caption;     // caption set on the screen before each showing
    bool resetPrintNo = false;  // document forms' print number set to "0" first
    QString pictureOf;   // Place::Picture: the button of the panel it stands for
    Action action = Action::Screen;
    artwork::Symbol symbol = artwork::Symbol::Ledger;
    std::function<QWidget&()> target;
  };

  explicit TF_MainForm(QWidget* parent = nullptr);
  ~TF_MainForm() override;

  static const std::vector<MenuEntry>& menuEntries();
  static const MenuEntry* entry(const QString& name);
  static QString refusalText(const QString& item);

  // Handlers.
  void FormShow();
  void FormActivate();
  void FormKeyDown(int key);
  bool FormClose();  // true when the program ends
  void openItem(const QString& name);
  void showPanel(int panel);
  void btn_HbglClick();
  void btn_HelpClick();
  void btn_Menu4_BtnBClick();
  void RzStatusPane_HelpClick();
  void Timer1Timer();
  void TimerBackUpTimer();
  void TimeremailTimer();
  // The automatic backup into the settings' folder and its pruning; the
  // file written, or empty when there is no folder to back up into.
  QString backupDatabase();
  // Hours of 0 stop it; with keepCount a running timer of the same
  // interval goes on counting.
  void startBackupTimer(int hours, bool keepCount = false);

  // These build the centre panels first when they are not built yet.
  QToolButton* button(const QString& name);
  QFrame* panel(int n);
  int visiblePanel();

  QFrame* RzPanel_Top;
  QFrame* RzPanel_Left;
  QFrame* RzPanel_Foot;
  QLabel* RzStatusPane_Rj;
  QLabel* RzStatusPane_Admin;
  QLabel* RzClockStatus1;
  QLabel* RzStatusPane_Help;
  QLabel* RzStatusPane_Btns;
  QMenu* PopupMenu_Pos;
  QTimer* Timer1;
  QTimer* TimerBackUp;
  QTimer* Timeremail;

 protected:
  bool event(QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildTopBar();
  void buildLeftStrip();
  void buildPanels(QWidget* area);
  void ensurePanels();
  void buildPosMenu();
  void buildFoot();
  QToolButton* makeButton(const MenuEntry& e, QWidget* parent, int iconSize);
  void applyShown(int panel);
  void runModal(QWidget& w);
  void refreshOperatorPanes();

  // Sizes of the panels' buttons follow the screen; 1.0 is a 1366 x 768 screen.
  int scaled(int size) const { return int(size * scale_ + 0.5); }
  void scaleFont(QWidget* w) const;

  double scale_ = 1.0;
  QWidget* panelArea_ = nullptr;
  QList<QFrame*> panels_;
  std::unique_ptr<TF_Login> handOverLogin_;
  QTimer* clock_ = nullptr;
  bool shown_ = false;
  bool started_ = false;
  bool returningFromModal_ = false;
};
