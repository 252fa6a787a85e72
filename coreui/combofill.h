/*
 * Declares the calls a screen uses to fill a combo from a lookup. Most parameters are plain
 * strings in a fixed order, so two swapped column names still compile and only show up when the
 * lookup runs.
 */
#pragma once
#include <QString>

#include "core/services/lookups.h"

class QComboBox;

// The lookups' item lists put into a combo, on the data module's connection.
void fillCodeCombo(QComboBox* combo, const QString& table, const QString& nameColumn, const QString& codeColumn,
                   const QString& orderColumn, const QString& allCaption);
void fillCodeComboWhereAll(QComboBox* combo, const QString& table, const QString& nameColumn,
                           const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                           const QString& allCaption);
void fillCodeComboWhere(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                        const QString& allCaption);
// The table is the caller's choice here too; the function does not fix one.
void fillWarehouseCombo(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& codeColumn, const QString& orderColumn, const SqlWhere& where,
                        const QString& allCaption);
// The combo gets names without codes, so a caller has only the text to go by.
void fillComboFromTable(QComboBox* combo, const QString& table, const QString& nameColumn,
                        const QString& orderColumn, const QString& blankFlag, const QString& extraItem);
void fillCxComboFromTable(QComboBox* combo, const QString& table, const QString& nameColumn,
                          const QString& orderColumn, const QString& blankFlag, const QString& extraItem);
void fillAdminCombo(QComboBox* combo, const QString& allCaption);
void fillUserCombo(QComboBox* combo, const QString& flagColumn, const QString& allCaption);
// Selects the first item.
void fillCustomerUserCombo(QComboBox* combo, const QString& nameColumn, const QString& codeColumn,
                           const QString& allCaption);
// The list belongs to the given goodsSn; call again when it changes, or the combo keeps the
// earlier list.
void fillGoodsColorCombo(QComboBox* combo, const QString& goodsSn);
void fillGoodsSizeCombo(QComboBox* combo, const QString& goodsSn);
// The only fill that passes no database connection to its lookup.
void fillSettleModeCombo(QComboBox* combo, const QString& kind);
