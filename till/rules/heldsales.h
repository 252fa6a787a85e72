#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

#include "core/db/database.h"

// Held sales: the open sale parked in the till tables with the note 'gd'
// and taken back by any cashier. Holding, recalling, deleting and purging
// are each one transaction.
namespace till {

class TillSession;

inline const QString kHoldDone = QStringLiteral("挂单成功！");
inline const QString kRecallWhileSelling = QStringLiteral("系统处于销售状态，不能解挂！");
inline const QString kDeleteHeldQuestion = QStringLiteral("您确定要删除单据信息吗！");

// posGD: the session's working rows become a held sale (told), then a new
// sale starts. False when the sale has no lines.
bool holdSale(TillSession& session, const QDateTime& now);

// The held headers of a period whose member name or card number holds the
// key (every one when empty), by id: gl_djh, pos_xsrq, hy_bh, hy_name,
// pos_yfje, a_name, hy_sn.
db::ResultSet heldSales(db::Database& db, const QDate& from, const QDate& to, const QString& key);
// A held sale's lines by id: g_sn, g_name (with the gift mark), pos_dj,
// pos_dzl, zhdj, pos_sl, pos_zje.
db::ResultSet heldLines(db::Database& db, const QString& number);

// Recall: the session starts a sale with the number, the held lines become
// the recalling cashier's working lines, the held rows go, and the member
// (with the balance now) is shown. UserError when the held sale is gone.
void recallHeldSale(TillSession& session, const QString& number);
void deleteHeldSale(db::Database& db, const QString& number);

// At start-up, unless cs_poshooktoday is "0" or "False": the held sales of
// days before `today` go with their lines and cells.
void purgeStaleHeldSales(db::Database& db, const QDate& today = QDate::currentDate());

}  // namespace till
