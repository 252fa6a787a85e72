#pragma once
#include <memory>

#include "coreui/documents/docprint.h"

class TF_Cgth;

// The purchase return's printing: report/cgth.fr3, or report/cgth2.fr3
// without the right to see costs; no style choice.
std::unique_ptr<DocumentPrinter> makeCgthPrinter(TF_Cgth& form);
