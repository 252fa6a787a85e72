#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

#include "core/db/database.h"

// The account-set catalogue's save steps, without windows. A set is a
// database of its own: data/qmx_<code>.mdb beside the main file, or
// <main>_<code> on the main database's server. Every set is built, backed
// up and restored over a connection of its own; the main connection is
// never re-pointed.
namespace ztgl {

inline const QString kNameRequired = QStringLiteral("帐套名称必须填写！");
inline const QString kDefaultNoDelete = QStringLiteral("默认帐套不能删除！");
inline const QString kDeleteQuestion =
    QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n确定要删除所选的帐套信息吗？");
inline const QString kRestoreInUse = QStringLiteral(
    "该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n打开“备份恢复数据”窗口进行恢复操作！");
inline const QString kCreateFailed = QStringLiteral("建立新帐套失败，新帐套已撤销，其他数据未改变：\r\n\r\n%1");
// The connection was lost while the new set was being committed.
inline const QString kCreateUnknown =
    QStringLiteral("建立新帐套时与数据库的连接中断，新帐套是否已建立未能确认，请重新打开帐套管理查看：\r\n\r\n%1");
inline const QString kSetsWithoutDatabase =
    QStringLiteral("以下帐套的数据库不存在，无法使用，可将其删除后重新建立：\r\n\r\n%1");
inline const QString kFileExists = QStringLiteral("帐套数据文件已存在，不能建立新帐套：%1");
inline const QString kSetMissing = QStringLiteral("帐套数据不存在！");
inline const QString kBadSetName = QStringLiteral("帐套的数据库名称无效！");
inline const QString kDeleteFailed = QStringLiteral("帐套数据文件不能删除，帐套未删除：%1");
inline const QString kBackupPathRequired = QStringLiteral("备份路径必须填写！");
inline const QString kRestorePathRequired = QStringLiteral("恢复路径必须填写！");

struct SetInput {
  QString name;
  QString note;
  bool isDefault = false;
  bool forbid = false;
};

// Where the sets live: the main database's server, or none for files in
// the program's data folder.
using Server = std::optional<db::ServerSpec>;

// Called after each step of a new set ("database", "verified", "row",
// "moved"); a throw there undoes the set as any other failure does (for
// tests).
using StepHook = std::function<void(const QString& step)>;

// A new set: its database with the whole default schema, built under a
// name of its own and checked; then in one catalogue transaction its code
// (highest + 1, taken under the writers' lock), its row with its marks,
// and the move of the database to its pending name; after the commit the
// move into its own name. Any failure before the
// commit removes the new database and throws UserError(kCreateFailed); a
// connection lost in the commit itself throws UserError(kCreateUnknown).
// Returns the new code.
QString createAccountSet(db::Database& catalogue, const Server& server, const SetInput& input,
                         const StepHook& hook = {});

// Removes what creations of programs that were killed left half-built.
void removeAbandonedSetBuilds(const Server& server);
// What creations killed between their row and the set's final name left:
// a set whose row was committed is moved into its name, one without a row
// removed.
void finishPendingSets(db::Database& catalogue, const Server& server);
// "code name" of every set whose database is missing, after
// finishPendingSets.
QStringList setsWithoutDatabase(db::Database& catalogue, const Server& server);
// Tells the operator of those sets (kSetsWithoutDatabase), if any.
void tellSetsWithoutDatabase(db::Database& catalogue, const Server& server);
// At a program's start: removes abandoned builds and tells of sets without
// their database, over a catalogue connection of its own; never throws.
void checkAccountSetsAtStart(const Server& server);

void modifyAccountSet(db::Database& catalogue, int id, const SetInput& input);

// When no set is default, the built-in set becomes default.
void setDefaultZT(db::Database& catalogue);

// Refuses the default set, the built-in set and the set in use; removes the
// set's file or database first and the row only once that is gone.
void deleteAccountSet(db::Database& catalogue, const Server& server, int id);

// True when the set's database is the one the program works on.
bool isInUse(db::Database& catalogue, int id, const QString& currentDbFile, const Server& server);

// The backup's name: set name + "yy_MM_dd_hh_mm_ss" + ".DAT".
QString backupFileName(const QString& setName, const QDateTime& now);
// Writes the set's checked backup into `folder`; returns the file.
QString backupAccountSet(db::Database& catalogue, const Server& server, int id, const QString& folder,
                         const QDateTime& now);
// Checks `source` and replaces the set's rows with it (never the set in use).
void restoreAccountSet(db::Database& catalogue, const Server& server, int id, const QString& source,
                       const QString& currentDbFile);

}  // namespace ztgl
