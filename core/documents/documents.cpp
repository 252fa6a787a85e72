/*
 * Describes the shop's document kinds as data: the tables and columns that hold a kind's header,
 * lines and colour-and-size cells, how it moves stock, which right cancels it and how it prints.
 * The two make functions fill constant lists at the first call of docKinds() and ledgerKinds();
 * after that the lookups scan those lists and hand out pointers into them. A document kind refers
 * to its ledger kind by a short code, which ledger() resolves. The two till kinds are built apart
 * from the list, so no lookup or collected table list reaches them. The functions only return
 * names, rules and texts; none of them runs a query.
 */
#include "core/documents/documents.h"
#include "core/documents/tillkinds.h"

#include <algorithm>
#include <stdexcept>

namespace documents {

namespace {

// Number column of most headers, of every line table but the purchase's and
// of every colour-and-size table; operator column of every table.
const QString gl = QStringLiteral("gl_djh");
const QString op = QStringLiteral("a_name");

// Fills in the columns that all cell tables have in common: gl_djh for the number, tid for the
// line and t_sl for the quantity. A new cell table must therefore use these three names or be
// described by hand. carryWarehouse is set for splits and bundles, whose cells have their own
// warehouse, and carryOldQty for the stocktake alone.
SizeRows cells(const char* table, bool carryWarehouse = false, bool carryOldQty = false) {
  return {.table = QString::fromLatin1(table),
          .number = gl,
          .line = QStringLiteral("tid"),
          .quantity = QStringLiteral("t_sl"),
          .carryWarehouse = carryWarehouse,
          .carryOldQty = carryOldQty};
}

// The kinds that move goods, then the registrations that move money only.
std::vector<TDocKind> makeKinds() {
  using SM = StockMove;
  // The order of the entries matters: the lookups return the first match and the collected lists
  // keep this order. Designated initialisers must follow the order in which the struct declares
  // its fields, so a new field goes at its declared place in an entry, not at the end.
  std::vector<TDocKind> k;

  // A purchase receipt: supplier, warehouse, lines with colour-and-size
  // cells. Its audit, the purchase posting auditPurchase (registered in
  // posting for "CJ"), raises the book stock by the full line quantity and
  // the current stock by the received quantity jh_rksl, writes cj rows (+
  // the line quantity) into the goods ledger and its cells into the
  // colour-and-size ledger, and journals what was paid. Its cancel,
  // cancelAuditPurchase, needs right cggl 10.
  k.push_back({.prefix = "CJ",
               .windowName = "采购进货",
               .docName = "采购进货单",
               .header = {.table = "qmx_jhd",
                          .number = "j_sn",
                          .date = "j_jhrq",
                          .status = "j_status",
                          .checker = "j_checker",
                          .checkDate = "j_chkrq",
                          .partner = "ghs_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .payable = "j_yfje",
                          .paid = "j_sfje",
                          .settle = "j_jsfs",
                          .discount = "j_yhje",
                          .returnMark = "j_th",
                          .returnSource = "j_dhdid",
                          .note = "j_note",
                          .handler = "u_sn",
                          .contract = "ht_sn",
                          .invoiceNumber = "j_fpno",
                          .invoiceAmount = "j_fpje",
                          .freight = "j_yf",
                          .packing = "j_bzf",
                          .feePayer = "j_yffs",
                          .account = "j_kmmc",
                          .paidBack = "j_hkje",
                          .partnerNumber = "j_sn2",
                          .closed = "j_crk",
                          .owing = "j_qk"},
               .lines = {.table = "qmx_jhsp",
                         .number = "j_sn",
                         .goods = "g_sn",
                         .quantity = "jh_sl",
                         .price = "jh_dj",
                         .operatorName = op,
                         .tax = "jh_tax",
                         .taxedPrice = "jh_taxdj",
                         .discount = "jh_dzl",
                         .amount = "jh_je",
                         .taxAmount = "jh_taxje",
                         .total = "jh_zje",
                         .received = "jh_rksl",
                         .note = "jh_bz",
                         .serial = "g_xlh",
                         .gapIgnoresDiscount = true},
               .sizes = cells("qmx_jhspmx"),
               .side = Side::Supplier,
               .ledgerKind = "cj",
               .sharesNumbers = true,
               .stockMove = SM::BookThenIssue,
               .writesSizeLedger = true,
               .writesCashJournal = true,
               .audited = true,
               .cancellable = true,
               .cancelRight = {"cggl", 10},
               .print = {.rows = PrintRows::PerCell,
                         .lineKey = "j_sn",
                         .goodsColumns = {"g_bz", "g_sccs"},
                         .className = true,
                         .amounts = PrintAmounts::Plain,
                         .ordered = true}});
  // A purchase return: the receipt's mirror, stored with negated header
  // amounts; both stocks move at audit (auditPurchaseReturn, cancelled by
  // cancelAuditPurchaseReturn).
  k.push_back({.prefix = "CT",
               .windowName = "采购退货",
               .docName = "采购退货单",
               .header = {.table = "qmx_thd",
                          .number = gl,
                          .date = "th_thrq",
                          .status = "th_status",
                          .checker = "th_checker",
                          .checkDate = "th_chkrq",
                          .partner = "ghs_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .payable = "th_yfje",
                          .paid = "th_sfje",
                          .settle = "th_jsfs",
                          .note = "th_note",
                          .handler = "u_sn",
                          .invoiceNumber = "th_fpno",
                          .invoiceAmount = "th_fpje",
                          .account = "th_kmmc",
                          .paidBack = "th_hkje",
                          .owing = "th_qk",
                          .amountSign = -1},
               .lines = {.table = "qmx_thsp",
                         .number = gl,
                         .goods = "g_sn",
                         .quantity = "th_sl",
                         .price = "th_dj",
                         .operatorName = op,
                         .tax = "th_tax",
                         .taxedPrice = "th_taxdj",
                         .discount = "th_dzl",
                         .amount = "th_je",
                         .taxAmount = "th_taxje",
                         .total = "th_zje",
                         .note = "th_bz"},
               .sizes = cells("qmx_thspmx"),
               .side = Side::Supplier,
               .ledgerKind = "ct",
               .sharesNumbers = true,
               .returnOf = "CJ",
               .stockMove = SM::Both,
               .writesSizeLedger = true,
               .writesCashJournal = true,
               .audited = true,
               .cancellable = true,
               .cancelRight = {"cggl", 11},
               .print = {.rows = PrintRows::PerCell,
                         .lineKey = gl,
                         .goodsColumns = {"g_bz", "g_sccs"},
                         .className = true,
                         .amounts = PrintAmounts::Plain},
               .texts = {.shortageVerb = "退货"},
               .needsStockRows = true});
  // A stock-in against purchase receipts (rksp.j_sn names the receipt): its
  // audit raises the current stock only; the form audits and cancels it.
  k.push_back({.prefix = "RK",
               .windowName = "商品入库",
               .docName = "入库单",
               .header = {.table = "qmx_rkd",
                          .number = gl,
                          .date = "rk_rq",
                          .status = "rk_status",
                          .checker = "rk_checker",
                          .checkDate = "rk_chkrq",
                          .partner = "ghs_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .note = "rk_note",
                          .handler = "u_sn",
                          .quantityTotal = "rk_zsl"},
               .lines = {.table = "qmx_rksp", .number = gl, .goods = "g_sn", .quantity = "rk_sl", .operatorName = op},
               .sizes = cells("qmx_rkspmx"),
               .side = Side::Supplier,
               .stockMove = SM::CurrentOnly,
               .audited = true,
               .cancellable = true,
               .print = {.rows = PrintRows::PerCell, .lineKey = gl, .goodsColumns = {"g_jm", "g_sccs"}, .cellId = true},
               .follows = {"CJ", "j_sn", "入库"},
               .texts = {.fullName = "商品入库单"}});
  // A sale (auditSales, cancelAuditSales): the book stock falls by the line
  // quantity, the current stock by the quantity issued at the sale
  // (ls_cksl); the till keeps a copy of its sales in qmx_posxsd,
  // qmx_posxssp, qmx_posxsspmx.
  k.push_back({.prefix = "XS",
               .windowName = "商品销售",
               .docName = "商品销售单",
               .header = {.table = "qmx_lsxsd",
                          .number = gl,
                          .date = "ls_xsrq",
                          .status = "ls_status",
                          .checker = "ls_checker",
                          .checkDate = "ls_chkrq",
                          .partner = "kh_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .payable = "ls_yfje",
                          .paid = "ls_sfje",
                          .settle = "ls_jsfs",
                          .discount = "ls_yhje",
                          .returnMark = "ls_th",
                          .returnSource = "ls_fdmc",
                          .note = "ls_note",
                          .handler = "u_sn",
                          .contract = "ht_sn",
                          .invoiceNumber = "ls_fpno",
                          .invoiceAmount = "ls_fpje",
                          .freight = "ls_yf",
                          .packing = "ls_bzf",
                          .feePayer = "ls_yffs",
                          .account = "ls_kmmc",
                          .paidBack = "ls_hkje",
                          .partnerNumber = "gl_djh2",
                          .tillMark = "ls_dhbz",
                          .closed = "ls_crk",
                          .owing = "ls_qk"},
               .lines = {.table = "qmx_lsxssp",
                         .number = gl,
                         .goods = "g_sn",
                         .quantity = "ls_sl",
                         .price = "ls_dj",
                         .operatorName = op,
                         .tax = "ls_tax",
                         .taxedPrice = "ls_taxdj",
                         .discount = "ls_dzl",
                         .amount = "ls_je",
                         .taxAmount = "ls_taxje",
                         .total = "ls_zje",
                         .received = "ls_cksl",
                         .note = "ls_bz",
                         .cost = "ls_cbj",
                         .costTotal = "ls_zcb",
                         .fromScratch = {{"ts_cbj", "ls_cbj"},
                                         {"ts_cbj2", "ls_cbj2"},
                                         {"ts_lsj", "ls_lsj"},
                                         {"ts_zcb", "ls_zcb"},
                                         {"t_zp", "t_zp"},
                                         {"ts_zje", "ls_zhje"}},
                         .giftMark = "t_zp",
                         .supplier = "ghs_sn"},
               .sizes = cells("qmx_lsxsspmx"),
               .side = Side::Customer,
               .ledgerKind = "xs",
               .sharesNumbers = true,
               .stockMove = SM::BookThenIssue,
               .writesSizeLedger = true,
               .writesCashJournal = true,
               .audited = true,
               .cancellable = true,
               .cancelRight = {"xsgl", 11},
               .print = {.rows = PrintRows::PerCell,
                         .lineKey = gl,
                         .goodsColumns = {"g_bz", "g_sccs"},
                         .className = true,
                         .amounts = PrintAmounts::Discounted,
                         .ordered = true},
               .texts = {.shortageVerb = "销售"},
               .needsStockRows = true});
  // A customer return (auditCustomerReturn, cancelAuditCustomerReturn),
  // stored with negated header amounts; both stocks rise at audit.
  k.push_back({.prefix = "XT",
               .windowName = "顾客退货",
               .docName = "顾客退货单",
               .header = {.table = "qmx_xsthd",
                          .number = gl,
                          .date = "th_xsrq",
                          .status = "th_status",
                          .checker = "th_checker",
                          .checkDate = "th_chkrq",
                          .partner = "kh_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .payable = "th_yfje",
                          .paid = "th_sfje",
                          .settle = "th_jsfs",
                          .note = "th_note",
                          .handler = "u_sn",
                          .invoiceNumber = "th_fpno",
                          .invoiceAmount = "th_fpje",
                          .account = "th_kmmc",
                          .paidBack = "th_hkje",
                          .tillMark = "th_qk",
                          .amountSign = -1},
               .lines = {.table = "qmx_xsthsp",
                         .number = gl,
                         .goods = "g_sn",
                         .quantity = "th_sl",
                         .price = "th_dj",
                         .operatorName = op,
                         .tax = "th_tax",
                         .taxedPrice = "th_taxdj",
                         .discount = "th_dzl",
                         .amount = "th_je",
                         .taxAmount = "th_taxje",
                         .total = "th_zje",
                         .note = "th_bz",
                         .cost = "th_cbj",
                         .costTotal = "th_zcb",
                         .fromScratch = {{"ts_lsj", "th_lsj"}, {"ts_cbj", "th_cbj"}, {"ts_zje", "th_zhje"}}},
               .sizes = cells("qmx_xsthspmx"),
               .side = Side::Customer,
               .ledgerKind = "xt",
               .sharesNumbers = true,
               .returnOf = "XS",
               .stockMove = SM::Both,
               .writesSizeLedger = true,
               .writesCashJournal = true,
               .audited = true,
               .cancellable = true,
               .cancelRight = {"xsgl", 12},
               .print = {.rows = PrintRows::PerCell,
                         .lineKey = gl,
                         .goodsColumns = {"g_sptm", "g_bz", "g_sccs"},
                         .className = true,
                         .amounts = PrintAmounts::Discounted,
                         .unitBeforeTax = true},
               .texts = {.cancelLog = "取消审核商品退货单"},
               .needsStockRows = true});
  // A stock-out against sales (cksp.gl_djh2 names the sale).
  k.push_back({.prefix = "CK",
               .windowName = "商品出库",
               .docName = "出库单",
               .header = {.table = "qmx_ckd",
                          .number = gl,
                          .date = "ck_rq",
                          .status = "ck_status",
                          .checker = "ck_checker",
                          .checkDate = "ck_chkrq",
                          .partner = "kh_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .note = "ck_note",
                          .handler = "u_sn",
                          .quantityTotal = "ck_zsl"},
               .lines = {.table = "qmx_cksp", .number = gl, .goods = "g_sn", .quantity = "ck_sl", .operatorName = op},
               .sizes = cells("qmx_ckspmx"),
               .side = Side::Customer,
               .stockMove = SM::CurrentOnly,
               .audited = true,
               .cancellable = true,
               .print = {.rows = PrintRows::PerCell, .lineKey = gl, .goodsColumns = {"g_jm", "g_sccs"}, .cellId = true},
               .follows = {"XS", "gl_djh2", "出库"},
               .texts = {.fullName = "商品出库单"}});
  // A transfer between two warehouses: the sending ck_out takes the ordinary warehouse field and
  // the receiving ck_in takes warehouseIn, so code that reads only warehouse sees the sending
  // side. It has no partner, hence Side::None, which keeps it out of the supplier and customer
  // lists below.
  k.push_back({.prefix = "DB",
               .windowName = "库存调拨",
               .docName = "库存调拨单",
               .header = {.table = "qmx_kcdbd",
                          .number = gl,
                          .date = "db_dbrq",
                          .status = "db_status",
                          .checker = "db_checker",
                          .checkDate = "db_chkrq",
                          .warehouse = "ck_out",
                          .warehouseIn = "ck_in",
                          .operatorName = op,
                          .note = "db_note",
                          .handler = "u_sn"},
               // The line's amount follows its transfer price (or the
               // goods' sale price db_sj, by the shop's setting); no tax,
               // no discount.
               .lines = {.table = "qmx_dbsp",
                         .number = gl,
                         .goods = "g_sn",
                         .quantity = "db_sl",
                         .price = "db_dj",
                         .operatorName = op,
                         .total = "db_zje",
                         .salePrice = "db_sj"},
               .sizes = cells("qmx_dbspmx"),
               .side = Side::None,
               .ledgerKind = "db",
               .stockMove = SM::Both,
               .audited = true,
               .cancellable = true,
               .cancelRight = {"kcgl", 12, true},
               .print = {PrintRows::PerCell, gl},
               .texts = {.shortageVerb = "调拨"}});
  // A stocktake: lines hold the counted pd_sl beside the book kc_sl.
  k.push_back({.prefix = "PD",
               .windowName = "库存盘点",
               .docName = "库存盘点单",
               .header = {.table = "qmx_kcpd",
                          .number = gl,
                          .date = "pd_rq",
                          .status = "pd_status",
                          .checker = "pd_checker",
                          .checkDate = "pd_chkrq",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .note = "pd_note",
                          .handler = "u_sn",
                          .lineSums = {{"pd_sl", "pd_sl"}, {"kc_sl", "kc_sl"}}},
               // The line's value is its difference's: (pd_sl - kc_sl) x pd_dj.
               .lines = {.table = "qmx_kcpdsp",
                         .number = gl,
                         .goods = "g_sn",
                         .quantity = "pd_sl",
                         .price = "pd_dj",
                         .operatorName = op,
                         .total = "pd_zje",
                         .bookQuantity = "kc_sl"},
               .sizes = cells("qmx_kcpdspmx", false, true),
               .side = Side::None,
               .ledgerKind = "pd",
               .stockMove = SM::Both,
               .audited = true,
               .cancellable = true,
               .cancelRight = {"kcgl", 13, true, false},
               .print = {.rows = PrintRows::PerLine, .lineKey = gl, .newestFirst = true},
               .texts = {.cancelLog = "取消审核库存盘点单：", .cancelQuestion = "您的操作将取消当前的单据，确认吗？"}});
  // Loss, overflow, split and bundle share one layout under their own
  // column prefix. A split or bundle header names the one goods split or
  // made (g_sn, cf_sl/kb_sl, cf_cbj/kb_cbj), its lines and cells the others,
  // each in its own warehouse.
  struct StockControl {
    // Lower case, because it becomes part of the table and column names and is the ledger code as
    // it stands; only the document prefix is turned to upper case.
    const char* prefix;
    // Shared within each pair, bs with by and cf with kb, so a window title does not identify one
    // kind; the prefix does.
    const char* windowName;
    const char* docName;
    // Position within the kcgl right that allows the cancel. Loss and overflow share 14, split and
    // bundle share 15, so a user who may cancel one of a pair may cancel the other.
    int rightPosition;
    // True for split and bundle. It switches several fields together: lines and cells get a
    // warehouse of their own, and the header gets the made goods with quantity and cost, while the
    // note and handler columns are left empty.
    bool ownWarehouse;
  };
  // A further row here gives a complete document kind, provided that its tables follow the same
  // naming pattern and its code is also entered in makeLedgerKinds(); without that entry ledger()
  // returns null for it.
  for (const StockControl& c : {StockControl{"bs", "商品报损/报溢", "商品报损单", 14, false},
                                StockControl{"by", "商品报损/报溢", "商品报溢单", 14, false},
                                StockControl{"cf", "商品拆分捆绑", "商品拆分单", 15, true},
                                StockControl{"kb", "商品拆分捆绑", "商品捆绑单", 15, true}}) {
    // Source of the names below. For "bs" it gives the tables qmx_bsd, qmx_bssp and qmx_bsspmx,
    // the date column bs_bsrq (the prefix appears twice), the quantity bs_sl, the prefix BS and
    // the ledger code bs.
    const QString s = QString::fromLatin1(c.prefix);
    // cells() takes a C string, so the name composed at run time goes through a byte array. The
    // array must outlive the call below, which reads its bytes through constData() and copies them
    // into a QString.
    const QByteArray sizeTable = ("qmx_" + s + "spmx").toLatin1();
    // Traced for "cf": the header qmx_cfd names the split goods in g_sn with cf_sl and cf_cbj and
    // its warehouse in ck_sn, while the lines in qmx_cfsp carry a ck_sn of their own. For "bs" the
    // made fields and the line warehouse stay empty, and bs_note serves both header and lines. An
    // empty column name means that the kind has no such column.
    k.push_back({.prefix = s.toUpper(),
                 .windowName = c.windowName,
                 .docName = c.docName,
                 .header = {.table = "qmx_" + s + "d",
                            .number = gl,
                            .date = s + "_" + s + "rq",
                            .status = s + "_status",
                            .checker = s + "_checker",
                            .checkDate = s + "_chkrq",
                            .warehouse = "ck_sn",
                            .operatorName = op,
                            // A loss or overflow keeps its handler and note in the header.
                            .note = c.ownWarehouse ? QString() : s + "_note",
                            .handler = c.ownWarehouse ? QString() : QStringLiteral("u_sn"),
                            .madeGoods = c.ownWarehouse ? QStringLiteral("g_sn") : QString(),
                            .madeQuantity = c.ownWarehouse ? s + "_sl" : QString(),
                            .madeCost = c.ownWarehouse ? s + "_cbj" : QString()},
                 .lines = {.table = "qmx_" + s + "sp",
                           .number = gl,
                           .goods = "g_sn",
                           .quantity = s + "_sl",
                           .price = s + "_dj",
                           .warehouse = c.ownWarehouse ? "ck_sn" : "",
                           .operatorName = op,
                           .total = s + "_zje",
                           .note = c.ownWarehouse ? QString() : s + "_note",
                           // A picked line keeps its own warehouse in the scratch list's ghs_sn.
                           .fromScratch = c.ownWarehouse ? std::vector<std::pair<QString, QString>>{{"ghs_sn", "ck_sn"}}
                                                         : std::vector<std::pair<QString, QString>>{}},
                 .sizes = cells(sizeTable.constData(), c.ownWarehouse),
                 .side = Side::None,
                 .ledgerKind = s,
                 .stockMove = SM::Both,
                 .audited = true,
                 .cancellable = true,
                 .cancelRight = {"kcgl", c.rightPosition, true},
                 .print = {PrintRows::PerLine, gl}});
  }
  // Loans to customers and their returns share the tables; a return line
  // counts the returned jh_hhsl (and the sold jh_xssl).
  for (const char* p : {"JH", "HH"}) {
    // Compares the text, not the pointers: p is a plain char pointer, and p == "JH" would only
    // compare addresses.
    const bool loan = QLatin1String(p) == QLatin1String("JH");
    // Both kinds read the same rows and differ in what they count: a loan takes jh_sl and posts as
    // jh, a return takes jh_hhsl and posts as hh. A change to a table or column name therefore
    // touches both. Because the tables are shared, the functions that collect table names must
    // drop duplicates, or qmx_khjh and qmx_khjhspmx would appear twice. Only the loan sets
    // sharesNumbers.
    k.push_back({.prefix = p,
                 .windowName = "客户借货管理",
                 .docName = loan ? "客户借货单" : "客户还货单",
                 .header = {.table = "qmx_khjh",
                            .number = gl,
                            .date = "jh_rq",
                            .status = "jh_status",
                            .checker = "jh_checker",
                            .checkDate = "jh_chkrq",
                            .partner = "kh_sn",
                            .warehouse = "ck_sn",
                            .operatorName = op},
                 .lines = {.table = "qmx_khjhsp",
                           .number = gl,
                           .goods = "g_sn",
                           .quantity = loan ? "jh_sl" : "jh_hhsl",
                           .price = "jh_dj",
                           .operatorName = op,
                           .keptTotal = "jh_zje"},
                 .sizes = cells("qmx_khjhspmx"),
                 .side = Side::Customer,
                 .ledgerKind = loan ? "jh" : "hh",
                 .sharesNumbers = loan,
                 .stockMove = SM::Both,
                 .audited = true,
                 .cancellable = true,
                 .cancelRight = {"rcgl", 4, true},
                 // A return prints through its loan's tables.
                 .print = loan ? PrintShape{.rows = PrintRows::PerCell,
                                            .lineKey = gl,
                                            .goodsColumns = {"g_bz"},
                                            .amounts = PrintAmounts::Plain}
                               : PrintShape{}});
  }
  // A member's gift exchange, posted at save (hy_sn is the member).
  k.push_back({.prefix = "DH",
               .windowName = "兑换赠品",
               .docName = "赠品兑换单",
               .header = {.table = "qmx_dhd",
                          .number = gl,
                          .date = "dh_dhrq",
                          .partner = "hy_sn",
                          .warehouse = "ck_sn",
                          .operatorName = op,
                          .quantityTotal = "dh_sl"},
               .lines = {.table = "qmx_dhzp", .number = gl, .goods = "g_sn", .quantity = "dh_sl", .operatorName = op},
               .side = Side::None,
               .ledgerKind = "dh",
               .stockMove = SM::Both,
               .audited = true});
  // The opening stock: ledger rows with an empty gl_djh, no document.
  k.push_back({.windowName = "库存商品期初建帐", .ledgerKind = "qc", .stockMove = SM::Both, .audited = true});

  // Receivable and payable registrations, receipts and payments: rows of
  // qmx_ysyfk_dj (k_type "kh" or "ghs" tells the side) posted into the
  // partner ledger qmx_ysyfk at audit (receipts by auditCustomerReceipt,
  // payments by auditSupplierPayment). A receipt or payment names its cash
  // or bank account in k_fkfs and may write off a remainder (k_mlje).
  //
  // Paid back (the sales and purchase kinds' paidBack column) carries the
  // sign of its document's header (amountSign): a receipt against a return
  // is entered with the return's sign, so the return's open amount "due -
  // paid - paid back" runs from below 0 up to 0. Taking a receipt back
  // (paidBackAfterTakingBack) stops at 0 from that side, never crossing it.
  struct Money {
    // Also the document prefix as it stands, already in upper case, unlike the stock control
    // prefixes above.
    const char* prefix;
    // Decides whether partnerCashPrefixes() lists the kind for customers or for suppliers. The
    // header table is the same for all four, so the table name alone does not tell the side.
    Side side;
    // True for a receipt or payment, false for a registered debt. It picks the one amount column
    // that is filled, k_sfje or k_yfje, and with it the account column and the entry in the cash
    // journal.
    bool cash;
    const char* docName;
    int auditRight;  // wlzk position of its audit, which cancels it too
    const char* question;  // the cancel question
  };
  // For SK the paid column is k_sfje, the account is k_fkfs and the cash journal is written; for
  // YS the payable column is k_yfje and the other two names stay empty. None of the four has a
  // line table, which is what makes numberPlace() turn to ledgerTable. Their stockMove is None,
  // and they set no ledgerKind because they post to the partner ledger, not to the goods ledger.
  for (const Money& m : {Money{"YS", Side::Customer, false, "应收款", 7, "您确定要取消审核该应收款信息吗！"},
                         Money{"SK", Side::Customer, true, "收款", 8, "您确定要取消审核该收款信息吗！"},
                         Money{"YF", Side::Supplier, false, "应付款", 9, "您确定要取消审核该应付款信息吗！"},
                         Money{"FK", Side::Supplier, true, "付款", 10, "您确定要取消审核该付款信息吗！"}})
    k.push_back({.prefix = m.prefix,
                 .docName = m.docName,
                 .header = {.table = "qmx_ysyfk_dj",
                            .number = gl,
                            .date = "k_rq",
                            .status = "k_check",
                            .checker = "k_checker",
                            .checkDate = "k_chkrq",
                            .partner = "k_ghskh",
                            .operatorName = op,
                            .payable = m.cash ? "" : "k_yfje",
                            .paid = m.cash ? "k_sfje" : "",
                            .note = "k_note",
                            .account = m.cash ? "k_fkfs" : ""},
                 .side = m.side,
                 .stockMove = SM::None,
                 .writesCashJournal = m.cash,
                 .ledgerTable = "qmx_ysyfk",
                 .audited = true,
                 .cancellable = true,
                 // Any holder of the audit right cancels; the closed period holds them as it
                 // holds every other cancelled document.
                 .cancelRight = {"wlzk", m.auditRight, true},
                 // The undo writes the kind's own log sentence with partner and amount.
                 .texts = {.cancelQuestion = m.question, .undoWritesLog = true}});
  return k;
}

// Gives the posting rules for the goods ledger by code. Every code used in makeKinds() must have a
// row here, since ledger() looks it up by exact, case-sensitive comparison. The reverse does not
// hold: sc, st, jg, ws, pl, bf, wp, wt, bh, ly and lt have a row although no document kind above
// names them.
std::vector<LedgerKind> makeLedgerKinds() {
  using R = Replay;
  using C = Cost;
  // A return stays on the replay side of what it reverses and takes the opposite sign: cj is In
  // with +1 and ct is In with -1, xs is Out with +1 and xt is Out with -1. So the replay direction
  // alone does not say whether stock rises or falls. In the present rows the closing flag is true
  // exactly where the cost rule is Always or WhenPositive, and false where it is Never; keep the
  // two in step when adding a row.
  return {
      {"qc", R::In, C::Always, +1, true},      {"cj", R::In, C::Always, +1, true},
      {"ct", R::In, C::Always, -1, true},      {"xs", R::Out, C::Never, +1, false},
      {"xt", R::Out, C::Never, -1, false},     {"pd", R::In, C::Always, 0, true},
      {"db", R::In, C::WhenPositive, 0, true}, {"bs", R::In, C::Never, -1, false},
      {"by", R::In, C::Never, +1, false},      {"cf", R::In, C::WhenPositive, 0, true},
      {"kb", R::In, C::Always, 0, true},       {"jh", R::Out, C::Never, +1, false},
      {"hh", R::In, C::Never, +1, false},      {"dh", R::Out, C::Never, +1, false},
      {"sc", R::In, C::Always, 0, true},       {"st", R::In, C::Always, 0, true},
      {"jg", R::In, C::Always, 0, true},       {"ws", R::In, C::Always, 0, true},
      {"pl", R::In, C::Never, 0, false},       {"bf", R::In, C::Never, 0, false},
      {"wp", R::In, C::Never, 0, false},       {"wt", R::In, C::Never, 0, false},
      {"bh", R::In, C::WhenPositive, 0, true}, {"ly", R::Out, C::Never, 0, false},
      {"lt", R::Out, C::Never, 0, false},
  };
}

// Keeps a list free of empty names and duplicates while preserving the order of first appearance.
// The collecting functions below rely on the skip of empty values, because many kinds leave a
// column, code or prefix unset.
void addOnce(QStringList& list, const QString& value) {
  if (!value.isEmpty() && !list.contains(value)) list << value;
}

}  // namespace

// Answers with two table-and-column pairs in which a number of this kind can occur. A purchase
// receipt gives qmx_jhd with j_sn and qmx_jhsp with j_sn.
DocNoPlace TDocKind::numberPlace() const {
  // The money kinds have no lines, so their partner ledger takes part instead, and it comes first:
  // YS gives qmx_ysyfk with gl_djh, then qmx_ysyfk_dj with gl_djh. The ledger's number column is
  // taken from the header, so both tables must use the same name.
  if (lines.table.isEmpty() && !ledgerTable.isEmpty()) return {ledgerTable, header.number, header.table, header.number};
  // The opening stock ends up here too, having neither a line table nor a ledger table. It sets no
  // header, so the place it gets names no table, and a caller must not build a query from it.
  return {header.table, header.number, lines.table, lines.number};
}

// Returns null for a kind that sets no ledger code, such as RK, CK, the four money kinds and the
// till kinds, so callers must test the result. A code without a row in makeLedgerKinds() gives
// null as well.
const LedgerKind* TDocKind::ledger() const {
  // The namespace is spelled out because inside the struct the plain name ledgerKind means the
  // data member, which hides the free function.
  return ledgerKind.isEmpty() ? nullptr : documents::ledgerKind(ledgerKind);
}

// Uses the short docName, not fullName(), so a refused stock-in reads 您没有取消审核入库单的权限！
QString TDocKind::cancelRefusal() const {
  return QStringLiteral("您没有取消审核") + docName + QStringLiteral("的权限！");
}

// A kind's own text replaces the whole sentence; nothing is appended to it. A transfer, which has
// none, gives 取消审核库存调拨单, while the stocktake's text is returned with its closing colon, ready for
// a caller to add to.
QString TDocKind::cancelLogSentence() const {
  return texts.cancelLog.isEmpty() ? QStringLiteral("取消审核") + docName : texts.cancelLog;
}

// Computes what remains paid back once a receipt or payment is cancelled. The amount must carry
// the same sign as the document's header, so that subtracting it moves the sum towards 0. The new
// value is only returned; storing it is up to the caller.
double paidBackAfterTakingBack(const TDocKind& kind, double paidBack, double amount) {
  const double left = paidBack - amount;
  // Multiplying by the sign lets one test serve both directions. With sign -1, paid back -100 less
  // -30 leaves -70, the product is 70 and -70 stands; less -150 it leaves 50, the product is -50
  // and the result is 0. With sign 1, 100 less 130 leaves -30 and becomes 0 likewise.
  return left * kind.header.amountSign < 0 ? 0.0 : left;
}

// Only the stock-in and the stock-out set a longer name of their own, 商品入库单 and 商品出库单; for the
// other kinds this equals docName.
QString TDocKind::fullName() const { return texts.fullName.isEmpty() ? docName : texts.fullName; }

// Built on the full name, unlike the cancel texts above: a printed stock-in is logged as 打印商品入库单.
QString TDocKind::printLogSentence() const { return QStringLiteral("打印") + fullName(); }

// The list is built at the first call, once even if several threads arrive together, and is
// constant afterwards, so pointers and references to its entries stay valid while the program
// runs. Building it reads the file-level strings gl and op, so the first call must not come from
// the initialiser of a global object in another source file, which may run before they exist.
const std::vector<TDocKind>& docKinds() {
  static const std::vector<TDocKind> kinds = makeKinds();
  return kinds;
}

// Built once and kept like the document kinds, which is why ledgerKind() may return the address of
// an entry.
const std::vector<LedgerKind>& ledgerKinds() {
  static const std::vector<LedgerKind> kinds = makeLedgerKinds();
  return kinds;
}

namespace {
// Builds a till kind over the qmx_pos tables, with only the document name varying. It reuses the
// prefix XS but is not added to docKinds(), so kindByPrefix("XS") finds the ordinary sale and
// qmx_posxsspmx is absent from sizeTables(). The name comes in as UTF-8 because it holds Chinese
// characters, which a Latin-1 conversion would garble.
TDocKind makeTillKind(const char* docName) {
  // No status, checker or check date column is named, nor a ledger code or a cancel right, so code
  // that works through the audit must not be handed a till kind.
  return {.prefix = "XS",
          .windowName = "POS终端",
          .docName = QString::fromUtf8(docName),
          .header = {.table = "qmx_posxsd",
                     .number = gl,
                     .date = "pos_xsrq",
                     .partner = "kh_sn",
                     .warehouse = "ck_sn",
                     .operatorName = op,
                     .payable = "pos_yfje",
                     .paid = "pos_sfje",
                     .discount = "pos_mlje",
                     .note = "pos_note",
                     .handler = "u_sn"},
          .lines = {.table = "qmx_posxssp",
                    .number = gl,
                    .goods = "g_sn",
                    .quantity = "pos_sl",
                    .price = "pos_dj",
                    .operatorName = op,
                    .discount = "pos_dzl",
                    .total = "pos_zje",
                    .cost = "pos_cbj",
                    .costTotal = "pos_zcb",
                    .giftMark = "t_zp"},
          .sizes = cells("qmx_posxsspmx"),
          .side = Side::Customer};
}
}  // namespace

// Kept in a local static, so the reference stays valid and the kind can be recognised by its
// address; its prefix would not distinguish it from an ordinary sale.
const TDocKind& tillSaleKind() {
  static const TDocKind k = makeTillKind("POS销售单");
  return k;
}

// Has the same tables and columns as the till sale and differs in its document name alone. The
// description does not say which rows are held, so a caller has to tell them apart by other means.
const TDocKind& heldSaleKind() {
  static const TDocKind k = makeTillKind("挂单");
  return k;
}

// Matches exactly and with case, so "cj" finds nothing although it is a valid ledger code. An
// unknown prefix gives null, which callers must expect. An empty prefix is not turned away as it
// is in followerOf(), and the opening stock entry sets no prefix.
const TDocKind* kindByPrefix(const QString& prefix) {
  // Iterating by reference is essential: the address returned must be that of the stored entry,
  // not of a copy that ends with the loop step.
  for (const auto& k : docKinds())
    if (k.prefix == prefix) return &k;
  return nullptr;
}

// Finds the warehouse document that moves the goods of another one: "CJ" leads to the stock-in RK
// and "XS" to the stock-out CK. Other prefixes give null, meaning that no separate document
// follows.
const TDocKind* followerOf(const QString& prefix) {
  // Most kinds follow nothing and leave follows.prefix empty, so without this test an empty
  // argument would match the first of them, the purchase receipt.
  if (prefix.isEmpty()) return nullptr;
  for (const auto& k : docKinds())
    if (k.follows.prefix == prefix) return &k;
  return nullptr;
}

// Scans the 25 rows for the lower-case code and returns null if there is none. Codes without a
// document kind, such as sc, are found here too, so a hit does not imply that docKinds() has a
// matching entry.
const LedgerKind* ledgerKind(const QString& code) {
  for (const auto& k : ledgerKinds())
    if (k.code == code) return &k;
  return nullptr;
}

// Collects the cell tables of the listed kinds, 13 at present, in the order of the kinds. It
// follows makeKinds() by itself: a new kind with a cell table needs no entry here.
const std::vector<QString>& sizeTables() {
  // The lambda is called on the spot as the initialiser of the static, so the search for
  // duplicates runs once and later calls return the finished list.
  static const std::vector<QString> tables = [] {
    std::vector<QString> out;
    // Kinds without cells, such as the gift exchange and the money kinds, are skipped, so the list
    // never holds an empty name. Loan and loan return share qmx_khjhspmx, which goes in once.
    for (const auto& k : docKinds())
      if (!k.sizes.table.isEmpty() && std::find(out.begin(), out.end(), k.sizes.table) == out.end())
        out.push_back(k.sizes.table);
    return out;
  }();
  return tables;
}

// The comparison is exact and respects case. An empty name gives false, and so does the till's
// qmx_posxsspmx, whose kind is not in the list.
bool isSizeTable(const QString& table) {
  const auto& t = sizeTables();
  return std::find(t.begin(), t.end(), table) != t.end();
}

// Lets through only a name that sizeTables() holds. The reference returned is to the list's own
// string, not to the argument, so it remains valid even if the caller passed a temporary.
const QString& checkedSizeTable(const QString& table) {
  for (const auto& t : sizeTables())
    if (t == table) return t;
  // An unknown name ends in an exception, not in an empty result, so a caller cannot carry on with
  // it by mistake. The name goes into the message to make the wrong caller easy to find.
  throw std::invalid_argument("not a colour-and-size table of a document kind: " + table.toStdString());
}

// Lists the header tables in which a partner of the given side can occur in goods documents. Both
// the movesGoods() test and a named partner column are needed: qmx_ysyfk_dj mixes customers and
// suppliers, and the table name alone could not separate them. For customers qmx_khjh is offered
// by both JH and HH and is listed once.
QStringList partnerHeaderTables(Side side) {
  QStringList out;
  // Side::None is not refused, and it does not imply a missing partner column: the gift exchange
  // has that side and names the member in hy_sn.
  for (const auto& k : docKinds())
    if (k.side == side && k.movesGoods() && !k.header.partner.isEmpty()) addOnce(out, k.header.table);
  return out;
}

// Goods ledger codes of the side's documents: receipt and return give cj and ct for suppliers;
// sale, customer return, loan and loan return give xs, xt, jh and hh for customers. RK, CK and the
// money kinds have no code, and addOnce() drops them.
QStringList partnerLedgerKinds(Side side) {
  QStringList out;
  for (const auto& k : docKinds())
    if (k.side == side) addOnce(out, k.ledgerKind);
  return out;
}

// Gives document prefixes in upper case, not ledger codes: CJ, CT and FK for suppliers, XS, XT and
// SK for customers. The registered debts YF and YS are left out because no money changes hands
// when they are posted. Like the two functions above, it builds a new list at every call, so a
// caller in a loop does better to keep the result.
QStringList partnerCashPrefixes(Side side) {
  QStringList out;
  for (const auto& k : docKinds())
    if (k.side == side && k.writesCashJournal) addOnce(out, k.prefix);
  return out;
}

}  // namespace documents
