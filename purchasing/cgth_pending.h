#pragma once
#include "coreui/documents/pendingtab.h"

class TF_Cgth;

// The purchase return's pending tab: its columns, rights, questions and the
// dialogs it opens (picker, line editor, audit dialog, date dialog).
PendingTab::Config cgthPendingConfig(TF_Cgth& form);
