#include "core/datamodule/datamodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "core/datamodule/datasets.h"
#include "core/db/connectionfile.h"
#include "core/accountsets/accountsets.h"
#include "core/db/wholefile.h"
#include "core/schema/schema.h"
#include "core/schema/table.h"
#include "platform/base/errorlog.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"

namespace {

const QString kDbMessage = QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！");
const QString kReadOnlyFile = QStringLiteral("数据库文件为只读，无法写入：");

// A first start on a new server database makes the whole schema; a second
// workstation starting at that moment waits for it rather than failing.
constexpr int kSchemaWaitMs = 120000;

// Every known dataset with its default statement (empty where the forms
// always set their own).
QHash<QString, QString> knownDatasets() {
  QHash<QString, QString> d;
  for (const auto& group : datasets::namedGroups())
    for (const QString& name : group.names) d.insert(name, QString());
  for (const QString& name : datasets::workDatasets()) d.insert(name, QString());
  const QHash<QString, QString> statements = {
      {"QueryXtzt", "select * from qmx_xtzt order by id "},
      // Rows without a key come first, as SQLite sorts nulls.
      {"ADOQueryGoodsClass", "select * from qmx_goodsclass order by gc_key nulls first"},
      {"ADOQueryGoodsClass2", "select * from qmx_goodsclass where gc_pid<>0 order by gc_key nulls first"},
      {"QueryGoodsFilter", "select g_name from qmx_goods"},
      {"Q_Goods",
       "select a.*,b.gc_name from qmx_goods a,qmx_goodsclass b where a.gc_sn=b.gc_sn and a.g_jy=0 "
       "order by a.id"},
      {"Q_Ghsxx", "select * from qmx_ghsxx where ghs_forbid=0  order by id"},
      {"Q_Khxx", "select * from qmx_khxx where kh_forbid=0 order by id"},
      {"Q_User", "select * from qmx_user where u_name<>'' order by id"},
      {"Q_Admin", "select a.*,b.r_name from qmx_admin a,qmx_role b where a.r_sn=b.r_sn order by a.id"},
      {"Q_Hyxx",
       "select *,case when hy_status=0 then '注销' else '正常' end as status,"
       "case when hy_qx=0 then '无期限' else '有期限' end as qx,"
       "case when hy_sj=0 then '否' else '是' end as jfsj from qmx_hyxx order by id desc"},
      {"Q_Sjtx4",
       "select *,case when tx_zt='1' then '已提醒' else '未提醒' end as zt,"
       "case when tx_flag='1' then '库存提醒' else '过期提醒' end as flag "
       "from qmx_tx order by id desc"},
  };
  d.insert(statements);
  return d;
}

QHash<QString, QString>& defaults() {
  static QHash<QString, QString> d = knownDatasets();
  return d;
}

// Datasets on the account-set catalogue; every other one is on the main file.
bool onCatalogue(const QString& name) { return name == "QueryTmpZT" || name == "QueryXtzt"; }

TF_DataModule*& theInstance() {
  static TF_DataModule* p = nullptr;
  return p;
}

}  // namespace

TF_DataModule::TF_DataModule() = default;

TF_DataModule& TF_DataModule::instance() {
  if (!theInstance()) theInstance() = new TF_DataModule();
  return *theInstance();
}

bool TF_DataModule::exists() { return theInstance() != nullptr; }

TF_DataModule& TF_DataModule::create() {
  TF_DataModule& m = instance();
  installErrorHandler();
  try {
    m.DataModuleCreate();
  } catch (const UserError& e) {
    // A fault the operator can mend (a read-only file): say which, and end.
    msg::notify(e.text());
    m.terminateRequested_ = true;
    m.startRefused_ = true;
  } catch (...) {
    // Also logged with its details; a text naming qmx.mdb ends the program.
    m.handleError(std::current_exception());
  }
  return m;
}

const QStringList& TF_DataModule::tablesReadBeforeUpgrade() {
  // Start-up and login read these before the upgrade could make them; the
  // tables that the upgrade's gates create are not required.
  static const QStringList tables = {"qmx_xtcs", "qmx_admin", "qmx_skin", "qmx_log"};
  return tables;
}

void TF_DataModule::DataModuleCreate() {
  paths::ensureProgramFolders();
  server_ = db::readConnectionFile(paths::dataFile("connection.ini"));
  const QString main = paths::dataFile("qmx.mdb");
  const QString catalogue = paths::dataFile("codeinfo.dll");
  if (!server_) {
    db::removeAbandonedBuilds(main);
    if (!QFile::exists(main)) {
      try {
        db::createWholeFile(main, [](db::Database& fresh) { schema::createAllTables(fresh); });
      } catch (const db::DbError& e) {
        // Nothing to remove: the new file is moved into place only when whole.
        throw e.withContext(QStringLiteral("cannot create data/qmx.mdb"));
      }
    }
  }
  db::removeAbandonedBuilds(catalogue);
  if (!server_ && !QFile::exists(catalogue)) {
    try {
      db::createWholeFile(catalogue, [](db::Database& fresh) { schema::createCodeInfo(fresh); });
    } catch (const db::DbError&) {
      // The catalogue only serves the account-set screens; they report it.
    }
  }
  if (server_) {
    connectServer();
    return;
  }
  // Checked before the read-write open, which would turn an empty file into
  // a database: a file refused here stays exactly as it was.
  QStringList missing;
  try {
    missing = db::missingTables(main, tablesReadBeforeUpgrade());
  } catch (const db::DbError& e) {
    throw db::DbError("data/qmx.mdb is not a usable database: " + e.text());
  }
  if (!missing.isEmpty()) throw db::DbError("data/qmx.mdb lacks the tables " + missing.join(", "));
  connectDB("qmx.mdb");
}

bool TF_DataModule::createSchemaWhenEmpty(db::Database& server) {
  if (!server.tables().isEmpty()) return false;
  const int wait = server.busyTimeout();
  server.setBusyTimeout(kSchemaWaitMs);
  bool made = false;
  try {
    db::ScopedTransaction t(server);
    // Under the writers' lock: another workstation may have made it meanwhile.
    if (server.tables().isEmpty()) {
      schema::createAllTables(server);
      made = true;
    }
    t.commit();
  } catch (...) {
    server.setBusyTimeout(wait);
    throw;
  }
  server.setBusyTimeout(wait);
  return made;
}

void TF_DataModule::connectServer() {
  // Without its database the program cannot go on: every failure here ends
  // it, the unreachable server through the handler, the others here.
  const auto refuse = [this](const QString& text, const db::DbError& e) {
    ADOConn.close();
    currentFile_.clear();
    errorlog::append(text, dbErrorDetails(e));
    throw UserError(text);
  };
  try {
    connectDB("qmx.mdb");
  } catch (const db::DbError& e) {
    if (e.kind() == db::DbError::Kind::Unusable) throw;
    refuse(serverForeignText(*server_), e);  // e.g. not UTF8 with collation C
  }
  try {
    createSchemaWhenEmpty(ADOConn);
  } catch (const db::DbError& e) {
    if (e.kind() == db::DbError::Kind::Unusable) throw;
    refuse(serverNoSchemaText(*server_), e);
  }
  // A database of something else: refused before anything writes to it.
  QStringList missing;
  for (const QString& table : tablesReadBeforeUpgrade())
    if (!ADOConn.tableExists(table)) missing << table;
  if (!missing.isEmpty()) {
    const QString details = ADOConn.server().label() + " lacks the tables " + missing.join(", ");
    ADOConn.close();
    currentFile_.clear();
    errorlog::append(serverForeignText(*server_), details);
    throw UserError(serverForeignText(*server_));
  }
}

void TF_DataModule::closeConnections() {
  closeExcel();
  closeDatasetsOn(&ADOConn);
  closeDatasetsOn(&ADOConnZT);
  ADOConn.close();
  ADOConnZT.close();
  currentFile_.clear();
}

void TF_DataModule::closeDatasetsOn(db::Database* connection) {
  for (auto& ds : datasets_)
    if (ds->connection() == connection) ds->close();
}

void TF_DataModule::connectDB(const QString& fileName) {
  closeDatasetsOn(&ADOConn);
  ADOConn.close();
  currentFile_.clear();
  // The business database lives on the server; account-set files stay
  // files beside it for now.
  if (server_ && fileName == QLatin1String("qmx.mdb")) {
    ADOConn.openServer(*server_);
    currentFile_ = fileName;
    return;
  }
  try {
    ADOConn.open(paths::dataFile(fileName));
  } catch (const db::ReadOnlyFile& e) {
    throw UserError(kReadOnlyFile + QDir::toNativeSeparators(e.path()));
  } catch (const db::DbError& e) {
    throw e.withContext("cannot open data/" + fileName);
  }
  currentFile_ = fileName;
}

void TF_DataModule::connectCodeInfo() {
  closeDatasetsOn(&ADOConnZT);
  ADOConnZT.close();
  if (server_) {
    // On a server the catalogue is a database beside the main one, made
    // with the built-in set the first time it is needed.
    db::ServerSpec catalogue = *server_;
    catalogue.database = accountsets::codeInfoDatabaseName(server_->database);
    if (!accountsets::databaseExists(*server_, catalogue.database)) accountsets::createCodeInfoDatabase(*server_);
    ADOConnZT.openServer(catalogue);
    return;
  }
  try {
    ADOConnZT.open(paths::dataFile("codeinfo.dll"));
  } catch (const db::ReadOnlyFile& e) {
    throw UserError(kReadOnlyFile + QDir::toNativeSeparators(e.path()));
  } catch (const db::DbError& e) {
    throw e.withContext(QStringLiteral("cannot open data/codeinfo.dll"));
  }
}

void TF_DataModule::closeCodeInfo() {
  closeDatasetsOn(&ADOConnZT);
  ADOConnZT.close();
}

void TF_DataModule::openExcel(const QString& path) {
  closeExcel();
  excelPath_ = path;
  excelReader_ = path.toLower().endsWith(".xls") ? ExcelReader::LegacyXls : ExcelReader::OpenXml;
}

void TF_DataModule::closeExcel() {
  if (!excelConnected_) return;
  dataset("Q_Excel").close();
  excelConnected_ = false;
}

void TF_DataModule::registerDefault(const QString& name, const QString& sql) { defaults().insert(name, sql); }

bool TF_DataModule::isRegistered(const QString& name) { return defaults().contains(name); }

QHash<QString, QString> TF_DataModule::defaultStatements() { return defaults(); }

db::Dataset& TF_DataModule::dataset(const QString& name) {
  auto it = datasets_.find(name);
  if (it == datasets_.end()) {
    // A mistyped name would otherwise give a grid an empty dataset of its own.
    const auto known = defaults().constFind(name);
    if (known == defaults().constEnd()) throw std::logic_error("unknown dataset " + name.toStdString());
    auto ds = std::make_shared<db::Dataset>(name, onCatalogue(name) ? &ADOConnZT : &ADOConn, *known);
    it = datasets_.insert(name, ds);
  }
  return **it;
}

void TF_DataModule::setSQL(db::Dataset& ds, const QString& sql, const db::Params& params) {
  ds.setSQL(sql, params);
}

void TF_DataModule::openQuery(db::Dataset& ds, const QString& sql, const db::Params& params) {
  ds.setSQL(sql, params);
  ds.open();
}

db::Dataset& TF_DataModule::openSelect(const QString& sql, const db::Params& params) {
  db::Dataset& ds = QuerySelect();
  openQuery(ds, sql, params);
  return ds;
}

QString TF_DataModule::getValue(const QString& sql, const db::Params& params) {
  return db::valueText(ADOConn.scalar(sql, params));
}

QString TF_DataModule::getValueZT(const QString& sql, const db::Params& params) {
  return db::valueText(ADOConnZT.scalar(sql, params));
}

int TF_DataModule::execSQL(const QString& sql, const db::Params& params) { return ADOConn.exec(sql, params); }

void TF_DataModule::dropTableIfExists(const QString& table) { schema::dropTableIfExists(ADOConn, table); }

void TF_DataModule::ApplicationEvents1Exception(const QString& errorText) {
  const QString text = errorText.toLower();
  if (text.contains("qmx.mdb")) {
    msg::notify(kDbMessage);
    terminateRequested_ = true;
    QCoreApplication::exit(0);
    return;
  }
  msg::notify(text);
}

void TF_DataModule::installErrorHandler() {
  errors::setHandler([](const QString& text) { dm().ApplicationEvents1Exception(text); });
  errors::setExceptionHandler([](std::exception_ptr error) { dm().handleError(error); });
}

QString TF_DataModule::dbErrorText(db::DbError::Kind kind) {
  using K = db::DbError::Kind;
  switch (kind) {
    case K::Busy: return QStringLiteral("数据库正忙，请稍后再试！");
    case K::ReadOnly: return QStringLiteral("数据库文件为只读，无法保存！");
    case K::Corrupt: return QStringLiteral("数据库文件已损坏，无法读写！");
    case K::Constraint: return QStringLiteral("数据重复或不完整，无法保存！");
    case K::Full: return QStringLiteral("磁盘空间不足，无法保存！");
    case K::Unusable: return QStringLiteral("数据库无法使用！");
    case K::Other: break;
  }
  return QStringLiteral("数据库操作失败！");
}

QString TF_DataModule::dbErrorDetails(const db::DbError& e) {
  QStringList lines;
  if (!e.context().isEmpty()) lines << QStringLiteral("操作：") + e.context();
  QString engine;
  if (e.engine() == db::Engine::Postgres) {
    engine = QStringLiteral("PostgreSQL：") + e.engineText();
    if (!e.sqlState().isEmpty()) engine += QStringLiteral(" (%1)").arg(e.sqlState());
  } else {
    engine = QStringLiteral("SQLite：") + e.engineText();
    if (e.code() != 0) engine += QStringLiteral(" (%1)").arg(e.code());
  }
  lines << engine;
  if (!e.statement().isEmpty()) lines << QStringLiteral("语句：") + e.statement();
  return lines.join(QLatin1Char('\n'));
}

QString TF_DataModule::serverUnusableText(const db::ServerSpec& server) {
  return QStringLiteral("无法连接数据库服务器 %1，系统将退出！").arg(server.label());
}

QString TF_DataModule::serverForeignText(const db::ServerSpec& server) {
  return QStringLiteral("数据库服务器 %1 上的数据库格式不可识别！\r\n\r\n系统将退出！").arg(server.label());
}

QString TF_DataModule::serverNoSchemaText(const db::ServerSpec& server) {
  return QStringLiteral("无法在数据库服务器 %1 上建立数据表，请检查该用户的权限！\r\n\r\n系统将退出！").arg(server.label());
}

void TF_DataModule::endProgram(const QString& text, const QString& details, int exitCode) {
  errorlog::append(text, details);
  msg::notify(text);
  terminateRequested_ = true;
  if (exitCode != 0) startRefused_ = true;
  QCoreApplication::exit(exitCode);
}

void TF_DataModule::handleError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const db::DbError& e) {
    // Refused or lost: nothing more can be done without the database.
    if (e.kind() == db::DbError::Kind::Unusable) {
      // A server that cannot be reached is a failed run, for scripts that
      // start the program too.
      if (e.engine() == db::Engine::Postgres)
        endProgram(serverUnusableText(server_ ? *server_ : ADOConn.server()), dbErrorDetails(e), 1);
      else
        endProgram(kDbMessage, dbErrorDetails(e), 0);
      return;
    }
    // The file named in the text is the one road that ends the program.
    if (e.text().toLower().contains("qmx.mdb")) {
      errorlog::append(kDbMessage, dbErrorDetails(e));
      ApplicationEvents1Exception(e.text());
      return;
    }
    const QString text = dbErrorText(e.kind());
    const QString details = dbErrorDetails(e);
    errorlog::append(text, details);
    msg::notifyDetails(text, details);
  } catch (...) {
    const QString text = errors::textOf(error);
    errorlog::append(text.toLower(), text);
    ApplicationEvents1Exception(text);
  }
}
