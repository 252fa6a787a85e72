#pragma once
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "core/db/database.h"
#include "core/documents/documents.h"
#include "posting/audit/cancelaudit.h"
#include "posting/audit/dispatch.h"
#include "posting/store/linearith.h"

// The one writer of a document kind's rows. Lines and their colour x size
// cells are written the moment they are entered, under a provisional number
// and the current operator's name (state::curOperatorName); the save
// appends the header. Every write is one IMMEDIATE transaction, so a second
// workstation waits for it and a failure leaves nothing half-written.
// Table and column names come from the kind's registry entry; the line
// amount columns follow its price column (jh_dj → jh_tax, jh_taxdj, …).
// Whatever path hands a value in, the store checks it before writing:
// a number not finite or beyond its bound is UserError "“…”不是有效的数字，
// 请重新输入！", a negative cell "数量不能小于0，重新输入！", and a text
// holding a NUL is refused too.
namespace posting {

// One filled cell: colour and size by code.
struct CellQty {
  QString colorSn;
  QString sizeSn;
  double qty = 0;
  bool operator==(const CellQty&) const = default;
};

// A line as an editor hands it over.
struct LineInput {
  QString goodsSn;
  LineAmounts amounts;
  double received = 0;  // jh_rksl
  QString note;
  std::vector<CellQty> cells;  // in save order
  // Further line columns by the form's own constant names (a sale's cost
  // and retail price), bound as values.
  db::Row extra{};
  // Further columns of every cell (a till cell's stock when it was added).
  db::Row cellExtra{};
};

// Where a written line went: a line path takes a fresh number when another
// operator's working rows hold the provisional one.
struct LineWritten {
  qint64 lineId = 0;
  QString docNo;
};

// What the pending list is searched by (keys matched anywhere, % and _
// taken literally).
struct PendingFilter {
  QString partnerKey{};  // partner name, short code or code
  QString docKey{};      // number, warehouse name or code, note
  QString goodsKey{};    // colour x size view: goods code, name or short code
  bool descending = false;
  // Non-empty: only warehouses bound to this operator code (ck_asn).
  QString boundOperatorSn{};
  // Colour x size view: only the cells of lines whose quantity differs from
  // the sum of their cells.
  bool unequalLinesOnly = false;
};

// The header of a save: what the form collected. `fields` are further
// header columns by the form's own constant names, bound as values.
struct SaveInput {
  QString proposedNo;
  QString date;         // "yyyy-MM-dd"
  QString partnerText;  // the partner box as typed: the check refuses it empty
  QString partnerSn;
  QString handlerSn;
  QString warehouseSn;
  db::Row fields;
  // Later steps of the save (direct receive, contract link, balancing,
  // audit, log), run in order inside its transaction with the final number.
  std::vector<std::function<void(db::Database&, const QString& docNo)>> after;
};

// A stand-in for the bracket's work on a document with lines (a seam for
// tests that count the calls); the bracket itself runs the kind's
// registered checks and posting.
using FrameCall =
    std::function<void(db::Database&, const documents::TDocKind&, const QString& docNo, const PostingContext&)>;

class DocumentStore {
 public:
  // Throws std::invalid_argument for a kind without a header. A kind
  // without line amounts (a loan) gets the scratch list alone; a kind
  // without lines (a registration) the header paths and the bracket.
  DocumentStore(db::Database& db, const documents::TDocKind& kind);
  static DocumentStore forPrefix(db::Database& db, const QString& prefix);

  const documents::TDocKind& kind() const { return kind_; }
  db::Database& database() { return db_; }

  // --- working lines of the document being entered
  // Appends a line with its cells; takes a fresh number for `date` first
  // when another operator's working rows hold `docNo`.
  LineWritten addLine(const QString& docNo, const QString& date, const LineInput& line);
  // Rewrites a line's values and replaces its cells; takeOver makes it the
  // current operator's (a pending document's line edited by another).
  void updateLine(qint64 lineId, const LineInput& line, bool takeOver = false);
  // A line's cells in id order.
  std::vector<CellQty> cellsOfLine(qint64 lineId) const;
  // A line's stored values.
  std::optional<LineAmounts> lineAmounts(qint64 lineId) const;
  // Recomputes a line after a typed value in one of its cells; text that is
  // no number is refused before anything is written.
  LineAmounts editLineField(qint64 lineId, LineField field, const QString& typed, const LineDecimals& d);
  // Deletes one cell; the line follows the remaining quantity, and goes
  // when nothing remains. True when the line went.
  bool deleteCell(qint64 cellId, const LineDecimals& d);
  // The operator's working rows of the number: one row per cell with the
  // line's and the goods' columns (eid = the cell's id), in line order.
  db::ResultSet workingRows(const QString& docNo) const;
  int workingLineCount(const QString& docNo) const;
  // Moves the operator's working rows from one number to another.
  void renumber(const QString& from, const QString& to);
  // The entry date changed: the number for the new date (free of saved
  // headers and of other operators' rows), the working rows moved to it.
  QString changeEntryDate(const QString& docNo, const QString& newDate);
  // Deletes the operator's working rows of the number (closing unsaved).
  void discardWorking(const QString& docNo);
  // Deletes one of the operator's working lines with its cells; false when
  // the line is not the operator's working line of the number.
  bool deleteWorkingLine(const QString& docNo, qint64 lineId);

  // --- save
  // The save's checks in their order, as UserError with the message.
  void checkSave(const SaveInput& in) const;
  // Checks, takes the number inside the transaction (the proposed one when
  // it has the kind's form and is still free), moves the working rows to it, appends the pending header
  // and runs the later steps. Returns the number saved under.
  QString save(const SaveInput& in);

  // --- pending documents
  db::ResultSet pendingHeaders(const PendingFilter& f = {}) const;
  // The colour x size rows of pending documents (the partner key is not
  // used), with date, goods, warehouse, size and colour names and the
  // taxed amount zje and the line's quantity line_qty, by number, goods,
  // size, colour.
  db::ResultSet pendingCells(const PendingFilter& f = {}) const;
  // A cell of a pending document takes a typed quantity (empty: 0); its
  // line keeps its own. Refused when the cell or its document is gone or
  // audited.
  void setPendingCellQty(qint64 cellId, const QString& typed);
  // Deletes those cells that belong to pending documents, their lines left
  // as they are; returns how many went.
  int deletePendingCells(const std::vector<qint64>& cellIds);
  // Lines of a pending header (all operators' unless another header shares
  // its number), with goods columns, by id.
  db::ResultSet pendingLines(qint64 headerId) const;
  // Deletes a pending header with its own lines and cells; refused when the
  // header is gone or audited. Writes the log sentence.
  void deletePending(qint64 headerId);
  // Deletes one line of a pending header with its cells; the header's
  // amounts follow, and the last line takes the document with it. True when
  // the document went.
  bool deletePendingLine(qint64 headerId, qint64 lineId);
  // Rewrites a pending line (colour x size editor of the pending tab) and
  // the header amounts.
  void updatePendingLine(qint64 headerId, qint64 lineId, const LineInput& line);
  // Recomputes a pending line after a typed value, then the header amounts.
  LineAmounts editPendingLineField(qint64 headerId, qint64 lineId, LineField field, const QString& typed,
                                   const LineDecimals& d);
  // Header payable (and paid) from its lines; the quantity total for a
  // kind without prices; a stock kind's line sums.
  void updateHeaderAmounts(qint64 headerId);
  // Sets a pending header's date; refused when audited.
  void changePendingDate(qint64 headerId, const QString& newDate);

  // --- scratch list of the product picker (the operator's rows)
  qint64 addScratch(const LineInput& line);
  void updateScratch(qint64 scratchId, const LineInput& line);
  std::vector<CellQty> cellsOfScratch(qint64 scratchId) const;
  LineAmounts editScratchField(qint64 scratchId, LineField field, const QString& typed, const LineDecimals& d);
  void deleteScratch(qint64 scratchId);
  void clearScratch();
  // The picked lines (discount above 0) with goods columns, by id.
  db::ResultSet scratchLines() const;
  // Moves every scratch line with its cells into the working lines of the
  // number (taking a fresh one for `date` when another operator's working
  // rows hold it), in pick order, and empties the scratch list. Returns the
  // number written under.
  QString moveScratchToWorking(const QString& docNo, const QString& date, bool receivedAtOnce);
  // The same into a pending document.
  void moveScratchToPending(qint64 headerId, bool receivedAtOnce);

  // --- lines imported from a workbook (the scratch list's check rows)
  struct Imported {
    QString docNo;
    int lines = 0;
  };
  // Appends one line per importable check row of the operator (discount
  // column 0, a barcode in t_ph), in row order, at the checked price and
  // quantity, keeping the barcode, each with the one cell its barcode
  // stands for; a row whose barcode no longer names its product is passed
  // over. Lines already in the document keep their cells. Takes a fresh
  // number like moveScratchToWorking and empties the scratch list, all in
  // one transaction.
  Imported moveCheckedToWorking(const QString& docNo, const QString& date, bool receivedAtOnce);
  // The same for any document kind: where the check rows keep their flag
  // and its importable value, the received (issued) quantity of a line,
  // and further columns of a product's line (a sale's costs and retail
  // price), asked inside the write.
  struct CheckedImport {
    QString flagColumn = QStringLiteral("ts_dzl");
    QVariant importable = 0;
    bool receivedAtOnce = true;
    std::function<db::Row(db::Database&, const QString& goodsSn)> extra;
  };
  Imported moveCheckedToWorking(const QString& docNo, const QString& date, const CheckedImport& how);

  // --- audit and cancel: the one bracket
  // The audit of one document in one IMMEDIATE transaction: number repair
  // (kinds that share numbers), the pending header, audited meanwhile,
  // stray pending copies, the caller's prepare step, the kind's registered
  // checks (its refusals, as UserError), settlement by the amount paid,
  // audit mark and the kind's posting (which writes its log line).
  // Questions are asked before it.
  using PrepareAudit = std::function<void(db::Database&, const QString& docNo, qint64 headerId)>;
  struct AuditCall {
    QString docNo{};
    // Non-zero: this pending header is audited, its number read from it and
    // its operator keeping a shared number; UserError when it is gone.
    qint64 headerId = 0;
    // Who keeps a shared number; empty: the auditing operator.
    QString ownerName{};
    // Header changes at the moment of the audit, before the checks.
    PrepareAudit prepare{};
    // Refuse with UserError where a form's audit passes over: no pending
    // header, audited already; the lines are not required.
    bool strict = false;
    // Not strict: no pending header returns false instead of refusing.
    bool quietWhenUnsaved = false;
    // Non-zero: the caller's own pending header, inserted in this
    // transaction under a number no other header held, is audited; the
    // look-ups for audited, shared or stray copies of the number are skipped.
    qint64 insertedHeaderId = 0;
  };
  // False when nothing was audited.
  bool audit(const AuditCall& call, const PostingContext& ctx);
  // A form's audit of the number: false when the document has no line or
  // was audited meanwhile (its stray pending copies then go).
  bool audit(const QString& docNo, const PostingContext& ctx);
  // The audit of one pending header with changes made at its moment
  // (header values, balancing). False when nothing was audited; UserError
  // when the header is gone.
  bool auditPrepared(qint64 headerId, const PostingContext& ctx, const PrepareAudit& prepare);
  // Runs `frame` for a document with lines, in place of the bracket.
  bool audit(const QString& docNo, const PostingContext& ctx, const FrameCall& frame);
  // The cancel of an audit (posting/audit/cancelaudit.h): its refusals, the
  // kind's undo, the audit mark cleared and the log line in one IMMEDIATE
  // transaction. False when nothing was cancelled.
  bool cancel(const QString& docNo, const PostingContext& ctx, const CancelOptions& options = {});

 private:
  struct Cols;
  qint64 insertLine(const QString& docNo, const LineInput& line, const QString& operatorName);
  void writeCells(qint64 lineId, const QString& docNo, const QString& goodsSn, const std::vector<CellQty>& cells,
                  const QString& operatorName, const db::Row& cellExtra = {});
  void writeAmounts(qint64 lineId, const LineAmounts& a);
  // The kind's cost total follows the line's quantity.
  void syncCostTotal(qint64 lineId);
  db::Row scratchExtras(const LineInput& line, const db::Row& written) const;
  struct PendingHeader {
    qint64 id = 0;
    QString docNo;
    QString operatorName;
    bool shared = false;  // another header carries the number
  };
  PendingHeader pendingHeader(qint64 headerId) const;
  // Whether the current operator has a saved header of the number.
  bool savedByOperator(const QString& docNo) const;
  void updateHeaderQuantity(qint64 headerId);
  void updateHeaderSums(qint64 headerId);
  // `select` over a cell of a pending document, joined with its line (b)
  // and header (c).
  db::Statement pendingCellOf(qint64 cellId, const QString& select) const;
  db::ResultSet pendingStockHeaders(const PendingFilter& f) const;
  // A header-only kind's pending list: its partner's name, by date.
  db::ResultSet pendingHeaderOnly(const PendingFilter& f) const;
  // The header's own lines: its operator's alone when the number is shared.
  db::Statement ownLines(const PendingHeader& h, const QString& select) const;
  void deleteDocumentRows(const PendingHeader& h);
  bool hasLines(const QString& docNo) const;
  void settle(const QString& docNo, qint64 headerId, const PostingContext& ctx);
  void auditHeader(const QString& docNo, qint64 id, const PostingContext& ctx, const PostingFn& post);

  db::Database& db_;
  const documents::TDocKind& kind_;
};

// A text matched anywhere by LIKE ... ESCAPE '\': its % and _ are literal.
QString likeContains(const QString& text);

}  // namespace posting
