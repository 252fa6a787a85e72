/*
 * Fills combo boxes from the lookups: a public function asks its lookup for a list and passes it
 * to fillCombo, or to the local fillNames when the list is plain names. Nothing is cached, so a
 * combo shows the data as it stood at the call and needs another call to pick up later changes.
 */
#include "coreui/combofill.h"

#include <QComboBox>

#include "core/datamodule/datamodule.h"
#include "platform/ui/combobox.h"

namespace {

// Clearing first makes a refill replace the old names instead of appending to them. The items
// carry text only, without item data.
void fillNames(QComboBox* combo, const QStringList& names) {
  combo->clear();
  combo->addItems(names);
}

}  // namespace

// The lookup finishes before fillCombo starts, so a query that throws leaves the combo with its
// old items. The same holds for the other fills below.
void fillCodeCombo(QComboBox* combo, const QString& table, const QString& nameColumn, const QString& codeColumn,
                   const QString& orderColumn, const QString& allCaption) {
  fillCombo(combo, codeComboItems(dm().db(), table, nameColumn, codeColumn, orderColumn, allCaption));
}

// The parameters match those of fillCodeComboWhere, so the compiler accepts either name, but the
// items come from a different lookup.
void fillCodeComboWhereAll(QComboBox* combo, const QString& table, const QString& nameColumn,
                           const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                           const QString& allCaption) {
  fillCombo(combo, codeComboWhereAllItems(dm().db(), table, nameColumn, codeColumn, orderColumn, where, allCaption));
}

void fillCodeComboWhere(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                        const QString& allCaption) {
  fillCombo(combo, codeComboWhereItems(dm().db(), table, nameColumn, codeColumn, orderColumn, where, allCaption));
}

void fillWarehouseCombo(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                        const QString& allCaption) {
  fillCombo(combo, warehouseComboItems(dm().db(), table, nameColumn, codeColumn, orderColumn, where, allCaption));
}

void fillComboFromTable(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& orderColumn, const QString& blankFlag, const QString& extraItem) {
  fillNames(combo, comboNamesFromTable(dm().db(), table, nameColumn, orderColumn, blankFlag, extraItem));
}

// Same parameters as fillComboFromTable with a lookup of its own; check which list a screen needs
// before exchanging the two.
void fillCxComboFromTable(QComboBox* combo, const QString& table, const QString& nameColumn,
                          const QString& orderColumn, const QString& blankFlag, const QString& extraItem) {
  fillNames(combo, cxComboNamesFromTable(dm().db(), table, nameColumn, orderColumn, blankFlag, extraItem));
}

void fillAdminCombo(QComboBox* combo, const QString& allCaption) {
  fillCombo(combo, adminComboItems(dm().db(), allCaption));
}

void fillUserCombo(QComboBox* combo, const QString& flagColumn, const QString& allCaption) {
  fillCombo(combo, userComboItems(dm().db(), flagColumn, allCaption));
}

void fillCustomerUserCombo(QComboBox* combo, const QString& nameColumn, const QString& codeColumn,
                           const QString& allCaption) {
  fillCombo(combo, customerUserComboItems(dm().db(), nameColumn, codeColumn, allCaption));
  // Overrides whatever selection fillCombo left. An empty list has no index 0 and is left alone.
  if (combo->count() > 0) combo->setCurrentIndex(0);
}

void fillGoodsColorCombo(QComboBox* combo, const QString& goodsSn) {
  fillCombo(combo, goodsColorItems(dm().db(), goodsSn));
}

void fillGoodsSizeCombo(QComboBox* combo, const QString& goodsSn) {
  fillCombo(combo, goodsSizeItems(dm().db(), goodsSn));
}

void fillSettleModeCombo(QComboBox* combo, const QString& kind) { fillCombo(combo, settleModeItems(kind)); }
