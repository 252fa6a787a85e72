#pragma once
#include <QDateTime>
#include <QString>
#include <functional>
#include <map>
#include <optional>

#include "platform/base/comboitem.h"
#include "platform/base/table.h"
#include "till/rules/devices.h"
#include "till/rules/keys.h"

namespace db {
class Database;
}

// The open sale of the till and what the sale screen does with it, without
// a window: the start-up steps, the sale's values and working rows, the key
// dispatch and the close. The window shows it; tests and benchmarks drive it.
namespace till {

inline const QString kWaitingState = QStringLiteral("待销售状态");
inline const QString kSellingState = QStringLiteral("销售状态");

struct MemberLabels {
  QString hy_bh, hy_name, hl_name, hl_zk, hy_jf, hy_zhye;
  QString hy_sn, hl_sn;  // the member's code and level, kept beside the labels
};

// A goods search from the scan box.
enum class Search { NoWarehouse, NotFound, One, Many };
// What adding the current goods did.
enum class Added { Line, CountedUp, Refused, Cancelled };
// The colour-and-size picker's choice: names as the picker shows them and
// the cell's stock text.
struct PickedCell {
  QString sizeName, colorName, stock;
};
using Picker = std::function<std::optional<PickedCell>(const QString& goodsSn, const QString& warehouseSn)>;

// The line edit panel's values as confirmed.
struct PanelInput {
  qint64 lineId = 0;
  double newQty = 0;
  double spyj = 0, dzl = 1, spdj = 0;
  bool wholeSale = false;       // "整单折扣(F8)" enabled and ticked
  bool permanentPrice = false;  // "永久改变该商品的价格(F7)" enabled and ticked
};
// The panel's live arithmetic: the price after a typed discount, and the
// discount after a typed price.
double panelPriceFor(double spyj, double dzl);
double panelDiscountFor(double spyj, double spdj);

enum class MemberChoice { Chosen, Cleared, Refused };

// What a key does on the sale screen.
enum class PanelKey { None, NextField, HidePanel, TogglePermanentPrice, ToggleWholeDiscount, ConfirmPanel };
struct KeyOutcome {
  PanelKey panel = PanelKey::None;  // while the line edit panel is shown
  bool help = false;                // F1
  bool close = false;               // Esc
  std::vector<Function> functions;  // in table order, each already run
  bool handled() const { return panel != PanelKey::None || help || close || !functions.empty(); }
};

class TillSession {
 public:
  explicit TillSession(db::Database& db);

  db::Database& db() { return db_; }
  PosDevices& devices() { return devices_; }
  KeySet& keys() { return keys_; }

  enum class Startup { Ready, NoRight, NoWarehouse };
  // Window steps between the session's own, in their place.
  struct StartupHooks {
    std::function<void()> legend;  // after the parameters are loaded
    std::function<void()> title;   // after the shift start
  };
  // The start-up work after the login, once: the right, the parameters and
  // month rows, the shift start, the device settings and the first sale.
  // NoRight: the caller tells the operator and ends the program.
  Startup startUp(const QDateTime& now, const StartupHooks& hooks = {});

  // The start of the operator's shift as "yyyy-MM-dd HH:mm:ss" text.
  const QString& shiftStart() const { return shiftStart_; }
  void setShiftStart(const QString& s) { shiftStart_ = s; }
  static QString shiftStartFor(db::Database& db, const QString& operatorName, const QDateTime& now);

  // Starts a sale: a new number when `number` is empty. False when the
  // operator has no warehouse (told; the sale is then not ready).
  bool setInitValue(const QString& number);
  // Reloads the working rows of the number and the operator.
  void openGridViewData(const QString& number);
  // The salesperson and warehouse lists as setInitValue fills them.
  ComboItems salespersonItems() const;
  ComboItems warehouseItems() const;

  // The open sale.
  QString number;  // gldjh
  ComboItems salespeople;
  QString salespersonName;  // shown in comUser; empty: no selection
  ComboItems warehouses;
  QString warehouseSn;  // selected in comCk
  MemberLabels member;
  QString hjje = QStringLiteral("0");
  QString status = kWaitingState;
  int fontSize = 14;
  DataTable rows;  // Q_Posxs
  bool ready() const { return ready_; }
  bool hasLines() const { return rows.size() > 0; }

  // Registers what a function does; a function without one does nothing.
  void setAction(Function f, std::function<void()> action) { actions_[f] = std::move(action); }
  // A key press on the sale screen (key code as stored in qmx_gnb).
  KeyOutcome FormKeyDown(int code, bool editPanelShown);

  // --- sale lines
  // The scan box's search; One has added the goods already (through the
  // picker when the key is no barcode).
  Search setFilterGoods(const QString& key, const Picker& picker, const QDateTime& now);
  DataTable goodsList;  // Q_PosGoods
  // Adds goods row `row` of the goods list.
  Added selectGoods(int row, const Picker& picker, const QDateTime& now);
  qint64 lastLineId = 0;  // the line the last add wrote or counted up
  // Confirms the line edit panel; false when refused (told).
  bool btnSaveClick(const PanelInput& in);
  void setZp(qint64 lineId);
  void delCurrRec(qint64 lineId);
  // After "您确定要删除所有信息吗！"; false when answered No.
  bool delAllRec();
  // The total, the sale state and the customer display.
  void updateBottomHjje();
  // The total of every operator's lines of the number, not rounded.
  void updateBottomJe();

  // --- member
  // Confirms the member dialog; Refused has told why.
  MemberChoice chooseMember(const QString& key, const QString& password, const QDateTime& now);
  // btnCloseClick: false while the sale has lines (told).
  bool hideMember();
  // After a top-up: the member's balance now, shown and handed over.
  void refreshMemberBalance();
  bool memberShown() const { return !member.hy_bh.isEmpty(); }

  // Deletes the operator's working rows of the number, unless a paid sale
  // already holds the number (its lines are then that sale's).
  void deleteWorkingRows(const QString& number);
  // The close after "是否要退出POS系统？" was answered Yes: the rows of the
  // shown sale, the log entry; failures are swallowed.
  void closeTill();

 private:
  db::Database& db_;
  PosDevices devices_;
  KeySet keys_;
  QString shiftStart_;
  bool ready_ = false;
  std::map<Function, std::function<void()>> actions_;
  // The barcode hit of the last search: its cell.
  bool barcodeHit_ = false;
  QString barcodeSize_, barcodeColor_;
  // The number check before a write: a number another cashier's working
  // lines took meanwhile moves this cashier's rows to a new one.
  void checkNumber();
  // cs_zjews: the operator's line amounts of the sale at the total decimals.
  void roundLineAmounts();
  // updateBottomHjje after a write that rounded and reloaded already.
  void showTotal();
  void repriceForMember(const QDateTime& now);
};

// Switches off the time-limited promotions that ended before `today`.
void expirePromotions(db::Database& db, const QDate& today = QDate::currentDate());

}  // namespace till
