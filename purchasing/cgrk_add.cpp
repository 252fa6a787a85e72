/*
 * Binds the shared source picker to the stock-in description.
 */
#include "purchasing/cgrk_add.h"

#include "purchasing/cgrk.h"

TF_Cgrk_Add::TF_Cgrk_Add(QWidget* parent) : SourcePicker(stockInWindows(), parent) {}
