// The till inside one process, on the offscreen platform (or the X server
// of QT_QPA_PLATFORM=xcb under xvfb-run): from creating the sale screen to
// its painted empty sale, the login answered at once and the start-up work
// included, beside creating and painting a bare Qt window of the same size
// (the process start both share is bench_startup's); and a hot key from its
// press to its action through the window's own key handling. Medians of
// GARM_BENCH_RUNS (default 11).
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench/paintcount.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/schema/schema.h"
#include "core/state/maker.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/ui/windowing.h"
#include "shell/session/login.h"
#include "till/main/posmainform.h"

namespace {

int runs() {
  const int n = qEnvironmentVariableIntValue("GARM_BENCH_RUNS");
  return n > 0 ? n : 11;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Creating a window and showing it until its first paint once `ready`
// says its content is there.
double toFirstPaint(const std::function<QWidget*()>& make, const std::function<bool(QWidget*)>& ready = {}) {
  QElapsedTimer t;
  t.start();
  QWidget* w = make();
  Painted painted(w);
  w->resize(1366, 740);
  w->show();
  int before = 0;
  if (ready) {
    while (!ready(w) && t.elapsed() < 10000) QCoreApplication::processEvents();
    before = painted.paints;
    w->update();
  }
  painted.waitFor(before, 5000);
  const double ms = msSince(t);
  delete w;
  QCoreApplication::processEvents();
  return ms;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QApplication app(argc, argv);
  maker::setMakerInfo();
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  {
    db::Database made;
    made.open(paths::dataFile("qmx.mdb"), true);
    schema::createAllTables(made);
    made.close();
  }
  dm().connectDB("qmx.mdb");
  state::curOperatorName = QStringLiteral("admin");
  state::curOperatorSn = QStringLiteral("100001");
  state::curRoleSn = state::kAdminRole;
  // The login is answered at once: the operator's part is not the till's.
  windowing::setModalRunner([](QWidget& w) {
    if (auto* login = qobject_cast<TF_Login*>(&w)) {
      login->FormActivate();
      login->btnOKClick();
    }
  });

  std::vector<double> bare, tillStart;
  for (int run = 0; run < runs(); ++run) {
    bare.push_back(toFirstPaint([] { return new QMainWindow; }));
    // Its window, the login answered at once, the start-up work and the
    // empty sale painted.
    tillStart.push_back(toFirstPaint([] { return new TF_PosMainForm; },
                                     [](QWidget* w) { return static_cast<TF_PosMainForm*>(w)->session().ready(); }));
  }

  TF_PosMainForm w;
  w.show();
  while (!w.session().ready()) QCoreApplication::processEvents();
  std::vector<double> keys;
  int acted = 0;
  w.session().setAction(till::Function::Member, [&acted] { ++acted; });
  for (int i = 0; i < 2000; ++i) {
    QElapsedTimer t;
    t.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(w.tbh, &press);
    keys.push_back(msSince(t));
  }

  const double ratio = median(bare) > 0 ? median(tillStart) / median(bare) : 0;
  std::printf("till, medians of %d runs\n", runs());
  std::printf("%-44s %10.2f ms\n", "bare window to first paint", median(bare));
  std::printf("%-44s %10.2f ms (%.2fx the bare window, in process)\n", "till start-up to painted empty sale",
              median(tillStart), ratio);
  std::printf("%-44s %10.4f ms (aim under 1; %d actions)\n", "hot key press to its action", median(keys), acted);
  return 0;
}
