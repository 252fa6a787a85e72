#pragma once
#include "coreui/documents/lines/lineeditor.h"

// The colour x size quantity dialog of a transfer line: the line editor
// with the transfer's unit price and preset sale price, every cell
// held to the sending warehouse's stock of that cell. Modes (state::editMode)
// "kcdb_add" and "kcdb_modi" (the picker's scratch lines), "kcdb" (a line
// of the document being entered) and "modish" (a line of a pending one).
class TF_Kcdb_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Kcdb_Sele(QWidget* parent = nullptr);

  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  // The first cell transferred beyond its stock is reported and made
  // current; false then.
  bool checkGridNum();

  QLineEdit* tgsj;

 private:
  bool onScratch() const;
};
