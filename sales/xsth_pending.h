#pragma once
#include "coreui/documents/pendingtab.h"

class TF_Xsth;

// The customer return's pending tab: its columns, rights, questions and
// the dialogs it opens (picker, line editor, audit dialog, date dialog).
PendingTab::Config xsthPendingConfig(TF_Xsth& form);
