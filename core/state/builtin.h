#pragma once
#include <QString>

// The code of the row every master table is made with and that no screen
// may delete: the administrator role and operator, the main warehouse, the
// default employee, department, colour, size, supplier, customer, account
// set, ... It is also the first code nextSerial hands out.
inline const QString kBuiltInCode = QStringLiteral("100001");
