#pragma once
#include <QString>

// The one rounding of amounts, quantities and prices: half away from zero
// after nudging the magnitude by 1e-9, so that a return rounds like its sale.
double roundTo(double value, int decimals);

// The value rounded and written as plain decimal text without trailing
// zeros ("12.5", "3", "-0.07").
QString roundedText(double value, int decimals);
