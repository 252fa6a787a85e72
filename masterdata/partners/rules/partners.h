#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/db/database.h"
#include "posting/kinds/openingbalance.h"
#include "core/state/dates.h"

// The rules behind the customer and supplier screens, one implementation
// for both sides: a side description names the table, its columns, the
// captions and messages and what the side has (salesmen, a type code).
// Checks throw UserError with the screens' texts; every write is one
// transaction.
namespace partners {

enum class Side { Customer, Supplier };

struct SideInfo {
  Side side;
  posting::PartnerSide ledgerSide;
  QString table;    // qmx_khxx / qmx_ghsxx
  QString prefix;   // "kh" / "ghs": the columns are prefix + "_name", ...
  QString dataset;  // Q_Khxx / Q_Ghsxx
  QString noun;     // 客户 / 供货商
  QString listTitle, addTitle, modiTitle, searchTitle;
  QString amountCaption;  // 我方应收金额 / 我方应付金额
  QString openingCaption;  // 期初应收： / 期初应付：
  QString defaultCaption;  // 默认客户 / 默认供货商
  QString typeCaption;     // 客户类型 / 供货商类型
  QString quickLabel, quickNote, dialogNote;
  QString emptyName, duplicateOnAdd, duplicateOnModify;
  QString busy, builtIn, askDelete;
  QString openingNote;  // k_note of the opening pair
  int noteLimit;        // characters of the note stored
  bool hasSalesmen;     // customers: kh_uname / kh_usn
  bool hasTypeCode;     // customers: kt_sn + kt_name; suppliers: gt_name only
  QStringList documentTables;  // headers and logs carrying the partner's code
  QStringList ledgerKinds;     // gl_flag values of the side's goods movements
  QStringList cashPrefixes;    // number prefixes of the side's cash journal rows
};

const SideInfo& info(Side side);
// prefix + "_" + suffix, e.g. column(kh, "name") = "kh_name".
QString column(const SideInfo& s, const char* suffix);

struct PartnerInput {
  QString name;
  QString lxr;
  QString tele;
  QString address;
  QString note;
  QString zone;
  double amount = 0;
  bool isDefault = false;
  bool forbid = false;
  QString typeSn;    // customers only
  QString typeName;  // kt_name / gt_name
  QStringList salesmen;  // ticked staff names in tree order (customers)
  QString ckSn = QStringLiteral("-1");
  QString ckName = QStringLiteral("所有仓库");
};

// The name as it is stored and compared.
QString storedName(const QString& typed);
// Throws the side's message for an empty name.
void checkName(const SideInfo& s, const QString& typed);
// True when a partner other than exceptId carries that stored name.
bool nameTaken(db::Database& db, const SideInfo& s, const QString& typed, qint64 exceptId = -1);

// Writes the new partner, its region and, for an amount other than 0, its
// opening pair, all in one transaction; the code is taken inside it.
QString addPartner(db::Database& db, const SideInfo& s, const PartnerInput& in, const QString& operatorName,
                   const QDate& today = dates::currentDate());
// True when the modify dialog may change the opening amount: the opening
// row is the latest ledger row and no other row has been posted at all.
bool amountChangeable(db::Database& db, const SideInfo& s, const QString& sn);
// Updates the partner by code; a new name follows into the goods ledger and
// the cash journal rows of this code. The amount (kh_lwje and the opening
// pair) changes only while the opening row is the latest ledger row.
void modifyPartner(db::Database& db, const SideInfo& s, const QString& sn, const PartnerInput& in);

// A partner named by any document, ledger or journal row stays: deleting it
// would free its code for a new partner that then inherits that history.
void checkDeletable(db::Database& db, const SideInfo& s, const QString& sn);
void deletePartner(db::Database& db, const SideInfo& s, const QString& sn);

void setForbid(db::Database& db, const SideInfo& s, qint64 id, bool forbid);
// Trimmed, upper-cased and normalised; empty stores an empty code.
void setShortCode(db::Database& db, const SideInfo& s, qint64 id, const QString& typed);

// The list statement: customers with their type's name as ktname; both
// restricted to the operator's warehouses when lists are bound to them.
db::Statement listSql(db::Database& db, const SideInfo& s);

// Staff names in the salesman tree's order, and the stored lists of ticked ones.
QStringList salesmanNames(db::Database& db);
struct SalesmanLists {
  QString names;
  QString codes;
};
SalesmanLists salesmanLists(db::Database& db, const QStringList& names);

// Customer types: a new name, also on the customers of that type.
void renameCustomerType(db::Database& db, qint64 id, const QString& typed);

// Supplier types.
QString addSupplierType(db::Database& db, const QString& typed, bool isDefault);
void modifySupplierType(db::Database& db, qint64 id, const QString& typed, bool isDefault);
void checkSupplierTypeDeletable(db::Database& db, const QString& name);
void deleteSupplierType(db::Database& db, qint64 id);

// A customer as a new supplier; "供货商已经存在！" when one has its name.
QString copyCustomerToSupplier(db::Database& db, const QString& khSn);

}  // namespace partners
