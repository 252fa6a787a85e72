// Writes the line import templates of the purchase receipt and the sale
// into the folder given.
#include <cstdio>
#include <exception>

#include "platform/base/usererror.h"
#include "coreui/documents/sided/rules/workbook_lines.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  try {
    for (const auto& t : {cgjhimport::receiptTarget(), cgjhimport::saleTarget()})
      cgjhimport::writeTemplate(QString::fromLocal8Bit(argv[1]), t);
    return 0;
  } catch (const UserError& e) {
    std::fprintf(stderr, "%s\n", qPrintable(e.text()));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
