#pragma once
#include "coreui/lists/listscreen.h"

class QComboBox;
class QPushButton;

// "选择经办人": the handler picker beside a document form's handler list.
// The form sets openerTag to its tag and calls pick() with its list; the
// picked employee comes back refilled and selected in that list.
class TF_User2 : public lists::ListScreen {
  Q_OBJECT
 public:
  explicit TF_User2(QWidget* parent = nullptr);
  void FormActivate() override;

  // Shows the picker for the opener named by openerTag; true when the
  // opener's list was refilled.
  static bool pick(QComboBox* comUser);
  // The staff flag of an opener's tag (u_cg, u_xs, u_kc); empty for a tag
  // that is no document form's.
  static QString flagOfTag(const QString& tag);
  // Refills the list for the tag and selects the employee of that name.
  static bool refill(QComboBox* comUser, const QString& tag, const QString& userName);

  void btnOKClick();
  void btnAddClick();
  void btnModiClick();
  void confirmKey() override { btnOKClick(); }

  QPushButton* btnAdd;
  QPushButton* btnModi;
};
