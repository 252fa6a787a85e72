#pragma once
#include <QHash>
#include <QObject>
#include <exception>
#include <memory>
#include <optional>

#include "core/db/dataset.h"

// The central data module: the one connection to the business database
// (data/qmx.mdb), the account-set catalogue (data/codeinfo.dll), the
// workbook being imported, the shared work datasets and the catalogue of
// named datasets. Created once at start-up, kept until exit.
class TF_DataModule : public QObject {
  Q_OBJECT
 public:
  static TF_DataModule& instance();
  static bool exists();

  // Start-up: creates the data module; on first start (no data/qmx.mdb)
  // makes the database and the catalogue with the whole schema, each moved
  // into place only once whole, then connects to "qmx.mdb". A database
  // that lacks a table read before the upgrade is refused untouched.
  // With data/connection.ini naming a PostgreSQL server the business
  // database is that server's; an empty one gets the whole schema in one
  // transaction. Failures go to the application-wide handler; a read-only
  // file or an unusable connection.ini is told as such and ends the
  // program (startRefused()).
  static TF_DataModule& create();
  void DataModuleCreate();
  static const QStringList& tablesReadBeforeUpgrade();
  // A server database without tables gets the whole schema in one
  // transaction; one that another workstation filled meanwhile is left as
  // it is. True when this call made the schema.
  static bool createSchemaWhenEmpty(db::Database& server);

  // Exit: closes every dataset and connection, so that the file itself
  // holds the last changes when the program ends.
  void closeConnections();

  // Connections.
  db::Database ADOConn;    // business database
  db::Database ADOConnZT;  // account-set catalogue
  db::Database& db() { return ADOConn; }

  void connectDB(const QString& fileName);
  void connectCodeInfo();
  void closeCodeInfo();
  QString currentDbFile() const { return currentFile_; }
  // The server of data/connection.ini, read at start-up; none for SQLite.
  const std::optional<db::ServerSpec>& server() const { return server_; }
  void setServer(const std::optional<db::ServerSpec>& server) { server_ = server; }

  // Workbooks: openExcel only remembers the path and picks the reader by
  // the lower-cased extension; the import connects it through the sheet layer.
  enum class ExcelReader { None, LegacyXls, OpenXml };
  void openExcel(const QString& path);
  void closeExcel();
  ExcelReader excelReader() const { return excelReader_; }
  const QString& excelPath() const { return excelPath_; }
  bool excelConnected() const { return excelConnected_; }
  void setExcelConnected(bool on) { excelConnected_ = on; }

  // Datasets. Named ones (Q_...) are made on first use with their default
  // statement; an unregistered name throws std::logic_error. Callers may
  // register further names or default statements before first use.
  db::Dataset& dataset(const QString& name);
  static void registerDefault(const QString& name, const QString& sql);
  static bool isRegistered(const QString& name);
  // Every registered dataset with its default statement (empty for none).
  static QHash<QString, QString> defaultStatements();
  db::Dataset& QueryTmp() { return dataset("QueryTmp"); }
  db::Dataset& QueryTmp2() { return dataset("QueryTmp2"); }
  db::Dataset& QuerySelect() { return dataset("QuerySelect"); }

  // SQL routines; values are always bound parameters.
  void setSQL(db::Dataset& ds, const QString& sql, const db::Params& params = {});
  void openQuery(db::Dataset& ds, const QString& sql, const db::Params& params = {});
  db::Dataset& openSelect(const QString& sql, const db::Params& params = {});
  QString getValue(const QString& sql, const db::Params& params = {});
  QString getValueZT(const QString& sql, const db::Params& params = {});
  int execSQL(const QString& sql, const db::Params& params = {});
  // Table names come from the program's own constants only.
  void dropTableIfExists(const QString& table);

  // The application-wide error handler.
  void ApplicationEvents1Exception(const QString& errorText);
  // Makes the handler the process's one (errors::handle), for error texts
  // and for exceptions caught whole.
  static void installErrorHandler();
  // An exception caught whole: a database error shows a short message by
  // its kind, with SQLite's text and the statement in the details and in the
  // diagnostic log; one that names the database file and any other error take
  // the handler's own road.
  void handleError(std::exception_ptr error);
  static QString dbErrorText(db::DbError::Kind kind);
  // What ends the program when the server cannot be reached or was lost.
  static QString serverUnusableText(const db::ServerSpec& server);
  static QString serverForeignText(const db::ServerSpec& server);
  static QString serverNoSchemaText(const db::ServerSpec& server);
  static QString dbErrorDetails(const db::DbError& e);
  // Set once the handler decided the program must end.
  bool terminateRequested() const { return terminateRequested_; }
  // The program could not start or had to end for a fault it has told
  // (exit non-zero).
  bool startRefused() const { return startRefused_; }
  // Tests start the program many times in one process.
  void resetTerminateRequest() { terminateRequested_ = startRefused_ = false; }

 private:
  TF_DataModule();
  void closeDatasetsOn(db::Database* connection);

  void connectServer();
  void endProgram(const QString& text, const QString& details, int exitCode);

  QHash<QString, std::shared_ptr<db::Dataset>> datasets_;
  QString currentFile_;
  std::optional<db::ServerSpec> server_;
  QString excelPath_;
  ExcelReader excelReader_ = ExcelReader::None;
  bool excelConnected_ = false;
  bool terminateRequested_ = false;
  bool startRefused_ = false;
};

// Shorthand for the one data module.
inline TF_DataModule& dm() { return TF_DataModule::instance(); }
