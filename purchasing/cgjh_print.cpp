#include "purchasing/cgjh_print.h"

#include "purchasing/cgjh.h"

std::unique_ptr<DocumentPrinter> makeCgjhPrinter(TF_Cgjh&) { return nullptr; }
