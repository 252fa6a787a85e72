// garmcheck proves that a database's stocks, costs and balances agree with
// its ledgers, on either engine. Prints each disagreement; exits 1 when
// there is one, 2 when the database cannot be read or the command line is
// wrong, 0 when all agree.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "core/db/connectionfile.h"
#include "core/db/database.h"
#include "platform/base/usererror.h"
#include "posting/replay/invariants.h"

namespace {

const char kUsage[] =
    "usage: garmcheck FILE                  an SQLite database file\n"
    "       garmcheck FOLDER                a program folder: the database its data/connection.ini names,\n"
    "                                       else its data/qmx.mdb\n"
    "       garmcheck FOLDER/data/connection.ini\n"
    "       garmcheck --host H [--port P] --database D [--user U] [--passfile F]\n"
    "The password comes from the password file (libpq's format), never from the command line.\n";

// Holds one choice: openTarget uses server when it is set and reads file only when it is not.
struct Target {
  std::optional<db::ServerSpec> server;
  QString file;
};

// The database a connection file names: its server, or the SQLite file
// beside it when it names none.
Target fromConnectionFile(const QString& ini) {
  Target t;
  t.server = db::readConnectionFile(ini);
  // The fallback is resolved against the ini's own folder, not the working directory:
  // shop/data/connection.ini gives the absolute path of shop/data/qmx.mdb.
  if (!t.server) t.file = QFileInfo(ini).absoluteDir().filePath(QStringLiteral("qmx.mdb"));
  return t;
}

void openTarget(db::Database& db, const Target& t) {
  if (t.server) db.openServer(*t.server);
  else db.open(t.file);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  // Lets -host mean --host; by default Qt would read it as the short options h, o, s and t.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  // The default 5432 comes back from value() while isSet(port) stays false, so a port given
  // without a server can still be told apart further down.
  const QCommandLineOption host("host", "server", "H"), port("port", "port", "P", "5432"),
      database("database", "database", "D"), user("user", "user", "U"), passfile("passfile", "password file", "F");
  parser.addOptions({host, port, database, user, passfile});
  // Returns the exit status, so that a caller can leave main with it in one statement; an empty
  // reason prints the usage text alone.
  auto usage = [&](const QString& why) {
    if (!why.isEmpty()) err << "garmcheck: " << why << "\n";
    err << kUsage;
    return 2;
  };
  // parse() hands an error back, whereas process() would end the program itself with status 1,
  // which here means a disagreement.
  if (!parser.parse(app.arguments())) return usage(parser.errorText());
  const QStringList positional = parser.positionalArguments();
  // Either key alone picks the server form, so that a lone --host is told that --database is
  // missing instead of being judged as a file command line.
  const bool serverKeys = parser.isSet(host) || parser.isSet(database);

  try {
    Target target;
    if (serverKeys) {
      if (!positional.isEmpty()) return usage(QStringLiteral("give a database file, a folder or server keys, not both"));
      if (!parser.isSet(host) || !parser.isSet(database)) return usage(QStringLiteral("--host and --database go together"));
      db::ServerSpec s;
      s.host = parser.value(host);
      bool ok = false;
      s.port = parser.value(port).toInt(&ok);
      // toInt clears ok for text such as 54x; 70000 converts but fails the range.
      if (!ok || s.port < 1 || s.port > 65535) return usage(QStringLiteral("port %1 is not valid").arg(parser.value(port)));
      s.database = parser.value(database);
      s.user = parser.value(user);
      if (parser.isSet(passfile)) {
        // libpq reads the file when it connects, from wherever it runs.
        const QFileInfo f(parser.value(passfile));
        if (!f.isFile()) return usage(QStringLiteral("no password file %1").arg(parser.value(passfile)));
        // libpq would pass over it without a word, and the login fail unexplained.
        constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // One common bit is enough to refuse: mode 640 fails on ReadGroup, while 600 and 400 leave
        // the masked value zero.
        if (QFile::permissions(f.absoluteFilePath()) & others)
          return usage(QStringLiteral("other users can read %1: chmod 600 it").arg(parser.value(passfile)));
        s.passFile = f.absoluteFilePath();
      }
      target.server = s;
    } else {
      // A port, user or password file means nothing for an SQLite file or a folder, so the command
      // line is refused rather than the option ignored.
      if (positional.size() != 1 || parser.isSet(port) || parser.isSet(user) || parser.isSet(passfile))
        return usage({});
      const QString arg = positional[0];
      const QFileInfo info(arg);
      // Folders are tested first, so a folder named shop.ini still counts as a folder. Whether it
      // holds a connection.ini is not tested here.
      if (info.isDir()) {
        const QString ini = QDir(arg).filePath(QStringLiteral("data/connection.ini"));
        target = fromConnectionFile(ini);
      } else if (info.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0) {
        // A connection file named outright must exist; otherwise the fallback in
        // fromConnectionFile could lead to a qmx.mdb the user did not ask for.
        if (!info.isFile()) {
          err << "garmcheck: " << QStringLiteral("no connection file %1").arg(arg) << "\n";
          return 2;
        }
        target = fromConnectionFile(arg);
      } else {
        target.file = arg;
      }
    }

    db::Database db;
    openTarget(db, target);
    // Disagreements are results, not errors: they go to stdout with the totals and give status 1,
    // while exceptions from opening or checking go to stderr and give 2.
    const posting::LedgerCheck check = posting::checkLedgers(db);
    for (const QString& fault : check.faults) out << fault << "\n";
    out << QStringLiteral("%1 goods-ledger rows, %2 journal rows, %3 invoice rows checked: %4\n")
               .arg(check.goodsLedgerRows)
               .arg(check.journalRows)
               .arg(check.invoiceRows)
               .arg(check.clean() ? QStringLiteral("all agree")
                                  : QStringLiteral("%1 disagreements").arg(check.faults.size()));
    return check.clean() ? 0 : 1;
  } catch (const UserError& e) {
    err << "garmcheck: " << QString(e.text()).replace(QLatin1String("\r\n"), QLatin1String("\n")) << "\n";
    return 2;
  } catch (const std::exception& e) {
    err << "garmcheck: " << QString::fromUtf8(e.what()) << "\n";
    return 2;
  }
}
