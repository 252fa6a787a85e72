#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/db/database.h"
#include "platform/base/table.h"

// The one engine behind the import wizards (products, customers,
// suppliers, members): the field catalogue lookup, the mapping of the opened sheet
// (qmx_importchk), the staged rows (qmx_importdata) and the import itself.
// The working rows belong to the operator who opened the workbook (their
// a_name), so imports on several workstations do not meet.
// Every imported row is one transaction together with its side records and
// opening ledger rows, so a row that fails leaves nothing behind.
namespace importing {

enum class Target { Goods, Customers, Suppliers, Members };

// qmx_goods, qmx_khxx, qmx_ghsxx or qmx_hyxx: the i_tablename of the catalogue rows.
QString targetTable(Target target);

inline const QString kNotExcel = QStringLiteral("您没有安装Excel或导入文件不是Excel，不能进行导入操作！");
inline const QString kNoData = QStringLiteral("模板中没有数据，不能进行导入操作！");
inline const QString kImported = QStringLiteral("导入成功");
inline const QString kUnitMissing = QStringLiteral("导入失败,单位不能为空!");
inline const QString kCodeExists = QStringLiteral("导入失败,商品编号已经存在!");
inline const QString kNameExists = QStringLiteral("导入失败,商品名称已经存在!");
inline const QString kMemberNameMissing = QStringLiteral("导入失败,会员名称不能为空!");
inline const QString kMemberCardExists = QStringLiteral("导入失败,会员卡号不能重复!");
inline const QString kMemberNameExists = QStringLiteral("导入失败,会员名称已经存在!");
inline const QString kNoBirthday = QStringLiteral("生日为空，将使用默认日期!");
inline const QString kNoJoinDate = QStringLiteral("加入日期为空，将使用默认日期!");
inline const QString kNoSex = QStringLiteral("性别为空，将使用默认性别!");
// Without automatic numbers the card numbers must come from the sheet.
inline const QString kNoCardColumn = QStringLiteral("没有字段对应会员卡号，请勾选“自动编号”或选择会员卡号字段！");
// A colour or size group cell that stands for the built-in group.
inline const QString kAnyColour = QStringLiteral("不关心颜色");
inline const QString kAnySize = QStringLiteral("不关心尺码");
inline const QString kBuiltinGroup = QStringLiteral("100001");

// States of a staged row (id_image).
enum RowState { Pending = 1, Done = 2, Failed = 3 };

// The i_fieldid the header text maps to for the target table, empty when
// none does. The header is compared as it stands.
QString importFieldId(db::Database& db, const QString& header, const QString& table);

// The first sheet of a workbook, read whole from the file: its name and its
// table (the first row gives the column names). Any reading failure is
// kNotExcel.
struct Sheet {
  QString path;
  QString name;
  DataTable table;
};
Sheet readWorkbook(const QString& path);
// The first sheet's rows alone, with readWorkbook's refusal, for a caller
// that needs no sheet name: the workbook is parsed once, not once for its
// names and again for the sheet.
DataTable readFirstSheet(const QString& path);

// Empties the operator's qmx_importchk rows and adds one per sheet column
// in order, ticked when the header maps to a field of the target.
void loadMapping(db::Database& db, Target target, const QStringList& columns, const QString& owner);
void clearMapping(db::Database& db, const QString& owner);
// Empties both working tables of the owner (a wizard closing).
void clearWorkingRows(db::Database& db, const QString& owner);
// The key of one wizard's working rows: the operator name and a tag of the
// wizard window, so two workstations logged in as one operator keep their
// own mapping and staged rows. Fits the 32 characters of a_name.
QString workingOwner(const QString& operatorName, const QString& tag);
// A fresh random tag for workingOwner.
QString newWorkingTag();
// Changes one mapping row: unticking clears its field.
void setMapping(db::Database& db, qint64 id, bool selected, const QString& fieldId);
// Field -> sheet column as qmx_importchk says (a later row wins).
QHash<QString, QString> fieldColumns(db::Database& db, const QString& owner);

// Settings of one run, as the wizard's controls give them.
struct Options {
  bool selectAll = true;
  // Products and members.
  bool autoNumber = true;
  bool uniqueNames = false;
  // Members only: the level and discount method of every imported member.
  QString levelSn;
  QString methodSn;
  QString classCid;  // gc_cid of the chosen leaf class: the code prefix
  QString classSn;   // gc_sn
  // The operator of the opening ledger rows.
  QString operatorName;
  // Key of the working rows (workingOwner); the operator name when empty.
  QString owner;
  QString today;  // "yyyy-MM-dd"
  // Told the rows walked and the staged total between committed batches,
  // never inside a transaction; false stops the run there: the rows not
  // reached stay pending and count as cancelled.
  std::function<bool(int walked, int total)> progress;
  // How long one batch of imported rows holds the write lock at most.
  int batchMilliseconds = 200;
  QString workingKey() const { return owner.isEmpty() ? operatorName : owner; }
};

// Empties the operator's qmx_importdata rows and stages one row per sheet
// row that has a name; returns how many were staged.
int stageRows(db::Database& db, Target target, const DataTable& sheet, const Options& options);
// Ticks or unticks every staged row.
void selectAllRows(db::Database& db, bool on, const QString& owner);
void selectRow(db::Database& db, qint64 id, bool on);

struct Summary {
  int counted = 0;
  int imported = 0;
  int cancelled = 0;
  int failed() const { return counted - cancelled - imported; }
  // The closing message of a run.
  QString message() const;
};

// Imports the ticked staged rows of the sheet they were staged from and
// writes each row's outcome into qmx_importdata; a row imported by an
// earlier run of the same staging is passed over. No staged row at all is
// UserError(kNoData). A failure that is no row's fault (the database going
// away) stops the run after undoing the row it happened in.
Summary importRows(db::Database& db, Target target, const DataTable& sheet, const Options& options);

// A number cell: a number as it stands, a text parsed after trimming (with
// or without thousands separators), an empty cell 0. Anything else is "导入失败," + caption + "不是有效的数字!".
double numberCell(const QVariant& cell, const QString& caption);
// "导入失败," + caption + "不是有效的数字!": also a number too large for its column.
QString notANumber(const QString& caption);

// The headers of the shipped template of a target, in catalogue order, and
// the file name under the program folder's 模板文件/.
QStringList templateColumns(Target target);
QString templateFileName(Target target);
// Writes the templates of every target into the folder.
void writeTemplates(const QString& folder);

}  // namespace importing
