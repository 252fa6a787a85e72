/*
 * Queues a log line on a save, to be written when the callback is handed the document number.
 */
#include "coreui/documents/sided/returnform.h"

#include "core/services/oplog.h"

void addPendingLog(posting::SaveInput& in, const QString& what, int rows) {
  // Text and count are captured by value because the callback outlives this call.
  in.after.push_back([what, rows](db::Database& db, const QString& docNo) {
    writeLog(db, QStringLiteral("增加未审核") + what + docNo + QStringLiteral("，共") + QString::number(rows) +
                     QStringLiteral("种商品"));
  });
}
