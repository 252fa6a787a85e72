/*
 * Sets up the region screen on PanelList and passes its saves and deletions on to the zones rules.
 * The base class drives browsing and editing and comes back through addRow and modifyRow, while
 * deletion is handled here.
 */
#include "masterdata/places/zone.h"

#include "core/datamodule/datamodule.h"
#include "masterdata/places/rules/zones.h"
#include "platform/base/messages.h"

TF_Zone::TF_Zone(QWidget* parent)
    : PanelList("TF_Zone", QStringLiteral("基本资料设置"), "Q_Zone", QStringLiteral("所属地区设置"),
                QStringLiteral("所属地区："), 16, {"z_sn", "z_name", "z_default"}, parent) {
  setColumns({{"z_sn", QStringLiteral("编号")},
              {"z_name", QStringLiteral("所属地区")},
              {"z_jm", QStringLiteral("简码")},
              {"z_default", QStringLiteral("默认选择"), grid::kTickFormat}});
  // Typed text passes through zones::searchKey before it is looked up in the code, the name and
  // z_jm.
  setQuickSearch(QStringLiteral("输入地区信息查询："), {"z_sn", "z_name", "z_jm"}, &zones::searchKey, true);
  moveSearchRowOntoTab();
  addButton(QStringLiteral("删除"), [this] { btnDelClick(); });
  addButton(QStringLiteral("退出"), [this] { closeKey(); });
}

void TF_Zone::FormActivate() {
  // Each activation starts in browsing mode with an empty search box and the full list, in order
  // of entry.
  setEditing(false);
  setSearchText({});
  openList(QStringLiteral("select * from qmx_zone order by id"));
}

QString TF_Zone::addRow(const QString& typedName, bool isDefault) {
  return zones::addZone(dm().db(), typedName, isDefault);
}

void TF_Zone::modifyRow(qint64 id, const QString& typedName, bool isDefault) {
  zones::modifyZone(dm().db(), id, typedName, isDefault);
}

void TF_Zone::btnDelClick() {
  if (!hasRows()) return;
  // Checked before the question, so the user is not asked to confirm a deletion that would be
  // refused. The exception ends the handler here.
  zones::checkZoneDeletable(dm().db(), currentText("z_name"));
  if (!msg::ask(QStringLiteral("您确定要删除当前地区吗！"), msg::kNoticeTitle)) return;
  // Deletes by row id, so only the current row goes.
  zones::deleteZone(dm().db(), currentValue("id").toLongLong());
  // The list still holds the deleted row until it is read again.
  reopen();
}
