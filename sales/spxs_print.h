#pragma once
#include <QHash>
#include <memory>

#include "coreui/documents/docprint.h"

class TF_Spxs;

// The sale's report variables from the entry tab (page flag "1").
QHash<QString, QString> spxsEntryValues(const TF_Spxs& form);

// The sale's printing: the template the settings or the style chooser
// name, the built-in layout where the file is missing, the pending list's
// report, the entry grid's export.
std::unique_ptr<DocumentPrinter> makeSpxsPrinter(TF_Spxs& form);
