#pragma once
#include <QString>
#include <optional>

#include "platform/base/comboitems.h"

namespace db {
class Database;
}

// The checks behind the login, the screen lock and the password change,
// kept apart from their windows. Typed passwords are normalised here.
namespace operatorlogin {

struct Operator {
  QString name;    // a_name
  QString sn;      // a_sn
  QString roleSn;  // r_sn
};

// Operators offered at login: those not disabled, by id. An older database
// without the disabled column offers every operator (code left empty).
ComboItems loginOperators(db::Database& db);

// True when the operator holds the empty password.
bool hasEmptyPassword(db::Database& db, const QString& name);

// The operator row whose name is given and whose password matches the
// typed one; none on a wrong password or unknown name. A password still
// held in clear is stored hashed once it matched.
std::optional<Operator> checkLogin(db::Database& db, const QString& name, const QString& typed);

// The screen lock's test for the logged-in operator.
bool passwordMatches(db::Database& db, const QString& name, const QString& typed);

// The password change; throws UserError with the message to show.
void changePassword(db::Database& db, const QString& name, const QString& current, const QString& newPassword,
                    const QString& repeated);

}  // namespace operatorlogin
