#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

#include "core/db/database.h"
#include "coreui/lists/rules/columnstore.h"
#include "coreui/lists/rules/textindex.h"

// Window-free routines of the product list and its add and modify dialogs.
namespace goods {

constexpr auto kPlaceholderCode = "00000000";

// The product list query (selectGoods) with its bound values.
struct ListQuery {
  QString search;             // trimmed and upper-cased by the caller's box
  bool showForbidden = false;
  QString classPrefix;        // gc_sn begins with it; empty: every class
  QString orderField;         // a field of the list; empty or unknown: g_sn
  bool descending = false;
  // Only these columns (qmx_goods columns, gc_name, fzkc), named by the
  // program; empty: every column of the product and the two computed ones.
  QStringList columns;
  qint64 id = 0;              // not 0: that product only
};
db::Statement selectGoods(const db::Database& db, const ListQuery& q, int qtyDecimals);
db::ResultSet queryGoods(db::Database& db, const ListQuery& q, int qtyDecimals);
// The footer's stock total of the products not forbidden (search text and
// class prefix applied when given).
double stockTotal(db::Database& db, const QString& search, const QString& classPrefix);

// The live filter of the list over its loaded rows: T occurs, ignoring
// case, in g_sn, g_name, g_jm, g_sptm, gg_name or color_name. The six texts
// of each row are read once, so a keystroke costs one search per row.
class LiveFilter {
 public:
  explicit LiveFilter(const db::ResultSet& rows);
  explicit LiveFilter(const lists::ColumnStore& rows);
  bool matches(int row, const QString& text) const;
  // Rows holding the text, in order; every row for an empty text.
  std::vector<int> rowsMatching(const QString& text) const;
  // The footer's stock total over those rows: g_kc of the rows not
  // forbidden, as stockTotal() sums it, without a query per keystroke.
  double stockOf(const std::vector<int>& rows) const;

 private:
  template <class Rows>
  void readStock(const Rows& rows);
  lists::TextIndex index_;
  std::vector<double> stock_;  // g_kc, 0 for a forbidden row
};

// The first document number that uses the product: purchase line, sales
// line, goods-ledger row other than opening stock; empty when none.
QString firstUseNumber(db::Database& db, const QString& code);
// The refusals of the single delete; throws UserError.
void checkDelete(db::Database& db, const QString& code);
// Deletes the product's rows and its photo.
void deleteGoods(db::Database& db, const QString& code);

// g_jy of one product; the placeholder is never changed.
void setForbidden(db::Database& db, int id, bool forbidden);
// Inverts g_jy of each product; the placeholder is skipped.
void invertForbidden(db::Database& db, const QList<int>& ids);
// g_gdcbj of each product; returns the number of rows changed.
int setFixedCost(db::Database& db, const QList<int>& ids, bool fixed);

// A product code becomes a file name: refuses one that cannot be one.
void checkCodeAsFileName(const QString& code);
// picture/<code>.jpg beside the program, for a code that passed the check.
QString photoPath(const QString& code);

// What the add and modify dialogs save.
struct Fields {
  QString gcSn, className;
  int gcCid = 0;
  QString code, name, barcode;
  int tmtype = 1;  // 1 colour then size, 2 size then colour
  QString unit, colorName, colorzSn, cmzName, cmzSn, brand, style, remark;
  double zdkc = 0, jj = 0, sj = 0, sj1 = 0, sj2 = 0, sj3 = 0, sj4 = 0, sj5 = 0, lsj = 0, tc = 0;
  int tclb = 0;
  bool iszp = false, gdcbj = false;
  bool nameReminder = false;  // "重名提醒"
  bool sameCommissionForClass = false;  // modify only
  // The code automatic numbering proposed (add only). While the code is
  // still that proposal, a code another workstation took meanwhile moves
  // on to the next free one instead of being refused.
  QString proposedCode;
};

// Asked Yes/No by the form; false stops the save.
using Ask = std::function<bool(const QString& question)>;

inline const QString kCodeExists = QStringLiteral("商品编号已经存在，请重新输入！");
inline const QString kCodeExistsOnModify = QStringLiteral("商品编号已存在！");
inline const QString kZdkcInvalid = QStringLiteral("库存下限不是有效的数字！");

// The refusals every product save shares (class, code, name, unit, a code
// that cannot be a file name, a lower limit beyond its column); UserError.
void checkFields(const Fields& f);

// Writes one new qmx_goods row from the fields, the default columns
// included; the one insert of products, for the add dialog and the import.
// The caller has checked the fields and holds the write transaction.
// Returns the row's id.
qint64 insertGoods(db::Database& db, const Fields& f, const QString& supplierSn);
// The columns of that insert, the same for every product.
db::Row newGoodsRow(const Fields& f, const QString& supplierSn);

// What a new product was stored as.
struct Saved {
  QString code;
  // Said to the operator when the proposed code was taken meanwhile and
  // the product got the next free one.
  QString notice;
};

// Saving a new product: the questions first, then the code check, the
// insert and the SKU barcodes in one write transaction, so two
// workstations never store one code twice. Empty when a question was
// answered No.
std::optional<Saved> saveNew(db::Database& db, const Fields& f, const Ask& ask);

// The add dialog's QR field: a scanned text of exactly five parts split at
// full-width commas gives name (part 2), style (part 3) and brand (parts 4
// and 5, with a blank between); part 1 is not used. Empty otherwise.
struct QrText {
  QString name, style, brand;
};
std::optional<QrText> parseQrText(const QString& scanned);

// What the modify dialog read at its activation.
struct Original {
  int id = 0;
  QString code, name, unit, style, colorName;
};
// False when a question was answered No.
bool saveChanges(db::Database& db, const Original& old, const Fields& f, const Ask& ask);

// The SKU barcodes of a product after its save (colour × size rows of qmx_tm).
void rebuildProductBarcodes(db::Database& db, const QString& code, const QString& cmzSn, const QString& colorzSn,
                            int tmtype, const QString& barcode);

}  // namespace goods
