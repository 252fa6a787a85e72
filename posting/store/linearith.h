#pragma once
#include <QString>
#include <optional>

// The arithmetic of one document line: price before tax, tax rate in
// percent, taxed price, discount factor (1 = none), quantity and the three
// amounts that follow from them. The forms, the store and the pickers all
// compute lines here, so a line edited anywhere ends with the same values.
namespace posting {

struct LineDecimals {
  int price = 2;   // prices: the amount decimals
  int amount = 2;  // line amounts: the total decimals when totals keep their own, else the amount decimals
  // From the settings loaded at login.
  static LineDecimals current();
};

struct LineAmounts {
  double price = 0;       // before tax
  double tax = 0;         // percent
  double taxedPrice = 0;  // price x (1 + tax / 100)
  double discount = 1;    // factor
  double qty = 0;
  double amount = 0;     // price x qty x discount
  double taxAmount = 0;  // (taxed price - price) x qty x discount
  double total = 0;      // taxed price x qty x discount
};

// The cells of a line that an operator types into.
enum class LineField { Price, Tax, TaxedPrice, Discount };

// A typed number: empty text is no number; text that is not a plain decimal
// number throws UserError with a message naming it, before anything is
// written.
std::optional<double> typedNumber(const QString& text);

// The line after a typed value in one of its cells: an empty or negative
// price, taxed price or tax counts as 0, an empty or non-positive discount
// as 1. A tax change leaves the amount before tax as it was.
LineAmounts withEdit(LineAmounts line, LineField field, std::optional<double> value, const LineDecimals& d);

// The three amounts for the line's price, taxed price, discount and the
// given quantity.
LineAmounts withQuantity(LineAmounts line, double qty, const LineDecimals& d);

}  // namespace posting
