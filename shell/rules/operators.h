#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// The rules behind the operator and role screens, on a database and the
// acting operator, throwing UserError with the screens' messages.
namespace operators {

// Roles. rights: the seven texts in the right tree's module order.
QString addRole(db::Database& db, const QString& typedName, const QStringList& rights);
void modifyRole(db::Database& db, qint64 id, const QString& typedName, const QStringList& rights);
// Stops when the role may not be deleted.
void checkRoleDeletable(db::Database& db, const QString& roleSn);
void deleteRole(db::Database& db, const QString& roleSn);

// Who is acting: the operator's code and role.
struct Actor {
  QString sn;
  QString roleSn;
  bool isAdmin() const;
};

struct OperatorInput {
  QString name;
  QString roleSn;
  QString password;
  QString password2;
  double writeOffLimit = 0;
  bool posSupervisor = false;
  bool disabled = false;
};

QString addOperator(db::Database& db, const OperatorInput& in, const Actor& actor);
// Also renames the operator's entries in the warehouses' operator lists.
void modifyOperator(db::Database& db, qint64 id, const OperatorInput& in, const Actor& actor);
void checkOperatorDeletable(db::Database& db, const QString& sn, const Actor& actor);
void deleteOperator(db::Database& db, const QString& sn);

// The copied operator of "复制操作员".
struct CopyBuffer {
  QString name;  // "复制 " + the copied name
  QString roleSn;
  QString passwordHash;
  double writeOffLimit = 0;
};
CopyBuffer copyOperator(db::Database& db, const QString& sn);
// Appends the copy; returns its new code.
QString pasteOperator(db::Database& db, const CopyBuffer& buffer, const Actor& actor);

// A comma-terminated name list with every entry equal to oldName (letters
// compared without regard to case) replaced by newName.
QString renameListEntry(const QString& list, const QString& oldName, const QString& newName);

}  // namespace operators
