#include "posting/store/contractlinks.h"

#include <QFile>
#include <QStringList>

namespace posting {

void linkContract(db::Database& db, const QString& contractSn, const QString& partnerSn, const QString& docNo) {
  db.exec("update qmx_htgl set ghs_sn=?, gl_djh=? where ht_sn=?", {partnerSn, docNo, contractSn});
}

void deleteContractFiles(db::Database& db, const QString& contractSn) {
  QStringList files;
  {
    db::ScopedTransaction t(db);
    const db::ResultSet rows = db.query("select ht_path, ht_fujian from qmx_htgl where ht_sn=? order by id", {contractSn});
    for (int i = 0; i < rows.size(); ++i) {
      const QString folder = rows.text(i, "ht_path");
      const QString name = rows.text(i, "ht_fujian");
      // Only a plain stored name in a recorded folder: never the folder
      // itself, nor a name that climbs out of it.
      if (folder.isEmpty() || folder == kRemoteContractPath || name.isEmpty() || name.contains(u'/') ||
          name.contains(u'\\') || name == "." || name == "..")
        continue;
      files << folder + name;
    }
    db.exec("delete from qmx_htgl where ht_sn=?", {contractSn});
    t.commit();
  }
  for (const QString& f : files) QFile::remove(f);
}

}  // namespace posting
