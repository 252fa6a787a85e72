#pragma once
#include <memory>

#include "coreui/documents/docprint.h"

class TF_Cgjh;

// The purchase receipt's printing and export.
std::unique_ptr<DocumentPrinter> makeCgjhPrinter(TF_Cgjh& form);
