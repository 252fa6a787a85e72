#pragma once
#include <memory>

#include "coreui/documents/docprint.h"

class TF_Xsth;

// The customer return's printing: report/ + the login's return template
// (xsth.fr3, xsth2.fr3 with retail prices, xsth4.fr3 without sale prices);
// a missing template prints nothing and names the file.
std::unique_ptr<DocumentPrinter> makeXsthPrinter(TF_Xsth& form);

// The variables of the entry tab's return: the customer's balance before
// it (khqk) and after it (ljqkje = khqk - due + paid), due and paid in
// capitals.
QHash<QString, QString> xsthEntryValues(const TF_Xsth& form);
