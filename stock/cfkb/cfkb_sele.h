#pragma once
#include "coreui/documents/lines/lineeditor.h"

class QComboBox;

// The colour x size quantity dialog of a split line (a goods a split makes,
// into the warehouse chosen here): the line editor with the
// split's unit price and amount. Modes (state::editMode) "cfkb_add" and
// "cfkb_modi" (the picker's scratch lines), "cfkb" (a line of the document
// being entered) and "cfkb_sh" (a line of a pending one). The opener's
// warehouse is the line's own; empty when adding.
class TF_Cfkb_Sele : public LineEditor {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Sele(QWidget* parent = nullptr);

  void prepare() override;
  void FormActivate() { prepare(); }
  void btnOKClick() override;
  // Re-prices the line at the chosen warehouse's cost and shows its stock;
  // the stock grid keeps the warehouse it opened on.
  void comCkPropertiesChange();

  QComboBox* comCk = nullptr;  // 入库仓库 (split only)

 protected:
  TF_Cfkb_Sele(QWidget* parent, const QString& prefix);
  bool isSplit() const { return config().prefix == QLatin1String("CF"); }
  // The warehouse the line goes out of or into.
  QString lineWarehouse() const;
  // The cells held to the stock grid; a split takes any quantity.
  virtual bool checkGridNum() { return true; }

 private:
  bool onScratch() const;
  bool suppress_ = false;
  QString warehouse_;
};

// The same dialog for a bundle's component: its warehouse is fixed by the
// opener (the component picker's or the line's), and every cell is held to
// that warehouse's stock.
class TF_Cfkb_Sele2 : public TF_Cfkb_Sele {
  Q_OBJECT
 public:
  explicit TF_Cfkb_Sele2(QWidget* parent = nullptr);
  // The first cell bundled beyond its stock is reported and made current;
  // false then.
  bool checkGridNum() override;
};
