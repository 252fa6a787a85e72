/*
 * Holds the fixed tables that describe document kinds and goods-ledger kinds, and the lookups over
 * them. makeKinds and makeLedgerKinds each run once, on first use, and the results live in
 * function statics, so pointers and references handed out stay valid while the program runs. The
 * list of colour-and-size tables is derived from the document kinds and doubles as the whitelist
 * for table names. Adding a kind to makeKinds therefore extends the lookups and the whitelist
 * together.
 */
#include "posting/dockinds.h"

#include <algorithm>
#include <stdexcept>

namespace dockinds {

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Groups the header's six names so that a table row reads as one unit. An empty string means the
// kind names no such column, and callers must test for that before building a statement.
struct Header {
  const char* table;
  const char* number;
  const char* date;
  const char* status;
  const char* checker;
  const char* checkDate;
};

// Copies one table row into a TDocKind. The strings are passed by position, so swapping two of
// them still compiles. The three size-row and size-ledger flags are not set here but in the loop
// at the end of makeKinds.
TDocKind kind(const char* prefix, const char* window, const char* doc, Header h, const char* lines,
              const char* lineNumber, const char* sizes, const char* ledger, StockMove move, const char* audit,
              const char* cancel, const char* right, int position) {
  TDocKind k;
  k.prefix = u(prefix);
  k.windowName = u(window);
  k.docName = u(doc);
  k.headerTable = u(h.table);
  k.numberColumn = u(h.number);
  k.dateColumn = u(h.date);
  k.statusColumn = u(h.status);
  k.checkerColumn = u(h.checker);
  k.checkDateColumn = u(h.checkDate);
  k.lineTable = u(lines);
  k.lineNumberColumn = u(lineNumber);
  k.sizeTable = u(sizes);
  k.ledgerKind = u(ledger);
  k.stockMove = move;
  k.auditRoutine = u(audit);
  k.cancelRoutine = u(cancel);
  k.cancelRightModule = u(right);
  k.cancelRightPosition = position;
  return k;
}

// Order matters to the lookups: kindByPrefix takes the first match and sizeTables keeps the order
// of first appearance.
std::vector<TDocKind> makeKinds() {
  using SM = StockMove;
  std::vector<TDocKind> k;
  // Receipts carry their number in j_sn, in header and lines alike, while the other documents use
  // gl_djh. Code must take the column from the kind instead of assuming gl_djh.
  k.push_back(kind("CJ", "采购进货", "采购进货单", {"qmx_jhd", "j_sn", "j_jhrq", "j_status", "j_checker", "j_chkrq"},
                   "qmx_jhsp", "j_sn", "qmx_jhspmx", "cj", SM::BookThenIssue, "auditPurchase",
                   "cancelAuditPurchase", "cggl", 10));
  k.push_back(kind("CT", "采购退货", "采购退货单",
                   {"qmx_thd", "gl_djh", "th_thrq", "th_status", "th_checker", "th_chkrq"}, "qmx_thsp", "gl_djh",
                   "qmx_thspmx", "ct", SM::Both, "auditPurchaseReturn", "cancelAuditPurchaseReturn", "cggl", 11));
  // Stock-in names no date or status columns and no ledger kind, as it moves just the current
  // stock. The same holds for CK below.
  k.push_back(kind("RK", "商品入库", "入库单", {"qmx_rkd", "gl_djh", "", "", "", ""}, "qmx_rksp", "gl_djh",
                   "qmx_rkspmx", "", SM::CurrentOnly, "TF_Cgrk.checkDj", "TF_Cgrk.unCheck", "", 0));
  // A sale has a checker but no check-date column, and so does the customer return.
  k.push_back(kind("XS", "商品销售", "销售单", {"qmx_lsxsd", "gl_djh", "ls_xsrq", "ls_status", "ls_checker", ""},
                   "qmx_lsxssp", "gl_djh", "qmx_lsxsspmx", "xs", SM::BookThenIssue, "auditSales",
                   "cancelAuditSales", "xsgl", 11));
  k.push_back(kind("XT", "顾客退货", "顾客退货单", {"qmx_xsthd", "gl_djh", "th_xsrq", "th_status", "th_checker", ""},
                   "qmx_xsthsp", "gl_djh", "qmx_xsthspmx", "xt", SM::Both, "auditCustomerReturn",
                   "cancelAuditCustomerReturn", "xsgl", 12));
  k.push_back(kind("CK", "商品出库", "出库单", {"qmx_ckd", "gl_djh", "", "", "", ""}, "qmx_cksp", "gl_djh",
                   "qmx_ckspmx", "", SM::CurrentOnly, "TF_Spck.checkDj", "TF_Spck.unCheck", "", 0));
  k.push_back(kind("DB", "库存调拨", "库存调拨单",
                   {"qmx_kcdbd", "gl_djh", "db_dbrq", "db_status", "db_checker", "db_chkrq"}, "qmx_dbsp", "gl_djh",
                   "qmx_dbspmx", "db", SM::Both, "TF_Kcdb.checkDj", "cancelAuditTransfer", "kcgl", 12));
  k.push_back(kind("PD", "库存盘点", "库存盘点单", {"qmx_kcpd", "gl_djh", "pd_rq", "pd_status", "pd_checker", "pd_chkrq"},
                   "qmx_kcpdsp", "gl_djh", "qmx_kcpdspmx", "pd", SM::Both, "TF_Kcpd.checkDj",
                   "cancelAuditStocktake", "kcgl", 13));
  k.push_back(kind("BS", "商品报损/报溢", "商品报损单",
                   {"qmx_bsd", "gl_djh", "bs_bsrq", "bs_status", "bs_checker", "bs_chkrq"}, "qmx_bssp", "gl_djh",
                   "qmx_bsspmx", "bs", SM::Both, "TF_Bsby.checkDJ", "cancelAuditLoss", "kcgl", 14));
  k.push_back(kind("BY", "商品报损/报溢", "商品报溢单",
                   {"qmx_byd", "gl_djh", "by_byrq", "by_status", "by_checker", "by_chkrq"}, "qmx_bysp", "gl_djh",
                   "qmx_byspmx", "by", SM::Both, "TF_Bsby.checkDJBy", "cancelAuditOverflow", "kcgl", 14));
  k.push_back(kind("CF", "商品拆分捆绑", "商品拆分单",
                   {"qmx_cfd", "gl_djh", "cf_cfrq", "cf_status", "cf_checker", "cf_chkrq"}, "qmx_cfsp", "gl_djh",
                   "qmx_cfspmx", "cf", SM::Both, "TF_Cfkb.checkDj", "cancelAuditSplit", "kcgl", 15));
  k.push_back(kind("KB", "商品拆分捆绑", "商品捆绑单",
                   {"qmx_kbd", "gl_djh", "kb_kbrq", "kb_status", "kb_checker", "kb_chkrq"}, "qmx_kbsp", "gl_djh",
                   "qmx_kbspmx", "kb", SM::Both, "TF_Cfkb.checkDjKb", "cancelAuditBundle", "kcgl", 15));
  // Loans and loan returns share header, line and size tables, so a table name alone does not tell
  // JH from HH; the prefix or the ledger kind does.
  k.push_back(kind("JH", "客户借货管理", "借货单", {"qmx_khjh", "gl_djh", "jh_rq", "jh_status", "jh_checker", "jh_chkrq"},
                   "qmx_khjhsp", "gl_djh", "qmx_khjhspmx", "jh", SM::Both, "TF_Khjhgl.checkDj", "cancelAuditLoan",
                   "rcgl", 4));
  k.push_back(kind("HH", "客户借货管理", "还货单", {"qmx_khjh", "gl_djh", "jh_rq", "jh_status", "jh_checker", "jh_chkrq"},
                   "qmx_khjhsp", "gl_djh", "qmx_khjhspmx", "hh", SM::Both, "TF_Khjhgl_Hh.btnOKClick",
                   "cancelAuditLoanReturn", "rcgl", 4));
  // A gift exchange has lines but no colour-and-size table, and without a cancel routine it has no
  // cancel right either.
  k.push_back(kind("DH", "兑换赠品", "赠品兑换单", {"qmx_dhd", "gl_djh", "", "", "", ""}, "qmx_dhzp", "gl_djh", "",
                   "dh", SM::Both, "TF_Dhzp.btnOkClick", "", "", 0));
  // The opening stock has an empty prefix, so kindByPrefix returns this entry for an empty string,
  // not null. Callers that treat an empty prefix as unknown must check it themselves.
  k.push_back(kind("", "库存商品期初建帐", "", {"", "", "", "", "", ""}, "", "", "", "qc", SM::Both,
                   "TF_Qcjz_Add.saveValue", "", "", 0));
  // Flags true for just a few kinds are set by prefix here, which keeps them out of the long
  // argument lists. A new kind gets false for all three unless it is named here.
  for (auto& d : k) {
    d.sizeRowsCarryWarehouse = d.prefix == "CF" || d.prefix == "KB";
    d.sizeRowsCarryOldQty = d.prefix == "PD";
    // The stock-in and stock-out screens create returns of these kinds too.
    d.writesSizeLedger = d.prefix == "CJ" || d.prefix == "CT" || d.prefix == "XS" || d.prefix == "XT";
  }
  return k;
}

// Fills the struct by position, so the argument order must follow the field order of LedgerKind.
LedgerKind lk(const char* code, Replay replay, Cost cost, int sign, bool setsCost) {
  return {u(code), replay, cost, sign, setsCost};
}

std::vector<LedgerKind> makeLedgerKinds() {
  using R = Replay;
  using C = Cost;
  // Direction and sign work together: Out with +1 (xs) stores 3 for a sale of 3 and lowers the
  // stock by 3, while Out with -1 (xt) stores -2 for a return of 2 and so raises it by 2. In with
  // -1 (ct, bs) lowers it likewise. The last value is true exactly for the kinds whose cost rule
  // is not Never; keep the two in step when adding a kind.
  return {
      lk("qc", R::In, C::Always, +1, true),   lk("cj", R::In, C::Always, +1, true),
      lk("ct", R::In, C::Always, -1, true),   lk("xs", R::Out, C::Never, +1, false),
      lk("xt", R::Out, C::Never, -1, false),  lk("pd", R::In, C::Always, 0, true),
      lk("db", R::In, C::WhenPositive, 0, true), lk("bs", R::In, C::Never, -1, false),
      lk("by", R::In, C::Never, +1, false),   lk("cf", R::In, C::WhenPositive, 0, true),
      lk("kb", R::In, C::Always, 0, true),    lk("jh", R::Out, C::Never, +1, false),
      lk("hh", R::In, C::Never, +1, false),   lk("dh", R::Out, C::Never, +1, false),
      lk("sc", R::In, C::Always, 0, true),    lk("st", R::In, C::Always, 0, true),
      lk("jg", R::In, C::Always, 0, true),    lk("ws", R::In, C::Always, 0, true),
      lk("pl", R::In, C::Never, 0, false),    lk("bf", R::In, C::Never, 0, false),
      lk("wp", R::In, C::Never, 0, false),    lk("wt", R::In, C::Never, 0, false),
      lk("bh", R::In, C::WhenPositive, 0, true), lk("ly", R::Out, C::Never, 0, false),
      lk("lt", R::Out, C::Never, 0, false),
  };
}

}  // namespace

const std::vector<TDocKind>& docKinds() {
  static const std::vector<TDocKind> kinds = makeKinds();
  return kinds;
}

const std::vector<LedgerKind>& ledgerKinds() {
  static const std::vector<LedgerKind> kinds = makeLedgerKinds();
  return kinds;
}

// The comparison is case-sensitive: "XT" finds the customer return, "xt" finds nothing, since
// lower-case codes belong to ledgerKind. The pointer refers into the static list and must not be
// deleted.
const TDocKind* kindByPrefix(const QString& prefix) {
  for (const auto& k : docKinds())
    if (k.prefix == prefix) return &k;
  return nullptr;
}

const LedgerKind* ledgerKind(const QString& code) {
  for (const auto& k : ledgerKinds())
    if (k.code == code) return &k;
  return nullptr;
}

// Built once from the kinds, skipping empty names and repeats: the sixteen kinds give thirteen
// tables, because two name none and HH repeats JH's.
const std::vector<QString>& sizeTables() {
  static const std::vector<QString> tables = [] {
    std::vector<QString> out;
    for (const auto& k : docKinds())
      if (!k.sizeTable.isEmpty() && std::find(out.begin(), out.end(), k.sizeTable) == out.end())
        out.push_back(k.sizeTable);
    return out;
  }();
  return tables;
}

// An empty name is false, as the list holds no empty entry.
bool isSizeTable(const QString& table) {
  const auto& t = sizeTables();
  return std::find(t.begin(), t.end(), table) != t.end();
}

// Returns the entry of the static list, not the argument, so the reference outlives a temporary
// passed in.
const QString& checkedSizeTable(const QString& table) {
  for (const auto& t : sizeTables())
    if (t == table) return t;
  throw std::invalid_argument("not a colour-and-size table of a document kind: " + table.toStdString());
}

}  // namespace dockinds
