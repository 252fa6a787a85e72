#pragma once
#include "posting/store/documentstore.h"

// The log line of a return saved pending: "增加未审核" + what + number + "，共n种商品".
void addPendingLog(posting::SaveInput& in, const QString& what, int rows);
