#pragma once

namespace ui {

// Loads Qt's own Chinese texts (standard buttons, file dialogs) into the
// application; true when the base catalogue was found. Safe to call again.
bool installQtTranslations();

}  // namespace ui
