#pragma once
#include "platform/ui/basedialog.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
namespace db {
class Database;
}

// "打印设置": the till receipt settings, the one row of qmx_posprint. The
// opener sets state::openerTag to "posxs" (till) or "hygl" (member screen).
class TF_PosPrinSet : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_PosPrinSet(QWidget* parent = nullptr);

  // On activation: list defaults, the installed printers, then the row.
  void loadSettings(db::Database& db);
  // "保存(F5)": replaces the row, shows "保存成功！" and closes.
  void btnSaveClick();
  void saveSettings(db::Database& db);
  void confirmKey() override { btnSaveClick(); }

  QCheckBox *pp_zjdy, *pp_bzxx, *pp_zdqz, *pp_xfjf, *pp_jedx, *pp_fkfs, *pp_dkqx;
  QComboBox *comKd, *pp_dyfs, *pp_dyj;
  QLineEdit *pp_bt1, *pp_bt2, *pp_jz1, *pp_jz2, *pp_fs, *pp_khs;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QGroupBox* contentGroup_ = nullptr;
  int storedPrinter_ = 0;  // kept when this computer lacks that printer
};
