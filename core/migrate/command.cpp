/*
 * Turns the garmmigrate arguments into one call of toServer or toFile, and its outcome into an
 * exit code. The command line is checked first, and a mistake there prints the usage to err and
 * returns 2 before either is called. After that a finished copy is reported on out, while an
 * exception becomes a message on err and exit code 1.
 */
#include "core/migrate/command.h"

#include <QCommandLineParser>

#include "core/migrate/migrate.h"

namespace migrate {

namespace {

const char kUsage[] =
    "用法：\n"
    "  garmmigrate to-server FILE --host H [--port P] --database D [--user U] [--passfile F]"
    " --operator NAME --date yyyy-MM-dd\n"
    "  garmmigrate to-file --host H [--port P] --database D [--user U] [--passfile F] FILE\n";

// Empty tables are left out of the list but counted in the closing line: tables of 5, 0 and 7 rows
// give two listed lines and a total of 3 tables and 12 rows.
void printReport(const Report& report, QTextStream& out) {
  for (const auto& t : report.tables)
    if (t.rows > 0) out << "  " << t.table << "  " << t.rows << "\n";
  out << QStringLiteral("已迁移 %1 张表，共 %2 行；行数、合计和内容逐表检查无误。\n")
             .arg(report.tables.size())
             .arg(report.rows());
}

}  // namespace

int runCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
  QCommandLineParser parser;
  // Makes -host mean --host; by default the parser would read it as the one-letter options h, o, s
  // and t.
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption host("host", "server", "H"), port("port", "port", "P", "5432"),
      database("database", "database", "D"), user("user", "user", "U"), passfile("passfile", "password file", "F"),
      operatorName("operator", "operator", "NAME"), date("date", "date", "yyyy-MM-dd");
  parser.addOptions({host, port, database, user, passfile, operatorName, date});
  auto usage = [&](const QString& why) {
    if (!why.isEmpty()) err << why << "\n";
    err << QString::fromUtf8(kUsage);
    err.flush();
    return 2;
  };
  if (!parser.parse(arguments)) return usage(parser.errorText());
  const QStringList positional = parser.positionalArguments();
  // The parser skips the program name, so exactly the command and FILE must remain.
  if (positional.size() != 2) return usage({});
  const QString mode = positional[0], file = positional[1];
  const bool toServerMode = mode == QLatin1String("to-server");
  if (!toServerMode && mode != QLatin1String("to-file")) return usage(QStringLiteral("未知的命令 %1").arg(mode));
  if (!parser.isSet(host) || !parser.isSet(database)) return usage(QStringLiteral("请给出 --host 和 --database。"));
  if (toServerMode && (!parser.isSet(operatorName) || !parser.isSet(date)))
    return usage(QStringLiteral("to-server 需要 --operator 和 --date。"));
  bool portOk = false;
  db::ServerSpec server;
  server.host = parser.value(host);
  server.port = parser.value(port).toInt(&portOk);
  // Text that is no number leaves portOk false; without --port the default 5432 is parsed here.
  if (!portOk || server.port <= 0 || server.port > 65535)
    return usage(QStringLiteral("端口 %1 不对。").arg(parser.value(port)));
  server.database = parser.value(database);
  server.user = parser.value(user);
  server.passFile = parser.value(passfile);

  // Handlers are tried from top to bottom, so the general std::exception has to stay last or it
  // could take the failures that have their own wording.
  try {
    const Report report = toServerMode ? toServer(file, server, parser.value(operatorName), parser.value(date))
                                       : toFile(server, file);
    printReport(report, out);
    out.flush();
    return 0;
  } catch (const Failure& e) {
    err << e.text() << "\n";
  } catch (const db::DbError& e) {
    err << QStringLiteral("数据库出错，迁移没有完成：") << e.text() << "\n";
  } catch (const std::exception& e) {
    err << QStringLiteral("迁移没有完成：") << QString::fromUtf8(e.what()) << "\n";
  }
  // Reached only after one of the handlers, since success has already returned 0.
  err.flush();
  return 1;
}

}  // namespace migrate
