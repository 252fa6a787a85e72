/*
 * Shows the program folder's readme.htm in a text browser and leads on to other dialogs through a
 * row of buttons. FormActivate loads the page, while the constructor builds the tabs and wires the
 * buttons. The tip, reminder and about forms run modally over this window; the support button
 * hands the maker's address to the shell instead.
 */
#include "shell/reminders/rjbz.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/state/maker.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "shell/reminders/about.h"
#include "shell/reminders/mryt.h"
#include "shell/reminders/sjtx.h"
#include "platform/ui/windowing.h"

TF_Rjbz::TF_Rjbz(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Rjbz");
  setWindowTitle(QStringLiteral("软件帮助"));
  resize(860, 600);
  tabs = new QTabWidget(this);
  browser = new QTextBrowser(tabs);
  browser->setObjectName("browser");
  // Web links in the page open in the system's browser rather than inside this viewer.
  browser->setOpenExternalLinks(true);
  tabs->addTab(browser, QStringLiteral("在线帮助"));
  tabs->addTab(new QWidget(tabs), QStringLiteral("软件帮助"));

  const auto button = [this](const char* name, const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setObjectName(name);
    // Keeps Enter from pressing whichever button has the focus order's default role.
    b->setAutoDefault(false);
    return b;
  };
  btnJszc = button("btnJszc", QStringLiteral("技术支持"));
  btnMryt = button("btnMryt", QStringLiteral("每日一贴"));
  btnAbout = button("btnAbout", QStringLiteral("关于软件"));
  btnSjtx = button("btnSjtx", QStringLiteral("事件提醒"));
  btnExit = button("btnExit", QStringLiteral("退出"));

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {btnJszc, btnMryt, btnAbout, btnSjtx}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  connect(btnJszc, &QPushButton::clicked, this, [] { windowing::openWithShell(maker::makerWebAddress); });
  // The form is fetched at the click, not when this window is built.
  ui::connectGuarded(btnMryt, &QPushButton::clicked, this, [] { windowing::runModal(forms::get<TF_Mryt>()); });
  ui::connectGuarded(btnSjtx, &QPushButton::clicked, this, [] { windowing::runModal(forms::get<TF_Sjtx>()); });
  ui::connectGuarded(btnAbout, &QPushButton::clicked, this, [] { windowing::runModal(forms::get<TF_About>()); });
  connect(btnExit, &QPushButton::clicked, this, [this] { reject(); });
}


void TF_Rjbz::FormActivate() {
  tabs->setCurrentIndex(0);
  // The second tab holds an empty page, so it is hidden and the first is the one on offer.
  tabs->setTabVisible(1, false);
  browser->setSource(QUrl::fromLocalFile(paths::inProgram(QStringLiteral("readme.htm"))));
}
