#pragma once
// The start of a screen benchmark (bench/enginerun.h runs it on each
// engine): the shop filled into a fresh program folder, the operator an
// administrator who sees costs and prices, the table's header, then the
// screens on the file and on a copy on the server when one is given.
#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

#include "bench/enginerun.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/base/wallclock.h"

namespace benchpg {

struct ScreenBench {
  QString serverPrefix;  // of the server's copy
  QDate today{};         // the clock's day when valid
  std::function<void(db::Database&)> fill;
  std::function<QString(qint64 ms)> filled;  // what was filled, for stderr
  QString header;
  std::function<void()> prepare{};  // after the fill, before the header
  std::function<void(const char* engine)> run;
};

inline int runScreenBench(int argc, char** argv, const ScreenBench& b) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (b.today.isValid()) {
    const QDate today = b.today;
    wallclock::setSource([today] { return QDateTime(today, QTime(12, 0)); });
  }
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  const qint64 ms = makeShop(paths::dataFile("qmx.mdb"), b.fill);
  std::fprintf(stderr, "%s\n", qPrintable(b.filled(ms)));
  if (b.prepare) b.prepare();
  state::curOperatorName = QStringLiteral("admin");
  state::curRoleSn = state::kAdminRole;
  settings::canSeeCost = true;
  settings::canSeeSalePrice = true;
  std::printf("%s\n", qPrintable(b.header));
  runOnEngines(b.serverPrefix, b.run);
  return 0;
}

}  // namespace benchpg
