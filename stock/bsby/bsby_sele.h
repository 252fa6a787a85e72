#pragma once
#include "purchasing/cgjh_sele.h"

// The colour x size dialog of a loss or overflow line: quantities and a
// note, no price (the picker prices a line at the warehouse's average cost
// when it copies it). Modes (state::editMode): "bsby_add" and "bsby_modi"
// (the picker's scratch lines), "bsby" (a line of the document being
// entered) and "bsby_sh" (a line of a pending one). The opener names the
// kind the line belongs to.
class TF_Bsby_Sele : public TF_Cgjh_Sele {
  Q_OBJECT
 public:
  explicit TF_Bsby_Sele(QWidget* parent = nullptr);

  // "BS" loss or "BY" overflow.
  void setKind(const QString& prefix) { kind_ = prefix; }
  const QString& kind() const { return kind_; }
  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;

 protected:
  QString documentPrefix() const override { return kind_; }

 private:
  QString kind_ = QStringLiteral("BS");
};
