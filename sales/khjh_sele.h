#pragma once
#include "coreui/documents/lines/lineeditor.h"

// The loan line editor: the colour x size editor with quantities
// alone, every lent cell held to the warehouse's stock of that cell
// whatever the negative-stock setting, and the line priced at the goods'
// cost on the loan date. Modes "khjh_add" and "khjh_modi" (the picker's
// scratch lines), "khjh" (a line of the loan being entered) and
// "khjh_modish" (a line of a pending loan).
class TF_Khjhgl_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Khjhgl_Sele(QWidget* parent = nullptr);

  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  bool checkGridNum();

 private:
  // A line of the loan being entered or of a pending one (not the picker's).
  bool onLoanLine() const;
};
