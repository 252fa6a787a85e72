#pragma once
#include <QDialog>
#include <functional>

#include "coreui/documents/pendingtab.h"

class TF_Cgrk;

// The stock-in's pending tab: its columns, rights, questions and the line
// dialogs it opens for a pending document.
PendingTab::Config cgrkPendingConfig(TF_Cgrk& form);

// How the stock-in window shows its dialogs; tests put their own in.
std::function<void(QDialog&)>& cgrkDialogRunner();
