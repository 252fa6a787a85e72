/*
 * Runs screen code to its end with no user present. The hooks set in SetUp lead modal windows to
 * runShown and desktop openings to `opened`, and both hand control straight back. They capture
 * this fixture, so TearDown has to clear them before it goes.
 */
#include "tests/support/screentest.h"

#include <QWidget>

#include "core/state/state.h"
#include "platform/ui/basedialog.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

namespace testsupport {

void ScreenTest::SetUp() {
  ProgramFolderTest::SetUp();
  state::resetLogin();
  state::resetHandOver();
  windowing::setModalRunner([this](QWidget& w) { runShown(w); });
  windowing::setShellOpener([this](const QString& target) {
    opened << target;
    if (onOpen) onOpen(target);
  });
}

void ScreenTest::TearDown() {
  // Forms go first, while the hooks and the login state their destruction may use are still in
  // place.
  forms::destroyAll();
  windowing::setModalRunner(nullptr);
  windowing::setShellOpener(nullptr);
  state::resetLogin();
  state::resetHandOver();
  ProgramFolderTest::TearDown();
}

void ScreenTest::runShown(QWidget& window) {
  const QString name = QString::fromLatin1(window.metaObject()->className());
  shownWindows << name;
  if (activateShown)
    if (auto* form = qobject_cast<BaseDialog*>(&window)) form->activate();
  // Keys are class names as Qt's meta-object gives them, namespace included. The contains() check
  // matters: operator[] would insert an empty function for an unknown class, and calling that
  // throws.
  if (scripts.contains(name)) scripts[name](window);
}

void ScreenTest::loginAs(const QString& name, const QString& operatorSn, const QString& roleSn) {
  state::curOperatorName = name;
  state::curOperatorSn = operatorSn;
  state::curRoleSn = roleSn;
}

QString ScreenTest::text(const QString& sql, const db::Params& params) {
  return db::valueText(db().scalar(sql, params));
}

qint64 ScreenTest::count(const QString& sql, const db::Params& params) { return db().scalar(sql, params).toLongLong(); }

double ScreenTest::number(const QString& sql, const db::Params& params) { return db().scalar(sql, params).toDouble(); }

}  // namespace testsupport
