#pragma once
#include "coreui/documents/pendingtab.h"

// The sale's pending tab: its columns, rights, questions and the line
// editor it opens.
PendingTab::Config spxsPendingConfig();
