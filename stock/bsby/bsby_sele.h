#pragma once
#include "coreui/documents/lines/lineeditor.h"

// The colour x size dialog of a loss or overflow line: quantities and a
// note, no price (the picker prices a line at the warehouse's average cost
// when it copies it). Modes (state::editMode): "bsby_add" and "bsby_modi"
// (the picker's scratch lines), "bsby" (a line of the document being
// entered) and "bsby_sh" (a line of a pending one). The opener names the
// kind the line belongs to.
class TF_Bsby_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Bsby_Sele(QWidget* parent = nullptr);

  // "BS" loss or "BY" overflow.
  void setKind(const QString& prefix);
  const QString& kind() const { return config().prefix; }
  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;

 private:
  bool onScratch() const;
};
