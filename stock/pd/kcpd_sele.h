#pragma once
#include "coreui/documents/lines/lineeditor.h"

// The colour x size count of one stocktake line: the stock grid of the
// counted warehouse, the count starting at the book stock cell by cell.
// Modes (state::editMode): "kcpd_add" and "kcpd_modi" (the picker's scratch
// lines), "kcpd" (a line of the count being entered) and "kcpd_modi2" (a
// line of a pending count). No check: a count of 0 is a count.
class TF_Kcpd_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Kcpd_Sele(QWidget* parent = nullptr);

  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  bool enterKey(QWidget* field) override;
};
