#pragma once
#include <QString>
#include <vector>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "posting/audit/dispatch.h"

// Gift exchange: lines under a provisional DH number and the operator's
// name, one per gift and colour × size cell; the confirmation writes the
// header, takes the points and posts the exchange, all in one transaction.
namespace members {

inline const QString kNoMemberYet = QStringLiteral("请先选择会员！");
inline const QString kGiftShort = QStringLiteral("该赠品数量不足，不能兑换！");
inline const QString kWalkInPointsOnly = QStringLiteral("普通顾客只能兑换积分为0的商品！");
inline const QString kQuantityNotPositive = QStringLiteral("数量必须大于0！");
inline const QString kOnlyZeroPoints = QStringLiteral("您只能兑换积分为0的商品！");
inline const QString kChooseMember = QStringLiteral("请选择会员！");
inline const QString kPointsShort = QStringLiteral("积分不足，不能兑换！");
inline const QString kCellShort = QStringLiteral("赠品“%1”的库存不足，不能兑换！");
inline const QString kExchanged = QStringLiteral("赠品兑换成功！");

struct GiftCell {
  QString colorSn, sizeSn;
  double stock = 0;
};
// The gift's cells in the warehouse; none for a gift kept without cells.
std::vector<GiftCell> giftCells(db::Database& db, const QString& goodsSn, const QString& warehouseSn);

struct GiftPick {
  QString docNo, operatorName, today;
  QString goodsSn, warehouseSn;
  QString colorSn, sizeSn;  // the cell; empty for a gift without cells
  bool walkIn = false;
  bool memberChosen = false;
};
// Adds one piece (a line of its own or one more on the gift's line);
// returns the number the lines are under: an empty number, one another
// operator's lines hold or one already confirmed moves them to the day's
// next free number.
QString addGift(db::Database& db, const GiftPick& pick);
void setGiftQuantity(db::Database& db, qlonglong lineId, double quantity);
void deleteGiftLine(db::Database& db, qlonglong lineId);

struct Exchange {
  QString docNo, operatorName, now;  // now: yyyy-MM-dd HH:mm:ss
  QString memberSn;                  // empty for a walk-in customer
  bool walkIn = false;
  QString warehouseSn;
  bool negativeStockAllowed = false;
};
// The checks, then header, points, posting and log; returns the lines' count.
int confirmExchange(db::Database& db, const Exchange& in, const posting::PostingContext& ctx);

// One exchanged line goes back: header totals, points, stock, cell, ledger
// and the expense of the lines left; the header goes with the last line.
void revokeExchangeLine(db::Database& db, qlonglong lineId, const posting::PostingContext& ctx);

// The gift list: a gift product put on it with its points, changed, or
// taken off again.
void setGiftPoints(db::Database& db, const QString& goodsSn, qlonglong points, bool putOnList);
void removeGift(db::Database& db, const QString& goodsSn);
// The exchanged lines of a period, newest first.
db::Statement exchangeRecords(const QString& from, const QString& to, const QString& memberKey, const QString& giftKey);

}  // namespace members
