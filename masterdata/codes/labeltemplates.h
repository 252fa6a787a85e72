#pragma once
#include "platform/report/template.h"

// The starting layouts of the label and price-tag reports, used when their
// template files are missing and shipped as those files.
namespace labels {

// report/txm.fr3: four label columns 47.5 mm apart on A4, each a Code 39
// of tm_code with the product's name, style, colour and size.
report::Template labelTemplate();
// report/goodsprice.fr3: two price-tag columns on A4.
report::Template priceTagTemplate();

}  // namespace labels
