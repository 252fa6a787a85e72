#pragma once

namespace ui {

// Loads Qt's own Chinese texts (standard buttons, file dialogs) into the
// application; true when the base catalogue was found. Safe to call again.
bool installQtTranslations();

// Chinese as the default locale (dates, numbers and texts of Qt's own
// dialogs), and an installed icon theme when the desktop names none, so
// that the file dialogs show their icons.
void setDesktopDefaults();

}  // namespace ui
