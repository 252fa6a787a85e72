#pragma once
#include <QString>
#include <optional>

#include "core/db/database.h"
#include "core/db/statement.h"

// The fixed-asset register qmx_gdzc: dated movements of an asset, an
// increase positive and a decrease negative, under its number. Every
// write is one transaction.
namespace finance {

struct AssetInput {
  QString number{};   // zc_bh
  QString name{};     // zc_mc
  QString date{};     // "yyyy-MM-dd"
  QString kind{};     // zc_lx
  QString unit{};     // zc_dw
  double amount = 0;  // zc_je
  QString department{};
  QString months{};  // zc_zjys, stored only
  QString supplier{};
  QString innerClass{};
  QString model{};
  QString note{};
  QString handlerName{};
};

// The save checks in their order.
void checkAsset(const AssetInput& in);
qint64 addAsset(db::Database& db, const AssetInput& in, const QString& operatorName);
void modifyAsset(db::Database& db, qint64 id, const AssetInput& in);
void deleteAsset(db::Database& db, qint64 id);
// The fields of the latest movement of that number, its amount 0: ready
// for the asset's next movement. Nothing when the number is unknown.
std::optional<AssetInput> assetOfNumber(db::Database& db, const QString& number);

enum class AssetMoves { All, Increases, Decreases };
struct AssetFilter {
  QString from{}, to{};  // "yyyy-MM-dd", compared as plain dates
  AssetMoves moves = AssetMoves::All;
  QString key{};  // as typed
  qint64 alsoId = 0;  // a row just added, shown at the end whatever the filter
};
db::Statement assetList(const AssetFilter& f);
// The register's total on a day: every movement dated up to it.
double assetTotal(db::Database& db, const QString& day);

}  // namespace finance
