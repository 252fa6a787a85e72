#pragma once
#include <QFrame>
#include <QString>

namespace grid {
class GridView;
}

// The goods list a ranking lays over itself below its goods box: goods in
// use (not the amount-only placeholder) with their class, filtered by a
// text on name, short code, code or model (规格型号); "确定(F5)" or a double
// click takes the current goods, "退出(Esc)" hides the list.
class GoodsListPanel : public QFrame {
  Q_OBJECT
 public:
  explicit GoodsListPanel(QWidget* parent);

  // Reads the list again filtered by the text (empty: every goods) and
  // shows it; `showLast` shows it as last filtered.
  void showFiltered(const QString& text);
  void showLast();
  // Reads the whole list unless it was read before, without showing it.
  void loadOnce();
  void hidePanel() { hide(); }
  bool shown() const { return !isHidden(); }
  // "确定(F5)": the current goods, when there is one.
  void take();

  grid::GridView* grid() const { return grid_; }
  int rowCount() const;
  // The current goods' code, name, unit and model (规格型号); empty when none.
  QString current(const QString& column) const;

 signals:
  void picked(const QString& goodsSn, const QString& goodsName);

 private:
  void load(const QString& text);

  grid::GridView* grid_ = nullptr;
  bool loaded_ = false;
};
