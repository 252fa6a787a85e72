#pragma once
#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;
namespace db {
class Database;
}

// Skins are Qt style sheets kept beside the program as
// skinfiles/<name>.skinres; each operator has one in qmx_skin.
namespace skins {

inline const QString kDefaultSkin = QStringLiteral("iMaginary");

// The names the skin form offers, in their fixed order.
const QStringList& names();

// The skin of the first qmx_skin row ("" when there is none).
QString firstRowSkin(db::Database& db);
// The operator's skin; an operator without a row gets one with the default.
QString operatorSkin(db::Database& db, const QString& operatorName);
void storeOperatorSkin(db::Database& db, const QString& operatorName, const QString& skin);

// Path of a skin's file in the program folder.
QString skinFile(const QString& name);

// The skin last applied ("" before any).
QString appliedSkin();

// Makes the application's style the one that masks passwords with "*".
// Done before the first window, so that no window is polished twice.
void installPasswordStyle();

}  // namespace skins

// "更换皮肤": the operator picks a skin; it also holds the two routines that
// apply one. One instance for the whole run (forms::get<TF_Skin>()).
class TF_Skin : public QDialog {
  Q_OBJECT
 public:
  explicit TF_Skin(QWidget* parent = nullptr);

  // Loads the skin file and applies it to every window. A missing or
  // unreadable file leaves the current look and returns false.
  bool ChangeSkin(const QString& name);
  // Applies the logged-in operator's skin (creating the operator's row).
  void setAdminSkin();

  QComboBox* comSkin;
  QPushButton* btnOK;

  void FormActivate();
  void comSkinChange();
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool filling_ = false;
};
