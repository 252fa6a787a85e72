/*
 * Saves, fetches and deletes contracts with their attachments, and keeps the FTP settings. An
 * attachment is first copied into a local contract folder under a time-based name, then recorded
 * in qmx_htgl, and uploaded only after the commit. The recorded path tells later calls whether the
 * file belongs to the server or to a local folder. Viewing and replacing both find the local copy
 * through localCopy(), so the recorded path and stored name must stay in step.
 */
#include "masterdata/contracts/rules/contractstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/services/codes.h"
#include "core/services/pinyin.h"
#include "core/services/secret.h"
#include "core/services/text.h"
#include "platform/base/errorlog.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "posting/store/contractlinks.h"

namespace contracts {

QString ftpFailureText(bool tlsRefused) {
  return tlsRefused ? kFtpFailed + QStringLiteral("\r\n\r\n") + net::kNoTlsText : kFtpFailed;
}

// Without a row the default settings come back; their empty address makes configured() false, and
// contracts then work with local files only.
FtpSettings readFtpSettings(db::Database& db) {
  const db::ResultSet r = db.query(
      "select ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder, ftp_needtls from qmx_ftpcs order by id limit 1");
  if (r.empty()) return {};
  // The values fill FtpSettings by position, so their order must follow the order of its fields.
  return {r.text(0, "ftp_ip"),   r.text(0, "ftp_user"),   secret::reveal(r.text(0, "ftp_pwd")),
          r.text(0, "ftp_port"), r.text(0, "ftp_folder"), r.number(0, "ftp_needtls") != 0};
}

void saveFtpSettings(db::Database& db, const FtpSettings& s) {
  db::ScopedTransaction t(db);
  // protectOver() takes the stored form beside the new password, so it is read before the row is
  // overwritten.
  const db::ResultSet stored = db.query("select ftp_pwd from qmx_ftpcs order by id limit 1");
  const db::Params values{s.ip.trimmed(), s.user.trimmed(),
                          secret::protectOver(s.password.trimmed(), stored.empty() ? QString() : stored.text(0, "ftp_pwd")),
                          s.port.trimmed(), s.folder.trimmed(), s.needTls ? 1 : 0};
  // The smallest id is the row readFtpSettings() reads. On an empty table min() gives NULL, which
  // selects the insert.
  const QVariant id = db.scalar("select min(id) from qmx_ftpcs");
  if (id.isNull()) {
    db.exec(
        "insert into qmx_ftpcs (ftp_ip, ftp_user, ftp_pwd, ftp_port, ftp_folder, ftp_needtls) values (?,?,?,?,?,?)",
        values);
  } else {
    db::Params p = values;
    // The id binds to the seventh placeholder, after the six values shared with the insert.
    p << id.toLongLong();
    db.exec("update qmx_ftpcs set ftp_ip=?, ftp_user=?, ftp_pwd=?, ftp_port=?, ftp_folder=?, ftp_needtls=? where id=?",
            p);
    // The table holds one row; older copies would only confuse the reading.
    db.exec("delete from qmx_ftpcs where id<>?", {id.toLongLong()});
  }
  t.commit();
}

net::FtpServer ftpServer(const FtpSettings& s) {
  net::FtpServer server;
  server.host = s.ip.trimmed();
  server.port = s.port.trimmed();
  server.user = s.user;
  server.password = s.password;
  server.folder = s.folder.trimmed();
  server.requireTls = s.needTls;
  const QString ca = paths::dataFile(QStringLiteral("ftp-ca.pem"));
  // caFile is set only when the file is there; otherwise the field keeps its default.
  if (QFileInfo::exists(ca)) server.caFile = ca;
  return server;
}

QString contractType(const QString& typeIndex) { return typeIndex == "1" ? QStringLiteral("kh") : QStringLiteral("ghs"); }

// Callers append a file name directly, so the closing separator is part of the result. A folder
// that cannot be created is not reported here; it shows when the copy into it fails.
QString localFolder(const QString& htType) {
  const QString folder = paths::inProgram(htType == "kh" ? QStringLiteral("khht") : QStringLiteral("ghsht"));
  QDir().mkpath(folder);
  return folder + "/";
}

// Only the part after the last dot is kept: "scan.tar.gz" ends in ".gz", and a name without a dot
// gets no extension.
QString storedFileName(const QDateTime& at, const QString& sourceFile) {
  const QString suffix = QFileInfo(sourceFile).suffix();
  return at.toString("yyyyMMddhhmmsszzz") + (suffix.isEmpty() ? QString() : "." + suffix);
}

namespace {

// A stored name no other contract or file holds: two saves within one
// millisecond must not share a copy.
QString freeStoredName(db::Database& db, const QString& folder, QDateTime at, const QString& sourceFile) {
  // Disk and table are both asked, since another workstation's file may be recorded without lying
  // in this folder. Each clash moves the time on by a millisecond, and after 999 it carries into
  // the next second. The time is a copy, so the caller's value stays as it was.
  for (;;) {
    const QString name = storedFileName(at, sourceFile);
    if (!QFile::exists(folder + name) &&
        db.scalar("select count(*) from qmx_htgl where ht_fujian=?", {name}).toLongLong() == 0)
      return name;
    at = at.addMSecs(1);
  }
}

// Where a contract's stored copy lies on this workstation; empty when it
// has none or its name is not a plain file name.
QString localCopy(const QString& htType, const QString& recordedPath, const QString& stored) {
  // The result may be deleted or overwritten by a download, so a name that could lead out of the
  // folder yields no path at all.
  if (stored.isEmpty() || stored.contains(u'/') || stored.contains(u'\\') || stored == "." || stored == "..")
    return {};
  // The server's path is no local folder, so such a contract has its copy in the contract folder.
  // Any other recorded path is used as it stands and must end with a separator.
  const bool inContractFolder = recordedPath == posting::kRemoteContractPath || recordedPath.isEmpty();
  return (inContractFolder ? localFolder(htType) : recordedPath) + stored;
}

}  // namespace

// The checks come before any file or row is touched, so a refused input leaves nothing behind.
SaveOutcome saveContract(db::Database& db, const ContractInput& in, const QString& operatorName, const QDateTime& now) {
  if (in.partnerSn.isEmpty()) throw UserError(QStringLiteral("必须选择合同单位！"));
  const QString trimmedName = in.name.trimmed();
  if (trimmedName.isEmpty()) throw UserError(QStringLiteral("合同名称必须填写！"));
  if (in.employeeSn.isEmpty()) throw UserError(QStringLiteral("请选择经办人！"));

  const FtpSettings ftp = readFtpSettings(db);
  const bool withFile = !in.sourceFile.isEmpty();
  QString folder, stored, shownName;
  if (withFile) {
    folder = localFolder(in.htType);
    shownName = QFileInfo(in.sourceFile).fileName();
  }
  // With a server configured the server path is recorded, even without a file; otherwise a file
  // records the local folder, and no file records an empty path. An update without a file does not
  // write this value.
  const QString path = ftp.configured() ? posting::kRemoteContractPath : (withFile ? folder : QString());

  // Sanitised first and cut afterwards, so the limit holds for the text that is stored.
  const QString name = sanitizeText(trimmedName).left(50);
  // From the normalised name, as the list's search text is normalised too.
  const QString jm = pinyinCode(name).left(32);
  const QString note = sanitizeTextKeepStar(in.note.trimmed());
  SaveOutcome out;
  QString replacedCopy;  // the local copy a new file takes the place of
  // Copy and row succeed or fail together: the names are declared outside the block so that the
  // handler can remove the copy.
  try {
    db::ScopedTransaction t(db);
    if (withFile) {
      // Taken under the write lock: two workstations saving in the same
      // millisecond would otherwise share one name, and so one file on the
      // server.
      stored = freeStoredName(db, folder, now, in.sourceFile);
      // QFile::copy does not overwrite; it fails when the target exists.
      if (!QFile::copy(in.sourceFile, folder + stored))
        throw UserError(QStringLiteral("合同附件复制失败：") + shownName);
    }
    if (in.sn.isEmpty()) {
      out.sn = nextSerial(db, "qmx_htgl", "ht_sn");
      db.exec(
          "insert into qmx_htgl (ht_sn, ht_rq, ht_name, ht_fjname, ht_fujian, ht_path, u_sn, ht_jm, ghs_sn, a_name, "
          "ht_note, ht_type) values (?,?,?,?,?,?,?,?,?,?,?,?)",
          {out.sn, in.date, name, shownName, stored, path, in.employeeSn, jm, in.partnerSn, operatorName, note,
           in.htType});
    } else {
      out.sn = in.sn;
      // The attachment columns are left out here, so a modification without a new file keeps the
      // old attachment.
      db.exec("update qmx_htgl set ht_rq=?, ht_name=?, u_sn=?, ht_jm=?, ghs_sn=?, a_name=?, ht_note=? where ht_sn=?",
              {in.date, name, in.employeeSn, jm, in.partnerSn, operatorName, note, in.sn});
      if (withFile) {
        // Read before the next update, which overwrites the old stored name.
        const db::ResultSet old =
            db.query("select ht_path, ht_fujian from qmx_htgl where ht_sn=? order by id limit 1", {in.sn});
        if (!old.empty()) replacedCopy = localCopy(in.htType, old.text(0, "ht_path"), old.text(0, "ht_fujian"));
        db.exec("update qmx_htgl set ht_fjname=?, ht_path=?, ht_fujian=? where ht_sn=?",
                {shownName, path, stored, in.sn});
      }
    }
    t.commit();
  } catch (...) {
    // The transaction object is already destroyed when the handler runs; what is left to undo is
    // the copied file.
    if (!stored.isEmpty()) QFile::remove(folder + stored);
    throw;
  }
  // Nothing refers to the old copy any more; a copy on the server stays, as
  // it does when a contract is deleted.
  if (!replacedCopy.isEmpty() && replacedCopy != folder + stored) QFile::remove(replacedCopy);

  // Uploading after the commit keeps a slow transfer out of the transaction. An FtpError becomes a
  // flag in the outcome, because the contract is already saved.
  if (withFile && ftp.configured()) {
    try {
      net::ftpUpload(ftpServer(ftp), folder + stored, stored);
    } catch (const net::FtpError& e) {
      out.uploadFailed = true;
      out.tlsRefused = e.tlsRefused();
      errorlog::append(kFtpFailed, e.text());
    }
  }
  return out;
}

// An unknown contract, or one without a usable stored name, gives an empty outcome with no failure
// flag.
ViewOutcome fetchForViewing(db::Database& db, const QString& contractSn) {
  const db::ResultSet r = db.query(
      "select ht_path, ht_fujian, ht_type from qmx_htgl where ht_sn=? order by id limit 1", {contractSn});
  if (r.empty()) return {};
  const QString stored = r.text(0, "ht_fujian");
  const QString recorded = r.text(0, "ht_path");
  const bool remote = recorded == posting::kRemoteContractPath;
  // For a contract kept on the server this is the place in the local contract folder that the
  // download writes to.
  const QString own = localCopy(r.text(0, "ht_type"), recorded, stored);
  if (own.isEmpty()) return {};

  ViewOutcome out;
  const FtpSettings ftp = readFtpSettings(db);
  if (remote && ftp.configured()) {
    try {
      net::ftpDownload(ftpServer(ftp), stored, own);
    } catch (const net::FtpError& e) {
      out.downloadFailed = true;
      out.tlsRefused = e.tlsRefused();
      errorlog::append(kFtpFailed, e.text());
    }
  }
  // Asked after every route, so a failed download can set its flag and still offer an older local
  // copy.
  if (QFile::exists(own)) out.fileToOpen = own;
  return out;
}

void deleteContract(db::Database& db, const QString& contractSn) {
  db::ScopedTransaction t(db);
  // The prefix picks the header table: "CJ" means qmx_jhd by j_sn, "XS" means qmx_lsxsd by gl_djh.
  // An empty or other number leaves both alone.
  const QString docNo = db.scalar("select gl_djh from qmx_htgl where ht_sn=? order by id limit 1", {contractSn}).toString();
  // Only a header still carrying this contract loses it.
  if (docNo.startsWith("CJ"))
    db.exec("update qmx_jhd set ht_sn='' where j_sn=? and ht_sn=?", {docNo, contractSn});
  else if (docNo.startsWith("XS"))
    db.exec("update qmx_lsxsd set ht_sn='' where gl_djh=? and ht_sn=?", {docNo, contractSn});
  // Comes after the document number has been read, as that is taken from the contract's own row.
  posting::deleteContractFiles(db, contractSn);
  t.commit();
}

}  // namespace contracts
