#pragma once
#include "core/db/database.h"
#include "platform/report/template.h"

namespace report {
class Report;
}

// The starting layouts of the label and price-tag reports, used when their
// template files are missing and shipped as those files.
namespace labels {

// report/txm.fr3: four label columns 47.5 mm apart on A4, each a Code 39
// of tm_code with the product's name, style, colour and size.
report::Template labelTemplate();
// report/goodsprice.fr3: two price-tag columns on A4.
report::Template priceTagTemplate();

// Loads report/goodsprice.fr3 from the program folder (the built-in layout
// when it is missing) with the price-tag rows as frxDBDataset1; the product
// list shows its preview.
void preparePriceTags(report::Report& r, const db::ResultSet& rows);

}  // namespace labels
