// The workbook writer's library is opened by the first export, not at
// every start. The functions the writer calls forward to the library's
// own; without the library the workbook cannot be made, which the writer
// already reports as a file it cannot write.
#include <xlsxwriter.h>

#include "platform/base/systemlibrary.h"

namespace {

systemlib::Library& libxlsxwriter() {
  static systemlib::Library lib("libxlsxwriter.so.4");
  return lib;
}

}  // namespace

using systemlib::forward;

// The calls whose zero result means success fail when the library lacks them.

extern "C" {

lxw_workbook* workbook_new(const char* filename) { return forward<workbook_new>(libxlsxwriter(), "workbook_new", filename); }
lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname) {
  return forward<workbook_add_worksheet>(libxlsxwriter(), "workbook_add_worksheet", workbook, sheetname);
}
lxw_format* workbook_add_format(lxw_workbook* workbook) {
  return forward<workbook_add_format>(libxlsxwriter(), "workbook_add_format", workbook);
}
void format_set_num_format(lxw_format* format, const char* num_format) {
  forward<format_set_num_format>(libxlsxwriter(), "format_set_num_format", format, num_format);
}
lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format) {
  static const auto f = reinterpret_cast<decltype(&worksheet_write_number)>(libxlsxwriter().symbol("worksheet_write_number"));
  return f ? f(worksheet, row, col, number, format) : LXW_ERROR_CREATING_XLSX_FILE;
}
lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
  static const auto f = reinterpret_cast<decltype(&worksheet_write_string)>(libxlsxwriter().symbol("worksheet_write_string"));
  return f ? f(worksheet, row, col, string, format) : LXW_ERROR_CREATING_XLSX_FILE;
}
lxw_error workbook_close(lxw_workbook* workbook) {
  static const auto f = reinterpret_cast<decltype(&workbook_close)>(libxlsxwriter().symbol("workbook_close"));
  return f ? f(workbook) : LXW_ERROR_CREATING_XLSX_FILE;
}

}  // extern "C"
