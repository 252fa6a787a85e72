#pragma once
#include "purchasing/cgjh_add.h"

// The loan goods picker: the receipt's picker over the goods stocked in the
// loan's warehouse, each picked through the loan line editor (no repeat
// question, no stock test here), the scratch list moved into the loan
// being entered or into a pending one.
class TF_Khjhgl_Add : public TF_Cgjh_Add {
  Q_OBJECT
 public:
  explicit TF_Khjhgl_Add(QWidget* parent = nullptr);

  void prepare();
  void FormActivate() { prepare(); }
  void btnSeleClick() override;
  // Width of the "所选商品" group for a window of that width.
  static int selectedGroupWidth(int windowWidth);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  QString documentPrefix() const override { return QStringLiteral("JH"); }
  QString modeStem() const override { return QStringLiteral("khjh"); }
  TF_Cgjh_Sele& lineEditor() override;
  GoodsList listStatement(bool byClass) const override;
  QString moveScratch() override;
  QString closeQuestion() const override { return QStringLiteral("所选商品还未保存，是否保存？"); }
};
