#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}

// A till supervisor's on-the-spot approval of a return, a cash voucher or a
// price change, without the dialog.
namespace till {

struct Supervisor {
  QString name;    // a_name
  QString roleSn;  // r_sn
};

// Who may approve: the operators flagged as till supervisors that are
// neither disabled nor hidden from the login list, by id.
QStringList supervisorNames(db::Database& db);

// Checks the typed password of the chosen supervisor as the login does and
// writes the approval, or the refused attempt, to the operation log (never
// the password). `caption` names what is approved ("入款-柜长授权").
std::optional<Supervisor> authorise(db::Database& db, const QString& name, const QString& typed,
                                    const QString& caption);

}  // namespace till
