#pragma once
#include <QStringList>

namespace db {
class Dataset;
}

// The workbook prepared by dm().openExcel(path): its sheets, and Q_Excel
// opened on one of them (first row as column names, mixed columns as text).
// dm().closeExcel() closes it again.
namespace excel {

QStringList sheetNames();
// The first sheet when no name is given; a name may end with "$".
db::Dataset& openSheet(const QString& sheetName = {});

}  // namespace excel
