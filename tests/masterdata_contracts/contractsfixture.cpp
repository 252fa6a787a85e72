/*
 * Gives each contract test a logged-in admin, extra employees and partners, and a temporary folder
 * for files the user would pick. The base set-up must run first because the inserts need its
 * database.
 */
#include "tests/masterdata_contracts/contractsfixture.h"

#include <QDir>
#include <QFile>

void ContractsTest::SetUp() {
  ScreenTest::SetUp();
  sources_ = std::make_unique<QTemporaryDir>();
  loginAs("admin", "100001", "100001");
  const char* user = "insert into qmx_user (u_sn,u_name,u_jm,u_jy,u_cg,u_xs) values (?,?,?,?,1,1)";
  db().exec(user, {"100002", "张经办", "ZJB", 0});
  db().exec(user, {"100003", "离职员工", "LZYG", 1});
  const char* supplier =
      "insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_forbid) values (?,?,?,?,?,?,?)";
  db().exec(supplier, {"100002", "华南面料厂", "HNMLC", "陈", "020-88886666", "广州市白云区", 0});
  db().exec(supplier, {"100003", "停用纺织", "TYFZ", "", "", "", 1});
  const char* customer =
      "insert into qmx_khxx (kh_sn,kh_name,kh_jm,kh_lxr,kh_tele,kh_address,kh_forbid) values (?,?,?,?,?,?,?)";
  // Number 100002 is also a supplier, so a mix-up of the contract types shows as a wrong partner
  // name.
  db().exec(customer, {"100002", "东方服饰", "DFFS", "李", "0571-1234", "杭州", 0});
  db().exec(customer, {"100003", "禁用客户", "JYKH", "", "", "", 1});
  // The content is read at the moment of opening because tests later delete or replace the file.
  onOpen = [this](const QString& target) { openedContent << readAll(target); };
}

void ContractsTest::TearDown() {
  sources_.reset();
  ScreenTest::TearDown();
}

QString ContractsTest::sourceFile(const QString& name, const QByteArray& content) {
  const QString path = sources_->filePath(name);
  // The name may contain a subfolder, as in "a/合同.pdf", which lets two sources share a file name.
  QDir().mkpath(QFileInfo(path).path());
  writeAll(path, content);
  return path;
}

QByteArray ContractsTest::readAll(const QString& path) {
  QFile f(path);
  // A file that cannot be opened gives the same empty result as an empty one.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void ContractsTest::writeAll(const QString& path, const QByteArray& content) {
  QFile f(path);
  if (f.open(QIODevice::WriteOnly)) f.write(content);
}
