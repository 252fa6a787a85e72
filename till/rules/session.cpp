/*
 * Carries the till from start-up through one sale after another to the close. startUp prepares
 * parameters, keys, shift start and devices and ends in setInitValue, which clears the sale and
 * can be called again for the next one. openGridViewData loads the rows, and whether there are any
 * decides which functions a key press runs. ready_ is dropped at the start of each reset and set
 * only at its end, so it stays false when the operator has no warehouse.
 */
#include "till/rules/session.h"

#include "core/db/database.h"
#include "core/db/dialect.h"
#include "core/db/prepared.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "till/rules/heldsales.h"

namespace till {

// The action keeps this object's address, so it works on these devices and must not outlive the
// session. Other functions get theirs through setAction.
TillSession::TillSession(db::Database& db) : db_(db) {
  actions_[Function::OpenDrawer] = [this] { devices_.openQx(); };
}

// The right is checked first, so a refused operator changes nothing. The parameters have to be
// loaded before setInitValue, whose lists depend on them, and the keys before the legend hook
// runs.
TillSession::Startup TillSession::startUp(const QDateTime& now, const StartupHooks& hooks) {
  ready_ = false;
  if (!hasRight(db_, QStringLiteral("xsgl"), 17)) return Startup::NoRight;
  settings::loadSystemParams(db_, now.date());
  ensureMonthStockRows(db_, now.toString(QStringLiteral("yyyy-MM")));
  keys_.loadKey(db_);
  if (hooks.legend) hooks.legend();
  shiftStart_ = shiftStartFor(db_, state::curOperatorName, now);
  if (hooks.title) hooks.title();
  // Done before the first sale opens, so no line is priced with a promotion that has ended.
  expirePromotions(db_, now.date());
  purgeStaleHeldSales(db_, now.date());
  devices_.setPoscs(db_);
  devices_.ComKxInit();
  return setInitValue({}) ? Startup::Ready : Startup::NoWarehouse;
}

// The shift begins with the operator's first sale today after the last sale of anyone else. With
// own sales 3 and 4, another's sale 5 and own sales 6 and 7, it is the time of sale 6. Without
// such a sale it begins now.
QString TillSession::shiftStartFor(db::Database& db, const QString& operatorName, const QDateTime& now) {
  const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
  const QString day = QStringLiteral("substr(pos_xsrq,1,10)=?");
  const QVariant other = db.scalar(
      "select id from qmx_posxsd where " + day + " and a_name<>? order by id desc limit 1", {today, operatorName});
  QString found;
  if (!other.isNull())
    found = db::valueText(db.scalar("select pos_xsrq from qmx_posxsd where " + day +
                                        " and a_name=? and id>? order by id limit 1",
                                    {today, operatorName, other}));
  else
    found = db::valueText(db.scalar(
        "select pos_xsrq from qmx_posxsd where " + day + " and a_name=? order by id limit 1", {today, operatorName}));
  // Ten characters are a bare date, so only a longer text has a time to start from.
  return found.size() > 10 ? found : now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

ComboItems TillSession::salespersonItems() const {
  if (settings::csXsyh == QLatin1String("1"))
    return customerUserComboItems(db_, QStringLiteral("u_name"), QStringLiteral("u_sn"), {});
  return userComboItems(db_, QStringLiteral("u_xs"), {});
}

// The list is narrowed only when the setting is "1" and the operator is no administrator.
ComboItems TillSession::warehouseItems() const {
  if (settings::csCgyh != QLatin1String("1") || state::isAdminRole())
    return codeComboItems(db_, QStringLiteral("qmx_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                          QStringLiteral("id"), {});
  // Whole items of the comma-separated list: operator "01" is not in "101,".
  const db::ResultSet r =
      db_.query("select ck_name, ck_sn from qmx_ckxx where " + db::sql::listHoldsItem(QStringLiteral("ck_asn")) +
                    " order by id",
                {db::sql::listItemPattern(state::curOperatorSn)});
  ComboItems items;
  for (int i = 0; i < r.size(); ++i) items.push_back({r.text(i, "ck_name"), {r.text(i, "ck_sn")}});
  return items;
}

// Clears leftover working rows under the number before the new sale uses it. Without a warehouse
// it stops early with empty rows and ready_ still false.
bool TillSession::setInitValue(const QString& saleNumber) {
  ready_ = false;
  devices_.setMoneyValue(QStringLiteral("0.00"));
  state::handOverText.clear();
  number = saleNumber.isEmpty() ? newDocNo(db_, QStringLiteral("qmx_lsxsd"), QStringLiteral("gl_djh"), QStringLiteral("XS"))
                                : saleNumber;
  deleteWorkingRows(number);
  hjje = QStringLiteral("0");
  member = {};

  // Carries the salesperson over to the next sale. A name no longer in the list is cleared rather
  // than replaced; the first entry is taken only when none was shown.
  const QString shown = salespersonName;
  salespeople = salespersonItems();
  salespersonName.clear();
  for (const auto& item : salespeople)
    if (item.text == shown) salespersonName = shown;
  if (shown.isEmpty() && !salespeople.empty()) salespersonName = salespeople.front().text;

  warehouses = warehouseItems();
  warehouseSn.clear();
  if (warehouses.empty()) {
    rows = {};
    msg::notify(QStringLiteral("请添加仓库信息！"));
    return false;
  }
  const QString tillWarehouse =
      db::valueText(db_.scalar(QStringLiteral("select ck_sn from qmx_ckxx where ck_pos<>0 order by id limit 1")));
  // The warehouse marked for the till is used only if this operator may use it; otherwise the
  // first of the list is taken.
  for (const auto& item : warehouses)
    if (!tillWarehouse.isEmpty() && item.obj.comboS == tillWarehouse) warehouseSn = tillWarehouse;
  if (warehouseSn.isEmpty()) warehouseSn = warehouses.front().obj.comboS;

  const QString font =
      db::valueText(db_.scalar(QStringLiteral("select font_size from qmx_posfont order by id limit 1")));
  // A missing, unreadable or non-positive size falls back to 14.
  fontSize = font.toInt() > 0 ? font.toInt() : 14;
  status = kWaitingState;
  // Loaded again for each sale, so a changed key assignment takes effect without a restart.
  keys_.loadKey(db_);
  openGridViewData(number);
  ready_ = true;
  return true;
}

// The left joins keep a line visible even if its goods, size or colour record is gone. The
// coalesce calls matter because joining text with null would blank the whole name.
void TillSession::openGridViewData(const QString& saleNumber) {
  // After every scan: kept prepared.
  rows = db::Prepared(db_, QStringLiteral(
                       "select a.id, a.g_sn, coalesce(b.g_name,'') || coalesce(a.t_zp,'') as g_name, b.gg_name, b.dw_name, "
                       "b.g_sccs, a.ls_dj, a.ls_dzl, a.ls_dhdj, a.ls_sl, a.ls_zje, d.cm_name, e.color_name, c.t_kc "
                       "from qmx_lsxssp a left join qmx_goods b on b.g_sn=a.g_sn "
                       "left join qmx_lsxsspmx c on c.tid=a.id and c.gl_djh=a.gl_djh "
                       "left join qmx_cm d on d.cm_sn=c.cm_sn left join qmx_color e on e.color_sn=c.color_sn "
                       "where a.gl_djh=? and a.a_name=? order by a.id, c.id"))
             .query({saleNumber, state::curOperatorName});
}

// While the edit panel is shown it takes the keyboard alone: Esc hides the panel instead of
// closing the till, and no function runs.
KeyOutcome TillSession::FormKeyDown(int code, bool editPanelShown) {
  KeyOutcome out;
  if (editPanelShown) {
    switch (code) {
      case kVkReturn: out.panel = PanelKey::NextField; break;
      case kVkEscape: out.panel = PanelKey::HidePanel; break;
      case kVkF7: out.panel = PanelKey::TogglePermanentPrice; break;
      case kVkF8: out.panel = PanelKey::ToggleWholeDiscount; break;
      case kVkF5: out.panel = PanelKey::ConfirmPanel; break;
      default: break;
    }
    return out;
  }
  if (code == kVkF1) {
    out.help = true;
    return out;
  }
  if (code == kVkEscape) {
    out.close = true;
    return out;
  }
  // The list is settled before the first action runs, so an action that empties the sale does not
  // change which others follow.
  out.functions = keys_.matching(code, hasLines());
  for (Function f : out.functions) {
    const auto it = actions_.find(f);
    // Calling an empty std::function would throw. A function without an action is still reported,
    // so the key counts as handled.
    if (it != actions_.end() && it->second) it->second();
  }
  return out;
}

// The check for a paid sale and the deletions share one transaction. A null pos_note counts as
// paid, since only 'gd' marks a held sale.
void TillSession::deleteWorkingRows(const QString& saleNumber) {
  db::inTransaction(db_, [&] {
    // A paid sale keeps the lines it was saved with; a held sale is not paid.
    const bool paid =
        !db_.scalar(QStringLiteral("select id from qmx_lsxsd where gl_djh=? limit 1"), {saleNumber}).isNull() ||
        !db_.scalar(QStringLiteral("select id from qmx_posxsd where gl_djh=? and coalesce(pos_note,'')<>'gd' limit 1"),
                    {saleNumber})
             .isNull();
    if (paid) return;
    const db::Params key{saleNumber, state::curOperatorName};
    db_.exec(QStringLiteral("delete from qmx_lsxsspmx where gl_djh=? and a_name=?"), key);
    db_.exec(QStringLiteral("delete from qmx_lsxssp where gl_djh=? and a_name=?"), key);
  });
}

// Each step has its own try block, so a failed deletion stops neither the log entry nor the wait
// for the devices.
void TillSession::closeTill() {
  try {
    deleteWorkingRows(number);
  } catch (const std::exception&) {
  }
  rows = {};
  try {
    writeLog(db_, QStringLiteral("退出POS系统"));
  } catch (const std::exception&) {
  }
  try {
    devices_.waitIdle();
  } catch (...) {
  }
}

}  // namespace till
