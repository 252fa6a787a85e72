#pragma once
#include <QDialog>
#include <functional>

#include "coreui/documents/pendingtab.h"

// The sale's pending tab: its columns, rights, questions and the line
// editor it opens.
PendingTab::Config spxsPendingConfig();

// How those dialogs are shown (exec); tests drive them instead.
std::function<void(QDialog&)>& spxsPendingDialogRunner();
