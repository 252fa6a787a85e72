#pragma once
#include "coreui/stats/statsscreen.h"

// "单据查询": every audited stock document of a period in one list, found
// by number, source number or note, with the focused document's lines
// and its reprint through its own template.
class TF_Djcx : public stats::StatsScreen {
  Q_OBJECT
 public:
  explicit TF_Djcx(QWidget* parent = nullptr);

  // "查看单据" (or a double click): false when nothing was shown.
  bool btnChakan2Click();
};
