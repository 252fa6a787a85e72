#pragma once
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace testsupport {

// Starts a workstation helper once per run, each with `where`, its own
// folder under `dir` and its own words; releases them at one moment (each
// writes "ready" into its folder and then waits for "go" in `dir`) and
// returns each one's standard output once all ended, expecting exit 0.
QStringList runWorkstationsTogether(const QString& helper, const QString& dir, const QStringList& where,
                                    const std::vector<std::pair<QString, QStringList>>& runs);

}  // namespace testsupport
