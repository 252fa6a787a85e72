#pragma once
#include "core/db/statement.h"
#include "posting/documentstore.h"

class DocumentForm;

// The header columns a return stores beyond the frame's, the same for both
// sides: its amounts negated, the remainder left on the partner's account.
db::Row returnHeaderFields(const DocumentForm& form, double payable, double paid);
// The log line of a return saved pending: "增加未审核" + what + number + "，共n种商品".
void addPendingLog(posting::SaveInput& in, const QString& what, int rows);
