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
using systemlib::forwardOr;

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
  return forwardOr<worksheet_write_number>(LXW_ERROR_CREATING_XLSX_FILE, libxlsxwriter(), "worksheet_write_number", worksheet, row, col, number, format);
}
lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format) {
  return forwardOr<worksheet_write_string>(LXW_ERROR_CREATING_XLSX_FILE, libxlsxwriter(), "worksheet_write_string", worksheet, row, col, string, format);
}
lxw_error workbook_close(lxw_workbook* workbook) {
  return forwardOr<workbook_close>(LXW_ERROR_CREATING_XLSX_FILE, libxlsxwriter(), "workbook_close", workbook);
}

}  // extern "C"
