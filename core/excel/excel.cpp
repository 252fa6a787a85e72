/*
 * Reads the workbook at dm().excelPath() through the sheet library, either listing its sheets or
 * loading one into the shared dataset Q_Excel. Both routines need a reader chosen beforehand and
 * throw without one.
 */
#include "core/excel/excel.h"

#include "core/datamodule/datamodule.h"
#include "platform/sheet/sheet.h"

namespace excel {
namespace {

sheet::Format readerFormat() {
  switch (dm().excelReader()) {
    case TF_DataModule::ExcelReader::LegacyXls: return sheet::Format::LegacyXls;
    case TF_DataModule::ExcelReader::OpenXml: return sheet::Format::OpenXml;
    case TF_DataModule::ExcelReader::None: break;
  }
  throw std::logic_error("openExcel was not called before the workbook was opened");
}

}  // namespace

QStringList sheetNames() { return sheet::sheetNames(dm().excelPath(), readerFormat()); }

db::Dataset& openSheet(const QString& sheetName) {
  // Asked for first: without a reader this throws while Q_Excel and the connected flag are still
  // untouched.
  const sheet::Format format = readerFormat();
  db::Dataset& q = dm().dataset("Q_Excel");
  q.close();
  // Stays false if readSheet throws.
  dm().setExcelConnected(false);
  sheet::Table t = sheet::readSheet(dm().excelPath(), format, sheetName);
  db::ResultSet rs;
  rs.columns = t.columns;
  rs.rows = std::move(t.rows);
  q.assign(std::move(rs));
  dm().setExcelConnected(true);
  return q;
}

}  // namespace excel
