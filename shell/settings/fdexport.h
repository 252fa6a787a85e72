#pragma once
#include <QDateTime>
#include <functional>

#include "core/db/database.h"
#include "platform/ui/basedialog.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace fdexport {

inline const QString kFolderMissing = QStringLiteral("导出失败，文件夹不存在！");
inline const QString kFileExists = QStringLiteral("导出失败，同名的导出文件已存在！");

// "系统数据库" + "yy_MM_dd_hh_mm_ss" + ".xlsx".
QString fileName(const QDateTime& at);

// Writes the branch workbook (sheets "1" to "5": goods, stock, sales lines
// and customer-return lines of documents dated from `from` to the end of
// `to`, the branch row) into `folder`, then records `today` as the last
// export day. Told the percentage done after each sheet. Returns the path;
// refuses a missing folder or an existing file, and records nothing then.
QString exportBranchData(db::Database& db, const QString& folder, const QString& from, const QString& to,
                         const QDateTime& now, const std::function<void(int)>& progress = {});

}  // namespace fdexport

// "数据导出": this shop's master data, stock and recent sales for the head
// office.
class TF_FdExport : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_FdExport(QWidget* parent = nullptr);

  QDateEdit* dtpFrom;
  QDateEdit* dtpTo;
  QLabel* lblLast;
  QLineEdit* edtPath;
  QPushButton* btnBrowse;
  QProgressBar* bar;
  QPushButton* btnOK;
  QPushButton* btnExit;

  void FormActivate() override;
  void btnOKClick();

  void confirmKey() override { btnOKClick(); }
};
