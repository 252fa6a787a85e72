#include "core/datamodule/datamodule.h"

#include <QCoreApplication>
#include <QFile>

#include "core/schema/schema.h"
#include "core/schema/table.h"
#include "platform/base/errorlog.h"
#include "platform/base/errors.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"

namespace {

const QString kDbMessage = QStringLiteral("数据库格式不可识别！\r\n\r\n系统将退出！");

QHash<QString, QString>& defaults() {
  static QHash<QString, QString> d = {
      {"QueryXtzt", "select * from qmx_xtzt order by id "},
      {"ADOQueryGoodsClass", "select * from qmx_goodsclass order by gc_key"},
      {"ADOQueryGoodsClass2", "select * from qmx_goodsclass where gc_pid<>0 order by gc_key"},
      {"QueryGoodsFilter", "select g_name from qmx_goods"},
      {"Q_Goods",
       "select a.*,b.gc_name from qmx_goods a,qmx_goodsclass b where a.gc_sn=b.gc_sn and a.g_jy=0 "
       "order by a.id"},
      {"Q_Ghsxx", "select * from qmx_ghsxx where ghs_forbid=0  order by id"},
      {"Q_Khxx", "select * from qmx_khxx where kh_forbid=0 order by id"},
      {"Q_User", "select * from qmx_user where u_name<>'' order by id"},
      {"Q_Admin", "select a.*,b.r_name from qmx_admin a,qmx_role b where a.r_sn=b.r_sn order by a.id"},
      {"Q_Hyxx",
       "select *,iif(hy_status=0,'注销','正常') as status,iif(hy_qx=0,'无期限','有期限') as qx,"
       "iif(hy_sj=0,'否','是') as jfsj from qmx_hyxx order by id desc"},
      {"Q_Sjtx4",
       "select *,iif(tx_zt='1','已提醒','未提醒') as zt,iif(tx_flag='1','库存提醒','过期提醒') as flag "
       "from qmx_tx order by id desc"},
  };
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
  } catch (const std::exception& e) {
    m.ApplicationEvents1Exception(QString::fromUtf8(e.what()));
  }
  return m;
}

void TF_DataModule::DataModuleCreate() {
  paths::ensureProgramFolders();
  const QString main = paths::dataFile("qmx.mdb");
  if (!QFile::exists(main)) {
    try {
      db::Database fresh;
      fresh.open(main, true);
      db::ScopedTransaction t(fresh);
      schema::createAllTables(fresh);
      t.commit();
    } catch (const db::DbError& e) {
      QFile::remove(main);
      throw e.withContext(QStringLiteral("cannot create data/qmx.mdb"));
    }
  }
  const QString catalogue = paths::dataFile("codeinfo.dll");
  if (!QFile::exists(catalogue)) {
    try {
      db::Database fresh;
      fresh.open(catalogue, true);
      db::ScopedTransaction t(fresh);
      schema::createCodeInfo(fresh);
      t.commit();
    } catch (const db::DbError&) {
      // The catalogue only serves the account-set screens; they report it.
      QFile::remove(catalogue);
    }
  }
  connectDB("qmx.mdb");
  if (!ADOConn.tableExists("qmx_xtcs")) {
    ADOConn.close();
    throw db::DbError("data/qmx.mdb holds no settings table");
  }
}

void TF_DataModule::closeDatasetsOn(db::Database* connection) {
  for (auto& ds : datasets_)
    if (ds->connection() == connection) ds->close();
}

void TF_DataModule::connectDB(const QString& fileName) {
  closeDatasetsOn(&ADOConn);
  ADOConn.close();
  currentFile_.clear();
  try {
    ADOConn.open(paths::dataFile(fileName));
  } catch (const db::DbError& e) {
    throw e.withContext("cannot open data/" + fileName);
  }
  currentFile_ = fileName;
}

void TF_DataModule::connectCodeInfo() {
  closeDatasetsOn(&ADOConnZT);
  ADOConnZT.close();
  try {
    ADOConnZT.open(paths::dataFile("codeinfo.dll"));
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

db::Dataset& TF_DataModule::dataset(const QString& name) {
  auto it = datasets_.find(name);
  if (it == datasets_.end()) {
    auto ds = std::make_shared<db::Dataset>(name, onCatalogue(name) ? &ADOConnZT : &ADOConn,
                                            defaults().value(name));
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
    case K::Other: break;
  }
  return QStringLiteral("数据库操作失败！");
}

QString TF_DataModule::dbErrorDetails(const db::DbError& e) {
  QStringList lines;
  if (!e.context().isEmpty()) lines << QStringLiteral("操作：") + e.context();
  QString sqlite = QStringLiteral("SQLite：") + e.sqliteText();
  if (e.code() != 0) sqlite += QStringLiteral(" (%1)").arg(e.code());
  lines << sqlite;
  if (!e.statement().isEmpty()) lines << QStringLiteral("语句：") + e.statement();
  return lines.join(QLatin1Char('\n'));
}

void TF_DataModule::handleError(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const db::DbError& e) {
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
