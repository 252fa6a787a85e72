#pragma once
#include "core/db/database.h"
#include "core/schema/table.h"

// The goods master and what describes goods: the class tree, colours and
// sizes with their groups, SKU barcodes and the label queue, units,
// specifications, brands, extra prices, member discounts per level, the
// price-change history and a per-operator scratch list.
namespace schema {

Columns layoutGoods();
Columns layoutGoodsclass();
Columns layoutColor();
Columns layoutColorz();
Columns layoutColorz2();
Columns layoutCm();
Columns layoutCmz();
Columns layoutCmz2();
Columns layoutTm();
Columns layoutTxm();
Columns layoutDw();
Columns layoutGgxh();
Columns layoutPpcs();
Columns layoutGoodsprice();
Columns layoutDxdz();
Columns layoutSptjb();
Columns layoutGoodstmp();

// The placeholder goods "00000000" of amount-only lines.
void recreateGoods(db::Database& db);
void recreateGoodsclass(db::Database& db);
void recreateColor(db::Database& db);
void recreateColorz(db::Database& db);
void recreateColorz2(db::Database& db);
void recreateCm(db::Database& db);
void recreateCmz(db::Database& db);
void recreateCmz2(db::Database& db);
void recreateTm(db::Database& db);
void recreateTxm(db::Database& db);
void recreateDw(db::Database& db);
void recreateGgxh(db::Database& db);
void recreatePpcs(db::Database& db);
void recreateGoodsprice(db::Database& db);
void recreateDxdz(db::Database& db);
void recreateSptjb(db::Database& db);
void recreateGoodstmp(db::Database& db);

}  // namespace schema
