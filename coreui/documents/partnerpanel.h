#pragma once
#include <QFrame>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid {
class GridView;
}

// The supplier or customer picker that a document window lays over its
// tab: a search box, the partner grid filtered as typed, "确定(F5)" or a
// double click to take a row, "退出(Esc)". The window places it and
// reacts to `picked`; the add and modify buttons show only when the window
// hands in what they open.
class PartnerPanel : public QFrame {
  Q_OBJECT
 public:
  struct Side {
    QString table;        // qmx_ghsxx / qmx_khxx
    QString prefix;       // "ghs" / "kh": the columns are prefix + "_sn", ...
    QString typeColumn;   // shown type column of the list (empty: none)
    QString typeJoin;     // join that brings the type column (empty: none)
    QString searchLabel;  // "查找供货商(F2)：" (empty: no search box)
    QString nameCaption;  // "供货商名称"
    QString typeCaption;  // "供货商类型"
    QString allCaption;   // "查询全部供货商" (empty: no tick)
    QString allText;      // what the tick puts into the opener's box
    bool hasOrder = false;  // "编号顺序"/"编号倒序"
    // The column suffixes a typed text is looked for in (any of them).
    QStringList matched = {"_name", "_jm", "_sn", "_tele", "_address"};
  };
  static Side suppliers();
  static Side customers();

  PartnerPanel(const Side& side, QWidget* parent);
  const Side& side() const { return side_; }

  // Shows the panel filtered by the text, or with the filter cleared.
  void showFiltered(const QString& key);
  void showAll();
  void hidePanel();
  bool shown() const { return !isHidden(); }

  // The OR filter over the side's matched columns (name, short code, code,
  // phone and address unless the opener names fewer); the opener's words
  // for "all" count as empty.
  void ghsFilter(const QString& key);
  QString filterKey() const { return key_; }
  // Reads the list again with the current filter and order.
  void reload();
  // "编号倒序" (newest first) or not.
  void setDescending(bool descending);
  bool descending() const;

  // "确定(F5)" and the double click: the selected row, when there is one.
  void btnGhsOKClick();
  void btnGhsExitClick() { hidePanel(); }
  void btnGhsAddClick();
  void btnGhsModiClick();
  // F2 inside the panel.
  void focusSearch();

  // What the add and modify buttons open; the modify one gets the row's code.
  void setEditors(std::function<void()> add, std::function<void(const QString& sn)> modify);
  bool canAdd() const;
  bool canModify() const;

  QString currentSn() const;
  QString currentName() const;

  QLineEdit* searchBox() const { return tkey_; }
  QComboBox* orderBox() const { return comSx_; }
  QCheckBox* allTick() const { return chkAll_; }
  grid::GridView* grid() const { return grid_; }

 signals:
  void picked(const QString& sn, const QString& name);
  // The "all" tick was set: the opener shows all partners again.
  void allPicked();

 private:
  QString column(const char* suffix) const;
  db::Statement listStatement() const;

  Side side_;
  QString key_;
  bool loading_ = false;
  QLineEdit* tkey_ = nullptr;
  QComboBox* comSx_ = nullptr;
  QCheckBox* chkAll_ = nullptr;
  grid::GridView* grid_ = nullptr;
  QPushButton* btnAdd_ = nullptr;
  QPushButton* btnModi_ = nullptr;
  std::function<void()> add_;
  std::function<void(const QString&)> modify_;
};
