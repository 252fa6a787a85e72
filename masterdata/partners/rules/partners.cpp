/*
 * Keeps the customer and supplier records, their types and the links to the ledgers consistent. A
 * SideInfo from info() supplies the table and column prefix from which the shared functions build
 * their SQL. Typed input passes through normalised() into cleaned values, then through
 * commonAssignments() into matching lists of columns and values for the insert or update. Failed
 * checks throw before the commit is reached. partnerLedgerRows() picks out one side's ledger rows,
 * both for carrying a new name along and for refusing a deletion.
 */
#include "masterdata/partners/rules/partners.h"

#include "core/db/dialect.h"
#include "core/documents/documents.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/pinyin.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"

namespace partners {

namespace {

SideInfo makeCustomer() {
  SideInfo s;
  s.side = Side::Customer;
  s.ledgerSide = posting::PartnerSide::Customer;
  s.table = QStringLiteral("qmx_khxx");
  s.prefix = QStringLiteral("kh");
  s.dataset = QStringLiteral("Q_Khxx");
  s.noun = QStringLiteral("客户");
  s.listTitle = QStringLiteral("客户信息");
  s.addTitle = QStringLiteral("增加客户");
  s.modiTitle = QStringLiteral("修改客户");
  s.searchTitle = QStringLiteral("客户查找");
  s.amountCaption = QStringLiteral("我方应收金额");
  s.openingCaption = QStringLiteral("期初应收：");
  s.defaultCaption = QStringLiteral("默认客户");
  s.typeCaption = QStringLiteral("客户类型");
  s.quickLabel = QStringLiteral("请输入客户的相关信息进行查询：");
  s.quickNote = QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)");
  s.dialogNote = QStringLiteral("(新增此客户时,如果此客户目前欠我方的货款金额,可以在往来帐款\n中的应收款功能输入期初金额.)");
  s.emptyName = QStringLiteral("客户名称必须填写！");
  s.duplicateOnAdd = QStringLiteral("客户已经存在，确认重复添加吗？");
  s.duplicateOnModify = QStringLiteral("客户已经存在，确认可以重复吗？");
  s.busy = QStringLiteral("该客户已发生过业务，不能删除！");
  s.builtIn = QStringLiteral("该客户为系统内置客户，不能删除！");
  s.askDelete = QStringLiteral("您确定要删除当前客户吗！");
  s.openingNote = QStringLiteral("客户的期初应收款");
  s.noteLimit = 200;  // the column's size
  s.hasSalesmen = true;
  s.hasTypeCode = true;
  // The customers' goods documents, then loan settlements, till sales and
  // returns, quotations, contracts, receipts and contact logs.
  s.documentTables = documents::partnerHeaderTables(documents::Side::Customer) +
                     QStringList{"qmx_jhgl", "qmx_posxsd", "qmx_posthd", "qmx_khbj", "qmx_khhtgl", "qmx_khfk", "qmx_khlx"};
  // These kinds and the prefixes below are what separates a customer's ledger rows from those of a
  // supplier with the same code. A kind left out would be missed by both the rename and the
  // deletion check.
  s.ledgerKinds = documents::partnerLedgerKinds(documents::Side::Customer);
  s.cashPrefixes = documents::partnerCashPrefixes(documents::Side::Customer);
  return s;
}

SideInfo makeSupplier() {
  SideInfo s;
  s.side = Side::Supplier;
  s.ledgerSide = posting::PartnerSide::Supplier;
  s.table = QStringLiteral("qmx_ghsxx");
  s.prefix = QStringLiteral("ghs");
  s.dataset = QStringLiteral("Q_Ghsxx");
  s.noun = QStringLiteral("供货商");
  s.listTitle = QStringLiteral("供货商信息");
  s.addTitle = QStringLiteral("添加供货商");
  s.modiTitle = QStringLiteral("修改供货商");
  s.searchTitle = QStringLiteral("供货商查找");
  s.amountCaption = QStringLiteral("我方应付金额");
  s.openingCaption = QStringLiteral("期初应付：");
  s.defaultCaption = QStringLiteral("默认供货商");
  s.typeCaption = QStringLiteral("供货商类型");
  s.quickLabel = QStringLiteral("请输入供货商的相关信息进行查询：");
  s.quickNote = QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)");
  s.dialogNote =
      QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\n可以在往来帐款的应付款功能中输入期初金额.)");
  s.emptyName = QStringLiteral("供货商名称必须填写！");
  s.duplicateOnAdd = QStringLiteral("供货商名称已经存在，确认重复添加吗？");
  s.duplicateOnModify = QStringLiteral("供货商名称已经存在，确认可以重复吗？");
  s.busy = QStringLiteral("该供货商已发生过业务，不能删除！");
  s.builtIn = QStringLiteral("该供货商为系统内置供货商，不能删除！");
  s.askDelete = QStringLiteral("您确定要删除当前供货商吗！");
  s.openingNote = QStringLiteral("供货商的期初应付款");
  // A supplier's note is cut much shorter than a customer's, 64 characters against 200.
  s.noteLimit = 64;
  s.hasSalesmen = false;
  // Suppliers carry their type by name alone, so commonAssignments writes gt_name without a code,
  // and the check before deleting a type has to compare names.
  s.hasTypeCode = false;
  // The suppliers' goods documents, then delivery registrations,
  // quotations, contracts, payments, contact logs, and sales lines, which
  // name the supplier of the goods sold.
  s.documentTables = documents::partnerHeaderTables(documents::Side::Supplier) +
                     QStringList{"qmx_shdj", "qmx_ghsbj", "qmx_htgl", "qmx_ghsfk", "qmx_ghslx", "qmx_lsxssp"};
  s.ledgerKinds = documents::partnerLedgerKinds(documents::Side::Supplier);
  s.cashPrefixes = documents::partnerCashPrefixes(documents::Side::Supplier);
  return s;
}

// The typed texts after cleaning, ready to be bound as column values; jm is computed, not typed.
struct Stored {
  QString name, lxr, tele, address, note, zone, jm;
};

// Cleans the input once for both the add and the modify. The short code is derived from the
// cleaned name, so it matches what is stored rather than what was typed.
Stored normalised(const SideInfo& s, const PartnerInput& in) {
  Stored out;
  out.name = storedName(in.name);
  out.lxr = sanitizeTextKeepStar(in.lxr.trimmed());
  out.tele = sanitizeTextKeepStar(in.tele.trimmed());
  out.address = sanitizeText(in.address.trimmed());
  // The cut comes last, so the limit applies to the cleaned text: 250 characters left after
  // cleaning become 200 for a customer and 64 for a supplier.
  out.note = sanitizeTextKeepStar(in.note.trimmed()).left(s.noteLimit);
  out.zone = sanitizeTextKeepStar(in.zone.trimmed());
  out.jm = pinyinCode(out.name);
  return out;
}

// The columns both the add and the modify write, with their values. The
// built-in partner keeps its warehouse binding, the built-in customer also
// its type.
struct Assignments {
  // The two lists match by position: the value at index i belongs to the column at index i. Adding
  // through add() keeps them the same length, which the generated SQL relies on.
  QStringList columns;
  db::Params values;
  void add(const QString& column, const QVariant& value) {
    columns << column;
    values << value;
  }
};

// Collects what an insert and an update have in common; the callers append the code and the amount
// themselves. It reads the staff table for customers, so it is called inside the caller's
// transaction.
Assignments commonAssignments(db::Database& db, const SideInfo& s, const Stored& v, const PartnerInput& in,
                              bool builtIn) {
  Assignments a;
  a.add(column(s, "name"), v.name);
  a.add(column(s, "jm"), v.jm);
  a.add(column(s, "lxr"), v.lxr);
  a.add(column(s, "tele"), v.tele);
  a.add(column(s, "address"), v.address);
  a.add(column(s, "note"), v.note);
  a.add(column(s, "default"), in.isDefault ? 1 : 0);
  a.add(column(s, "forbid"), in.forbid ? 1 : 0);
  a.add(QStringLiteral("z_name"), v.zone);
  if (!builtIn) {
    a.add(QStringLiteral("ck_sn"), in.ckSn);
    a.add(QStringLiteral("ck_name"), in.ckName);
  }
  // A supplier's type name is written even for the built-in partner. For customers the code and
  // the name are written together or not at all, so the pair cannot drift apart here.
  if (!s.hasTypeCode) {
    a.add(QStringLiteral("gt_name"), in.typeName);
  } else if (!builtIn) {
    a.add(QStringLiteral("kt_sn"), in.typeSn);
    a.add(QStringLiteral("kt_name"), in.typeName);
  }
  if (s.hasSalesmen) {
    const SalesmanLists lists = salesmanLists(db, in.salesmen);
    a.add(QStringLiteral("kh_uname"), lists.names);
    a.add(QStringLiteral("kh_usn"), lists.codes);
  }
  return a;
}

// Must run before the partner's own row is written, because it resets the whole table and would
// otherwise wipe the flag just set. When the input is not the default, the other partners keep
// their flags.
void clearDefault(db::Database& db, const SideInfo& s, const PartnerInput& in) {
  if (in.isDefault) db.exec(QStringLiteral("update %1 set %2=0").arg(s.table, column(s, "default")));
}

// Gives one mark for each bound value, joined by commas: 3 yields "?,?,?" and 0 yields an empty
// string.
QString placeholders(qsizetype n) {
  QStringList marks;
  for (qsizetype i = 0; i < n; ++i) marks << QStringLiteral("?");
  return marks.join(',');
}

qint64 count(db::Database& db, const QString& sql, const db::Params& params) {
  return db.scalar(sql, params).toLongLong();
}

// Customer and supplier codes overlap (a supplier copied from a customer
// even shares its name): the goods ledger tells the sides apart by the kind
// of movement, the cash journal by the number of the row's document.
struct RowsOf {
  // A condition and its values, in the order of the question marks in it. A caller that puts marks
  // of its own in front must put their values in front too, as modifyPartner does.
  QString where;
  db::Params params;
};

// With two kinds the condition reads "ghs_sn=? and gl_flag in (?,?)", and the values are the code
// followed by the two kinds. The column is called ghs_sn for customers as well.
RowsOf goodsLedgerRows(const SideInfo& s, const QString& sn) {
  RowsOf r{QStringLiteral("ghs_sn=? and gl_flag in (%1)").arg(placeholders(s.ledgerKinds.size())), {sn}};
  for (const QString& k : s.ledgerKinds) r.params << k;
  return r;
}

// Builds one "like" for each document prefix and joins them with "or". The brackets around the
// group are needed: without them the code would restrict just the first prefix, and other
// partners' rows would match the rest.
RowsOf cashJournalRows(const SideInfo& s, const QString& sn) {
  QStringList likes;
  RowsOf r{{}, {sn}};
  for (const QString& prefix : s.cashPrefixes) {
    likes << QStringLiteral("gl_djh like ? escape '!'");
    // The percent sign is appended after likeLiteral has handled the prefix, so it works as the
    // wildcard for the rest of the document number.
    r.params << db::sql::likeLiteral(prefix) + "%";
  }
  r.where = QStringLiteral("ghs_sn=? and (%1)").arg(likes.join(QStringLiteral(" or ")));
  return r;
}

// The side's rows of the goods ledger and of the cash journal, by table.
std::vector<std::pair<QString, RowsOf>> partnerLedgerRows(const SideInfo& s, const QString& sn) {
  return {{QStringLiteral("qmx_goodslist"), goodsLedgerRows(s, sn)}, {QStringLiteral("qmx_xjyh"), cashJournalRows(s, sn)}};
}

}  // namespace

// Both descriptions are built on the first call and live until the program ends, so callers may
// keep the reference, as PartnerSearch does.
const SideInfo& info(Side side) {
  static const SideInfo customer = makeCustomer();
  static const SideInfo supplier = makeSupplier();
  return side == Side::Customer ? customer : supplier;
}

// The result is put straight into SQL text, where a column name cannot be bound as a value, so the
// suffix has to be a fixed name from the code and not user input.
QString column(const SideInfo& s, const char* suffix) { return s.prefix + "_" + QLatin1String(suffix); }

// Shared by normalised() and nameTaken(), so that a duplicate is looked for in exactly the form in
// which a name is saved.
QString storedName(const QString& typed) { return sanitizeTextKeepStar(typed.trimmed()); }

// A name made of blanks alone counts as empty.
void checkName(const SideInfo& s, const QString& typed) {
  if (typed.trimmed().isEmpty()) throw UserError(s.emptyName);
}

// Reports a duplicate without preventing it. Neither addPartner nor modifyPartner calls it, so a
// caller that wants the user to confirm a repeated name must ask before saving.
bool nameTaken(db::Database& db, const SideInfo& s, const QString& typed, qint64 exceptId) {
  return count(db, QStringLiteral("select count(*) from %1 where %2=? and id<>?").arg(s.table, column(s, "name")),
               {storedName(typed), exceptId}) > 0;
}

// Name check and cleaning need no database and come before the transaction. Inside it the order
// is: clear the old default, take the code, insert the row, make sure the region exists, then post
// the opening balance under the new code.
QString addPartner(db::Database& db, const SideInfo& s, const PartnerInput& in, const QString& operatorName,
                   const QDate& today) {
  checkName(s, in.name);
  const Stored v = normalised(s, in);
  // Rounded before the test for zero below: 0.004 becomes 0 and posts no opening balance, while
  // 0.005 or more in size is meant to count as an amount.
  const double amount = roundTo(in.amount, 2);
  db::ScopedTransaction t(db);
  clearDefault(db, s, in);
  // Taken under the write lock: two workstations never get one code.
  const QString sn = nextSerial(db, s.table, column(s, "sn"));
  Assignments a = commonAssignments(db, s, v, in, false);
  // The code, the opening amount and the zero in the pl column are set here and not in
  // commonAssignments, because a modify leaves the code and pl alone and changes the amount under
  // a condition.
  a.add(column(s, "sn"), sn);
  a.add(column(s, "lwje"), amount);
  a.add(column(s, "pl"), 0);
  // The marks are counted from the column list, so a column added above needs no change here.
  db.exec(QStringLiteral("insert into %1 (%2) values (%3)")
              .arg(s.table, a.columns.join(','), placeholders(a.columns.size())),
          a.values);
  settings::ensureZone(db, v.zone);
  // A negative amount is posted as well; it is just zero that leaves the partner without an
  // opening entry.
  if (amount != 0) {
    posting::OpeningBalance o;
    o.side = s.ledgerSide;
    o.partnerCode = sn;
    o.amount = amount;
    o.note = s.openingNote;
    o.date = today.toString(QStringLiteral("yyyy-MM-dd"));
    o.operatorName = operatorName;
    o.userSn = defaultUserSn(db);
    posting::writeOpeningBalance(db, o);
  }
  t.commit();
  return sn;
}

bool amountChangeable(db::Database& db, const SideInfo& s, const QString& sn) {
  return posting::openingBalanceChangeable(db, s.ledgerSide, sn);
}

// Reads the stored row first, since the old name is needed after the update has replaced it. The
// partner is addressed by code, and a code that no longer exists raises an error instead of
// updating nothing.
void modifyPartner(db::Database& db, const SideInfo& s, const QString& sn, const PartnerInput& in) {
  checkName(s, in.name);
  const Stored v = normalised(s, in);
  db::ScopedTransaction t(db);
  const db::ResultSet before = db.query(QStringLiteral("select * from %1 where %2=?").arg(s.table, column(s, "sn")), {sn});
  if (before.empty()) throw UserError(QStringLiteral("该%1已不存在！").arg(s.noun));
  const QString oldName = before.text(0, column(s, "name"));
  clearDefault(db, s, in);
  // The flag for the built-in partner leaves its warehouse, and for a customer its type, out of
  // the update, so whatever the input holds for them is ignored.
  Assignments a = commonAssignments(db, s, v, in, sn == kBuiltInCode);
  // Once anything is posted the running balance belongs to posting: the
  // amount the dialog loaded may be stale, so it is written only while the
  // opening row is the latest.
  const bool changeAmount = amountChangeable(db, s, sn);
  const double amount = roundTo(in.amount, 2);
  if (changeAmount) a.add(column(s, "lwje"), amount);
  // Turns the column names into assignments in place, so "kh_name","kh_jm" joins to
  // "kh_name=?,kh_jm=?". The code is appended to the values afterwards because its mark, in the
  // where clause, comes last.
  for (QString& c : a.columns) c += QStringLiteral("=?");
  a.values << sn;
  db.exec(QStringLiteral("update %1 set %2 where %3=?").arg(s.table, a.columns.join(','), column(s, "sn")), a.values);
  settings::ensureZone(db, v.zone);
  // The new name is compared in its stored form, so extra blanks around an unchanged name cause no
  // ledger update. The values run new name, old name, then those of the row condition; rows under
  // some other name are left as they are.
  if (oldName != v.name) {
    // Only this side's rows: the other side's partner of the same code keeps
    // its name.
    for (const auto& [table, rows] : partnerLedgerRows(s, sn))
      db.exec(QStringLiteral("update %1 set ghs_name=? where ghs_name=? and %2").arg(table, rows.where),
              db::Params{v.name, oldName} + rows.params);
  }
  // Uses the decision taken before the update, so the partner's balance column and the opening
  // entry change together or both stay.
  if (changeAmount) posting::changeOpeningBalance(db, s.ledgerSide, sn, amount);
  t.commit();
}

// Looks for the code in the document tables, the receivable and payable tables, qmx_fpdjb and both
// ledgers, and throws if it is found. Nothing is returned: coming back normally means the partner
// may go.
void checkDeletable(db::Database& db, const SideInfo& s, const QString& sn) {
  const QString codeColumn = column(s, "sn");
  // Once this turns true, the "or" below short-circuits and the remaining counts are not run.
  bool used = false;
  for (const QString& table : s.documentTables)
    used = used || count(db, QStringLiteral("select count(*) from %1 where %2=?").arg(table, codeColumn), {sn}) > 0;
  // These tables hold both sides, so the code alone is ambiguous: customer and supplier may share
  // it, and the kind has to match as well.
  const QString kind = posting::partnerKind(s.ledgerSide);
  for (const char* table : {"qmx_ysyfk", "qmx_ysyfk_dj"})
    used = used || count(db, QStringLiteral("select count(*) from %1 where k_type=? and k_ghskh=?").arg(QLatin1String(table)),
                         {kind, sn}) > 0;
  used = used || count(db, "select count(*) from qmx_fpdjb where fp_type=? and fp_ghskh=?", {kind, sn}) > 0;
  for (const auto& [table, rows] : partnerLedgerRows(s, sn))
    used = used || count(db, QStringLiteral("select count(*) from %1 where %2").arg(table, rows.where), rows.params) > 0;
  // Use is reported before the built-in rule, so a built-in partner that already has documents
  // gets the message about business done.
  if (used) throw UserError(s.busy);
  if (sn == kBuiltInCode) throw UserError(s.builtIn);
}

// Checks again within the transaction that deletes, whatever the screen checked before asking the
// user, since a document may have been entered in between.
void deletePartner(db::Database& db, const SideInfo& s, const QString& sn) {
  db::ScopedTransaction t(db);
  checkDeletable(db, s, sn);
  db.exec(QStringLiteral("delete from %1 where %2=?").arg(s.table, column(s, "sn")), {sn});
  t.commit();
}

void setForbid(db::Database& db, const SideInfo& s, qint64 id, bool forbid) {
  db.exec(QStringLiteral("update %1 set %2=? where id=?").arg(s.table, column(s, "forbid")), {forbid ? 1 : 0, id});
}

// Replaces the generated short code by a typed one. modifyPartner derives the code from the name
// again, so the typed one lasts until the partner is next modified.
void setShortCode(db::Database& db, const SideInfo& s, qint64 id, const QString& typed) {
  db.exec(QStringLiteral("update %1 set %2=? where id=?").arg(s.table, column(s, "jm")),
          {sanitizeTextKeepStar(typed.trimmed().toUpper()), id});
}

// The customer query joins on the type code, so a customer whose kt_sn has no row in qmx_khtype
// does not appear. The "1=1" for suppliers gives the warehouse condition a where clause to
// continue with "and".
db::Statement listSql(db::Database& db, const SideInfo& s) {
  db::Statement st{s.side == Side::Customer
                       ? QStringLiteral("select a.*,b.kt_name as ktname from qmx_khxx a,qmx_khtype b where a.kt_sn=b.kt_sn")
                       : QStringLiteral("select a.* from qmx_ghsxx a where 1=1"),
                   {}};
  if (listsBoundToWarehouses()) st.add(QStringLiteral(" and ") + ownWarehouses(db, QStringLiteral("a")),
                                   {db::sql::listItemPattern(state::curOperatorSn)});
  return st.add(QStringLiteral(" order by a.id"));
}

QStringList salesmanNames(db::Database& db) {
  const db::ResultSet rows = db.query("select u_name from qmx_user order by id");
  QStringList out;
  for (int r = 0; r < rows.size(); ++r) out << rows.text(r, "u_name");
  return out;
}

// Builds two parallel lists in which each entry ends with a comma. If Li has code 01 and Wu is not
// found, the results are "Li,Wu," and "01,,": the empty place keeps the positions aligned. For
// staff sharing a name the lowest id is taken, and no names give two empty strings.
SalesmanLists salesmanLists(db::Database& db, const QStringList& names) {
  SalesmanLists out;
  for (const QString& name : names) {
    const db::ResultSet r = db.query("select u_sn from qmx_user where u_name=? order by id limit 1", {name});
    out.names += name + ",";
    out.codes += (r.empty() ? QString() : r.text(0, "u_sn")) + ",";
  }
  return out;
}

// Customers store the type name beside its code, so a rename has to update both tables in one
// transaction. A type that no longer exists ends the call quietly, unlike a missing partner in
// modifyPartner.
void renameCustomerType(db::Database& db, qint64 id, const QString& typed) {
  if (typed.trimmed().isEmpty()) throw UserError(QStringLiteral("级别名称必须填写！"));
  const QString name = sanitizeText(typed.trimmed());
  db::ScopedTransaction t(db);
  const db::ResultSet before = db.query("select kt_sn,kt_name from qmx_khtype where id=?", {id});
  if (before.empty()) return;
  const QString oldName = before.text(0, "kt_name");
  db.exec("update qmx_khtype set kt_name=? where id=?", {name, id});
  // Only the customers of this type: another type may once have had the name.
  if (name != oldName)
    db.exec("update qmx_khxx set kt_name=? where kt_name=? and kt_sn=?", {name, oldName, before.text(0, "kt_sn")});
  t.commit();
}

namespace {
// Tests for emptiness after cleaning, so text of which cleaning leaves nothing is refused too.
QString checkedTypeName(const QString& typed) {
  const QString name = sanitizeTextKeepStar(typed.trimmed());
  if (name.isEmpty()) throw UserError(QStringLiteral("供货商类型名称必须填写！"));
  return name;
}
}  // namespace

QString addSupplierType(db::Database& db, const QString& typed, bool isDefault) {
  const QString name = checkedTypeName(typed);
  db::ScopedTransaction t(db);
  // Resets the other types before the new row exists; done after the insert it would also clear
  // the new default.
  if (isDefault) db.exec("update qmx_ghstype set gt_default=0");
  const QString sn = nextSerial(db, "qmx_ghstype", "gt_sn");
  db.exec("insert into qmx_ghstype (gt_sn,gt_name,gt_default) values (?,?,?)", {sn, name, isDefault ? 1 : 0});
  t.commit();
  return sn;
}

void modifySupplierType(db::Database& db, qint64 id, const QString& typed, bool isDefault) {
  const QString name = checkedTypeName(typed);
  db::ScopedTransaction t(db);
  // Has to precede the update below, which then sets the flag on this one row. Taking the flag off
  // a type does not choose another default.
  if (isDefault) db.exec("update qmx_ghstype set gt_default=0");
  db.exec("update qmx_ghstype set gt_name=?,gt_default=? where id=?", {name, isDefault ? 1 : 0, id});
  t.commit();
}

// Suppliers refer to a type by its name, so one supplier with exactly this name is enough to block
// the deletion.
void checkSupplierTypeDeletable(db::Database& db, const QString& name) {
  if (count(db, "select count(*) from qmx_ghsxx where gt_name=?", {name}) > 0)
    throw UserError(QStringLiteral("该类型供货商在使用，不能删除！"));
}

// The name is read from the row itself rather than passed in, so the check concerns the type as it
// is stored now. If the row is already gone, the check is skipped and the delete matches nothing.
void deleteSupplierType(db::Database& db, qint64 id) {
  db::ScopedTransaction t(db);
  const db::ResultSet r = db.query("select gt_name from qmx_ghstype where id=?", {id});
  if (!r.empty()) checkSupplierTypeDeletable(db, r.text(0, "gt_name"));
  db.exec("delete from qmx_ghstype where id=?", {id});
  t.commit();
}

// Makes an independent supplier row and leaves the customer untouched. The supplier gets a code
// from its own series, and the customer's type name becomes gt_name; salesmen are not carried
// over.
QString copyCustomerToSupplier(db::Database& db, const QString& khSn) {
  db::ScopedTransaction t(db);
  const db::ResultSet c = db.query("select * from qmx_khxx where kh_sn=? order by id limit 1", {khSn});
  if (c.empty()) throw UserError(QStringLiteral("该客户已不存在！"));
  const QString name = c.text(0, "kh_name");
  // The name comes from a stored row, so it is compared as it is, without going through
  // storedName().
  if (count(db, "select count(*) from qmx_ghsxx where ghs_name=?", {name}) > 0)
    throw UserError(QStringLiteral("供货商已经存在！"));
  const QString sn = nextSerial(db, "qmx_ghsxx", "ghs_sn");
  // The four zeros at the end start the copy as not default, not forbidden and with no balance,
  // whatever the customer owes; no opening entry is posted either.
  db.exec(
      "insert into qmx_ghsxx (ghs_sn,ghs_name,ghs_jm,ghs_lxr,ghs_tele,ghs_address,ghs_note,z_name,ck_sn,ck_name,"
      "gt_name,ghs_default,ghs_forbid,ghs_lwje,ghs_pl) values (?,?,?,?,?,?,?,?,?,?,?,0,0,0,0)",
      {sn, name, pinyinCode(name), c.text(0, "kh_lxr"), c.text(0, "kh_tele"), c.text(0, "kh_address"),
       c.text(0, "kh_note"), c.text(0, "z_name"), c.text(0, "ck_sn"), c.text(0, "ck_name"), c.text(0, "kt_name")});
  t.commit();
  return sn;
}

}  // namespace partners
