/*
 * Sets up the shared source line editor with the stock-in's windows.
 */
#include "purchasing/cgrk_sele.h"

#include "purchasing/cgrk.h"

TF_Cgrk_Sele::TF_Cgrk_Sele(QWidget* parent) : SourceLineEditor(stockInWindows(), parent) {}
