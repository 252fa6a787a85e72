#pragma once
#include "coreui/documents/pendingtab.h"

// The purchase receipt's pending tab: its columns, rights, questions and
// the dialogs it opens (picker, line editor, audit dialog, contract).
PendingTab::Config cgjhPendingConfig();
