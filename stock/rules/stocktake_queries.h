#pragma once
#include <QString>

#include "core/db/statement.h"
#include "stock/rules/transfer_rules.h"

// The statements of the query tab of audited stocktakes: documents (the
// summary view has none and lists them too), count lines and counted
// cells; outSn is the warehouse.
namespace stock {

db::Statement stocktakeQuery(QueryMode mode, const QueryFilter& f);
// The lines of one count, the last first.
db::Statement stocktakeLines(const QString& docNo);

}  // namespace stock
