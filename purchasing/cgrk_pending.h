#pragma once
#include "coreui/documents/pendingtab.h"

class TF_Cgrk;

// The stock-in's pending tab: its columns, rights, questions and the line
// dialogs it opens for a pending document.
PendingTab::Config cgrkPendingConfig(TF_Cgrk& form);
