#pragma once
#include <QString>

#include "core/db/database.h"

// The contract (qmx_htgl) of a purchase receipt or sale: tied to its
// document when the document is saved, thrown away with its local copy
// when the pending document or the contract itself is deleted.
namespace posting {

// ht_path of a contract whose attachment lives on the FTP server.
inline const QString kRemoteContractPath = QStringLiteral("远程FTP服务器");

// ghs_sn := partnerSn and gl_djh := docNo on the rows of the contract.
void linkContract(db::Database& db, const QString& contractSn, const QString& partnerSn, const QString& docNo);

// Deletes the rows of the contract and then the stored copy (ht_path +
// ht_fujian) of each row kept locally; a copy on the FTP server stays
// there. A file that cannot be deleted is left; the rows are gone anyway.
// Inside a caller's transaction, call it as the last write of that unit:
// the file goes once the rows are deleted.
void deleteContractFiles(db::Database& db, const QString& contractSn);

}  // namespace posting
