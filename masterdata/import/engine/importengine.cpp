/*
 * Turns the rows of a spreadsheet into products, customers, suppliers or members. Column headers
 * are first matched to database fields and kept in qmx_importchk; then each sheet row with a name
 * is staged in qmx_importdata, where it can be ticked. The import walks sheet and staged rows side
 * by side and hands each ticked row to the importer of its target, which validates and writes it.
 * The two are paired by order alone, so the sheet and the mapping of the name column must be the
 * same in both steps. The working rows of a run are told apart by an owner key in a_name.
 */
#include "masterdata/import/engine/importengine.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <cmath>
#include <deque>
#include <exception>
#include <optional>
#include <vector>

#include "core/db/prepared.h"
#include "core/db/statement.h"
#include "core/services/codes.h"
#include "core/services/lookups.h"
#include "core/services/password.h"
#include "core/services/pinyin.h"
#include "core/state/settings.h"
#include "masterdata/codes/rules/groups.h"
#include "masterdata/codes/rules/smalllists.h"
#include "masterdata/products/rules/goods.h"
#include "platform/base/usererror.h"
#include "platform/sheet/sheet.h"
#include "posting/kinds/openingbalance.h"
#include "core/state/dates.h"

namespace importing {
namespace {

const QString kApostrophe = QStringLiteral("'");
const QString kTurnedApostrophe = QStringLiteral("‘");

// Takes its argument by value, so the caller's text is untouched. Product codes and names pass
// through here before they are looked up or stored, so lookup and stored value agree.
QString noApostrophe(QString s) { return s.replace(kApostrophe, kTurnedApostrophe); }

// The cells of a sheet by the target field their column feeds; a field no
// column feeds reads as an empty cell.
class FieldCells {
 public:
  // The sheet is kept by reference and must outlive this object. The mapping is read once, here;
  // later changes to it are not seen.
  FieldCells(db::Database& db, const DataTable& sheet, const QString& owner) : sheet_(sheet) {
    const auto columns = fieldColumns(db, owner);
    for (auto it = columns.begin(); it != columns.end(); ++it) {
      // A mapped header that the sheet does not have is left out, so mapped() is false for it and
      // its cells read as empty.
      const int index = sheet.columnIndex(it.value());
      if (index >= 0) {
        index_.insert(it.key(), index);
        caption_.insert(it.key(), sheet.columns.at(index));
      }
    }
  }
  bool mapped(const QString& field) const { return index_.contains(field); }
  bool mapped(const char* field) const { return slot(field).column >= 0; }
  QVariant cell(int row, const QString& field) const {
    const auto it = index_.find(field);
    return it == index_.end() ? QVariant() : sheet_.value(row, *it);
  }
  QVariant cell(int row, const char* field) const {
    const int column = slot(field).column;
    return column < 0 ? QVariant() : sheet_.value(row, column);
  }
  QString text(int row, const QString& field) const { return DataTable::cellText(cell(row, field)); }
  QString text(int row, const char* field) const { return DataTable::cellText(cell(row, field)); }
  QString trimmed(int row, const QString& field) const { return text(row, field).trimmed(); }
  QString trimmed(int row, const char* field) const { return text(row, field).trimmed(); }
  // An unmapped field or an empty cell gives 0; text that is no number throws UserError naming the
  // sheet's own column header.
  double number(int row, const char* field) const {
    const Slot& s = slot(field);
    return numberCell(s.column < 0 ? QVariant() : sheet_.value(row, s.column), s.caption);
  }
  int integer(int row, const char* field) const {
    const auto v = db::integerColumnValue(number(row, field));
    if (!v) throw UserError(notANumber(slot(field).caption));
    return *v;
  }
  // Mapped: the trimmed text cut to `length`; unmapped: null.
  QVariant optional(int row, const QString& field, int length) const {
    return mapped(field) ? QVariant(trimmed(row, field).left(length)) : QVariant();
  }
  double number(int row, const QString& field) const { return numberCell(cell(row, field), caption(field)); }
  // A number for an integer column: refused like a text when it does not fit.
  int integer(int row, const QString& field) const {
    const auto v = db::integerColumnValue(number(row, field));
    if (!v) throw UserError(notANumber(caption(field)));
    return *v;
  }

 private:
  // The sheet's header where the field is mapped, otherwise the field name itself.
  QString caption(const QString& field) const { return caption_.value(field, field); }

  // A field named by the importer's own constant, resolved once: a product
  // import asks for some twenty fields of every one of its rows.
  struct Slot {
    const char* field;
    int column;
    QString caption;
  };
  const Slot& slot(const char* field) const {
    // Compares the pointers, not the texts, which is enough for literals that are passed again for
    // each row. Equal text at another address merely adds a second slot with the same content.
    for (const Slot& s : slots_)
      if (s.field == field) return s;
    const QString name = QString::fromLatin1(field);
    slots_.push_back({field, int(index_.value(name, -1)), caption(name)});
    return slots_.back();
  }

  const DataTable& sheet_;
  // Filled by const readers, hence mutable. A deque keeps references to its elements valid when
  // push_back adds more, and slot() returns such references; a vector could move them.
  mutable std::deque<Slot> slots_;
  QHash<QString, int> index_;
  QHash<QString, QString> caption_;
};

struct Staged {
  qint64 id;
  bool selected;
  bool done;
};

// Ordering by id gives back the order in which stageRows inserted the rows, and walk relies on it
// to pair them with the sheet. The coalesce lets an empty owner match rows whose a_name is null.
std::vector<Staged> stagedRows(db::Database& db, const QString& owner) {
  const auto rs =
      db.query(QStringLiteral("select id, id_sele, id_image from qmx_importdata where coalesce(a_name,'')=? order by id"),
      {owner});
  std::vector<Staged> rows;
  rows.reserve(rs.rows.size());
  for (int i = 0; i < rs.size(); ++i)
    rows.push_back({rs.value(i, 0).toLongLong(), rs.value(i, 1).toLongLong() != 0, rs.value(i, 2).toInt() == Done});
  return rows;
}

// The outcomes of a batch's rows, written together before it commits.
class RowMarks {
 public:
  // The single-row statement is prepared at once, the large one only when a batch first collects
  // kChunk marks, so small imports do not prepare it.
  explicit RowMarks(db::Database& db) : db_(db), mark_(db, QString::fromLatin1(kMark)) {}
  void add(qint64 id, RowState state, const QString& status) { marks_.push_back({id, state, status}); }
  // Writes full chunks first and the rest one by one: 450 marks become two statements of 200 rows
  // and 50 single updates. It has to run inside the batch's transaction so that products and
  // outcomes are stored together.
  void write() {
    size_t start = 0;
    for (; start + kChunk <= marks_.size(); start += kChunk) {
      if (!chunk_) chunk_.emplace(db_, chunkStatement());
      db::Params params;
      params.reserve(qsizetype(kChunk * 3));
      // The chunk wants id, state, status for each tuple, whereas the single update below takes
      // the id last.
      for (size_t i = start; i < start + kChunk; ++i) params << marks_[i].id << int(marks_[i].state) << marks_[i].status;
      chunk_->exec(params);
    }
    for (; start < marks_.size(); ++start) mark_.exec({int(marks_[start].state), marks_[start].status, marks_[start].id});
    marks_.clear();
  }

 private:
  static constexpr const char* kMark = "update qmx_importdata set id_image=?, id_status=? where id=?";
  static constexpr size_t kChunk = 200;
  static QString chunkStatement() {
    QStringList tuples;
    // The casts give the bare placeholders of the VALUES list their types; column1 to column3 are
    // the default names of its columns.
    for (size_t i = 0; i < kChunk; ++i)
      tuples << QStringLiteral("(CAST(? AS bigint),CAST(? AS integer),CAST(? AS text))");
    return QStringLiteral(
               "update qmx_importdata set id_image=v.column2, id_status=v.column3 from (values %1) as v "
               "where qmx_importdata.id=v.column1")
        .arg(tuples.join(QLatin1Char(',')));
  }
  struct Mark {
    qint64 id;
    RowState state;
    QString status;
  };
  db::Database& db_;
  db::Prepared mark_;
  std::optional<db::Prepared> chunk_;
  std::vector<Mark> marks_;
};

bool exists(db::Database& db, const QString& sql, const QString& value) {
  return db.query(sql, {value}).size() > 0;
}

// The name cell that decides whether a sheet row was staged.
QString stagingName(Target target, const FieldCells& cells, int row) {
  const QString field = target == Target::Goods       ? QStringLiteral("g_name")
                        : target == Target::Customers ? QStringLiteral("kh_name")
                        : target == Target::Members   ? QStringLiteral("hy_name")
                                                      : QStringLiteral("ghs_name");
  const QString name = cells.text(row, field);
  return target == Target::Goods ? name.left(64) : name;
}

// Counts on numerically: "1009" gives "1010". Leading zeros are not kept, and text that is not a
// number gives "1".
QString nextCode(const QString& code) { return QString::number(code.toLongLong() + 1); }

// A group by name, stored as the group dialogs store names; a name not yet
// known becomes a new group, noted in `created`.
QString groupCode(db::Database& db, const groups::Kind& kind, const QString& name, const QString& anyName,
                  const QString& what, QStringList& created) {
  // No name, or the name that stands for any group, needs neither a lookup nor a new group.
  if (name.isEmpty() || name == anyName) return kBuiltinGroup;
  const groups::Found found = groups::findOrAddGroup(db, kind, name);
  if (found.created) created << what + "“" + name + "”";
  return found.code;
}

// Writes products for walk, which calls import() inside a savepoint, then imported() once that is
// released or failed() once it is undone, and batchEnded() when the batch is committed. Groups,
// units and brands met in a row stay pending until imported(), because an undone row takes the
// entries it created with it; remembering them early would let later rows refer to something that
// does not exist.
class GoodsImport {
 public:
  GoodsImport(db::Database& db, const DataTable& sheet, const Options& o)
      : db_(db),
        cells_(db, sheet, o.workingKey()),
        o_(o),
        classCid_(o.classCid.toLongLong()),
        codeTaken_(db, QStringLiteral("select id from qmx_goods where g_sn=?")),
        nameTaken_(db, QStringLiteral("select id from qmx_goods where g_name=?")) {
    supplier_ = defaultSupplierSn(db);
    // The first automatic code; later ones are counted on from the last code used, without asking
    // the database for a new one each time.
    running_ = newGoodsCode(db, o.classCid);
  }

  // Writes the product of the row; throws UserError with the row's failure.
  void import(int row) {
    const QString unit = smalllists::normalisedName(cells_.text(row, "dw_name"));
    if (!cells_.mapped("dw_name") || unit.isEmpty()) throw UserError(kUnitMissing);

    QString code;
    if (o_.autoNumber) {
      // The running code, unless another product took it meanwhile.
      code = running_;
      // If 1005 was taken and newGoodsCode answers 1010, this row gets 1010 and imported() carries
      // on at 1011.
      if (codeTaken(code)) code = newGoodsCode(db_, o_.classCid);
    } else {
      // With codes from the sheet, a blank cell still gets an automatic code, while a code already
      // in use refuses the row.
      code = noApostrophe(cells_.trimmed(row, "g_sn"));
      if (code.isEmpty())
        code = newGoodsCode(db_, o_.classCid);
      else if (codeTaken(code))
        throw UserError(kCodeExists);
    }
    // Quotes are replaced and the length cut before the name check, so the check compares what
    // would be stored. It also sees names written earlier in the same run.
    const QString name = noApostrophe(cells_.trimmed(row, "g_name")).left(128);
    if (o_.uniqueNames && !nameTaken_.query({name}).empty())
      throw UserError(kNameExists);

    goods::Fields f;
    f.code = code;
    f.name = name;
    f.unit = unit;
    f.gcCid = int(classCid_);
    f.gcSn = o_.classSn;
    // Every number before anything is written.
    f.jj = cells_.number(row, "g_jj");
    // The two arrays run in parallel: a price added to one needs its field at the same place in
    // the other, and the loop bound raised.
    double* prices[] = {&f.sj, &f.sj1, &f.sj2, &f.sj3, &f.sj4, &f.sj5, &f.lsj};
    const char* priceFields[] = {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj"};
    for (int i = 0; i < 7; ++i) *prices[i] = cells_.number(row, priceFields[i]);
    f.zdkc = cells_.integer(row, "g_zdkc");

    // Names as the dialogs store them, so that the product finds the
    // groups, unit and brand the other screens show.
    QStringList created;
    f.colorName = groups::normalisedName(cells_.trimmed(row, "color_name").left(64));
    f.cmzName = groups::normalisedName(cells_.text(row, "cmz_name"));
    f.colorzSn = group(groups::colors(), colourGroups_, f.colorName, kAnyColour, QStringLiteral("颜色组"), created);
    f.cmzSn = group(groups::sizes(), sizeGroups_, f.cmzName, kAnySize, QStringLiteral("尺码组"), created);
    f.style = cells_.trimmed(row, "gg_name").left(64);
    f.brand = smalllists::normalisedName(cells_.text(row, "g_sccs"));
    f.barcode = cells_.trimmed(row, "g_sptm");
    f.remark = cells_.trimmed(row, "g_bz");
    // The product goes in before its unit and brand are ensured; all of it lies in the row's
    // savepoint, so a failure further down removes the product too.
    insertProduct(f);

    // Only a unit not yet met in this batch is looked up. It becomes known through pendingUnit_,
    // after the row has succeeded.
    if (!units_.contains(unit)) {
      if (smalllists::ensureUnit(db_, unit)) created << QStringLiteral("单位“") + unit + "”";
      pendingUnit_ = unit;
    }
    // The default brand is not added to the brand list.
    if (f.brand != QStringLiteral("默认品牌") && !brands_.contains(f.brand)) {
      if (smalllists::ensureBrand(db_, f.brand)) created << QStringLiteral("品牌“") + f.brand + "”";
      pendingBrand_ = f.brand;
    }
    // A row that made a colour group and a unit reads kImported followed by "，新建颜色组“红”、单位“箱”".
    outcome_ = created.isEmpty() ? kImported : kImported + QStringLiteral("，新建") + created.join(QStringLiteral("、"));
    used_ = code;
  }
  // The row's outcome once it is written.
  const QString& outcome() const { return outcome_; }
  // After the row's transaction committed.
  void imported() {
    // Counts on from used_, not from running_, since import() may have replaced a taken code. A
    // failed row does not get here, so its code is offered to the next row and leaves no gap.
    if (o_.autoNumber) running_ = nextCode(used_);
    for (const auto& [known, name, code] : pendingGroups_) known->insert(name, code);
    if (!pendingUnit_.isEmpty()) units_.insert(pendingUnit_);
    if (!pendingBrand_.isEmpty()) brands_.insert(pendingBrand_);
    forgetPending();
  }
  void failed() { forgetPending(); }
  // Known names hold only while the batch keeps the write lock: between
  // batches another workstation may remove a unit or a brand.
  void batchEnded() {
    colourGroups_.clear();
    sizeGroups_.clear();
    units_.clear();
    brands_.clear();
  }
  // Rows whose name is blank once trimmed are passed over uncounted.
  bool counts(int row) const { return !cells_.trimmed(row, "g_name").isEmpty(); }

 private:
  bool codeTaken(const QString& code) { return !codeTaken_.query({code}).empty(); }

  // The same insert for every row, its text made once.
  void insertProduct(const goods::Fields& f) {
    const db::Row row = goods::newGoodsRow(f, supplier_);
    // The statement text comes from the first product and is reused for the others. That requires
    // newGoodsRow to give the same columns in the same order for each product, because only the
    // values are bound afterwards.
    if (!insert_) insert_.emplace(db_, db::insertStatement(QStringLiteral("qmx_goods"), row).sql);
    db::Params values;
    values.reserve(qsizetype(row.size()));
    for (const auto& column : row) values << column.second;
    insert_->exec(values);
  }

  // A group found or made earlier in the batch is not looked up again.
  QString group(const groups::Kind& kind, QHash<QString, QString>& known, const QString& name,
                const QString& anyName, const QString& what, QStringList& created) {
    // The key is the normalised name, so spellings that normalise alike share one entry. Unnamed
    // and built-in cases are remembered as well.
    if (const auto it = known.constFind(name); it != known.constEnd()) return *it;
    const QString code = groupCode(db_, kind, name, anyName, what, created);
    // The pointer leads to colourGroups_ or sizeGroups_, members of this object, so it stays valid
    // until imported() uses it.
    pendingGroups_.push_back({&known, name, code});
    return code;
  }

  // Runs after success and failure alike; leftovers would otherwise be credited to the next row
  // that succeeds.
  void forgetPending() {
    pendingGroups_.clear();
    pendingUnit_.clear();
    pendingBrand_.clear();
  }

  db::Database& db_;
  FieldCells cells_;
  const Options& o_;
  qlonglong classCid_;
  QString supplier_;
  QString running_;
  QString used_;
  QString outcome_;
  db::Prepared codeTaken_, nameTaken_;
  std::optional<db::Prepared> insert_;
  QHash<QString, QString> colourGroups_, sizeGroups_;  // name: group code
  QSet<QString> units_, brands_;
  struct PendingGroup {
    QHash<QString, QString>* known;
    QString name, code;
  };
  std::vector<PendingGroup> pendingGroups_;
  QString pendingUnit_, pendingBrand_;
};

// What differs between customers and suppliers. Most field names are built from the prefix, "kh"
// giving "kh_name", "kh_sn" and so on, so both tables must name their columns by that pattern.
struct PartnerKind {
  QString table, prefix, nameMissing, nameExists, amountField, typeField, ledgerNote;
  posting::PartnerSide side;
};

PartnerKind partnerKind(Target target) {
  if (target == Target::Customers)
    return {"qmx_khxx",      "kh",        QStringLiteral("导入失败,客户名称不能为空!"), QStringLiteral("导入失败,客户已经存在!"),
            "kh_lwje",       "kt_name",   QStringLiteral("导入时应收款"),             posting::PartnerSide::Customer};
  return {"qmx_ghsxx",    "ghs",       QStringLiteral("导入失败,供货商名称不能为空!"), QStringLiteral("导入失败,供货商已经存在!"),
          "ghs_lwje",     "gt_name",   QStringLiteral("导入时应付款"),               posting::PartnerSide::Supplier};
}

// Writes customers or suppliers with their opening debt. It remembers nothing between rows, so the
// hooks that walk calls after a row or a batch are empty.
class PartnerImport {
 public:
  PartnerImport(db::Database& db, Target target, const DataTable& sheet, const Options& o)
      : db_(db), target_(target), kind_(partnerKind(target)), cells_(db, sheet, o.workingKey()), o_(o) {
    userSn_ = defaultUserSn(db);
  }

  void import(int row) {
    const QString f = kind_.prefix + "_";
    const QString name = cells_.trimmed(row, f + "name");
    if (name.isEmpty()) throw UserError(kind_.nameMissing);
    // A partner's name must be new in any case; Options::uniqueNames is not consulted here.
    if (exists(db_, QStringLiteral("select id from %1 where %2name=?").arg(kind_.table, f), name))
      throw UserError(kind_.nameExists);
    // Read before the code is drawn and anything is written, so a bad amount refuses the row
    // early.
    const double amount = cells_.number(row, kind_.amountField);
    const QString code = nextSerial(db_, kind_.table, f + "sn");
    const QString typeName = cells_.trimmed(row, kind_.typeField).left(16);

    // Optional columns tell two cases apart: null when the sheet has no such column, empty text
    // when it has one but the cell is blank.
    db::Row partner = {{f + "sn", code},
                       {f + "name", name.left(128)},
                       {f + "jm", pinyinCode(name)},
                       {f + "lxr", cells_.optional(row, f + "lxr", 16)},
                       {f + "tele", cells_.optional(row, f + "tele", 32)},
                       {f + "address", cells_.optional(row, f + "address", 128)},
                       {f + "note", cells_.optional(row, f + "note", 200)},
                       {f + "lwje", amount},
                       {"z_name", cells_.optional(row, "z_name", 16)},
                       {f + "default", 0},
                       {f + "forbid", 0},
                       {"ck_sn", QStringLiteral("-1")},
                       {"ck_name", QStringLiteral("所有仓库")}};
    if (target_ == Target::Customers) {
      // Customer types are the fixed price levels; an unknown one is the retail level.
      auto rs = db_.query(QStringLiteral("select kt_sn, kt_name from qmx_khtype where kt_name=? order by id"),
                          {cells_.mapped("kt_name") ? QVariant(typeName) : QVariant()});
      if (rs.size() == 0)
        rs = db_.query(QStringLiteral("select kt_sn, kt_name from qmx_khtype where kt_sn='1000' order by id"));
      // If even type 1000 has no row, its code is stored all the same and the name stays null.
      partner.emplace_back("kt_sn", rs.size() > 0 ? QVariant(rs.text(0, "kt_sn")) : QVariant(QStringLiteral("1000")));
      partner.emplace_back("kt_name", rs.size() > 0 ? QVariant(rs.text(0, "kt_name")) : QVariant());
    } else {
      partner.emplace_back("gt_name", cells_.optional(row, "gt_name", 16));
    }
    db::insertRow(db_, kind_.table, partner);

    // A number compared as a number: "0.00" owes nothing.
    if (amount != 0) {
      // The opening balance is written in the same savepoint as the partner, so a partner is not
      // left with a debt that the ledger lacks.
      posting::OpeningBalance opening;
      opening.side = kind_.side;
      opening.partnerCode = code;
      opening.amount = amount;
      opening.note = kind_.ledgerNote;
      opening.date = o_.today;
      opening.operatorName = o_.operatorName;
      opening.userSn = userSn_;
      posting::writeOpeningBalance(db_, opening);
    }
    // A supplier type is free text: an unknown one is added to the list after the supplier is
    // stored, whereas customer types are never created here.
    if (target_ == Target::Suppliers && !typeName.isEmpty() &&
        !exists(db_, QStringLiteral("select id from qmx_ghstype where gt_name=?"), typeName))
      db_.exec(QStringLiteral("insert into qmx_ghstype (gt_sn, gt_name, gt_default) values (?,?,0)"),
               {nextSerial(db_, "qmx_ghstype", "gt_sn"), typeName});
    // Cut to 16 like the partner's own z_name, so that the zone list holds the very text stored
    // with the partner.
    settings::ensureZone(db_, cells_.trimmed(row, "z_name").left(16));
  }
  const QString& outcome() const { return kImported; }
  void imported() {}
  void failed() {}
  void batchEnded() {}
  // A name of blanks only is staged and counted here, and import() then fails it with nameMissing.
  bool counts(int) const { return true; }

 private:
  db::Database& db_;
  Target target_;
  PartnerKind kind_;
  FieldCells cells_;
  const Options& o_;
  QString userSn_;
};

// A member sheet's numbers are lenient: a cell that does not read as a
// number counts as 0, without a refusal.
double lenientNumber(const QVariant& cell) {
  if (sheet::isNumber(cell)) {
    const double d = cell.toDouble();
    return std::isfinite(d) ? d : 0;
  }
  bool ok = false;
  const double d = DataTable::cellText(cell).trimmed().toDouble(&ok);
  return ok && std::isfinite(d) ? d : 0;
}

// A date cell as "yyyy-MM-dd" (the sheet reader gives date cells that way;
// typed texts may use "/" or "." or leave out leading zeros and may carry a
// time); anything else is no date.
QString dateCell(const QString& trimmed) {
  // Cuts off a time after the first blank, then tries the formats in turn. QDate rejects days that
  // do not exist, so a thirtieth of February gives an empty result.
  const QString day = trimmed.section(QLatin1Char(' '), 0, 0);
  for (const char* format : {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyy.M.d"}) {
    const QDate d = QDate::fromString(day, QString::fromLatin1(format));
    if (d.isValid()) return d.toString(QStringLiteral("yyyy-MM-dd"));
  }
  return {};
}

bool memberCardTaken(db::Database& db, const QString& card) {
  return exists(db, QStringLiteral("select id from qmx_hyxx where hy_bh=?"), card);
}

// The first automatic card number from `from` on that no member holds. The
// six-digit rule of nextMemberCardNo stops at "999999"; past it numbers go
// on counting (1000000, 1000001, …), each checked against the cards held.
QString freeMemberCard(db::Database& db, QString from) {
  while (memberCardTaken(db, from)) from = nextCode(from);
  return from;
}

// Writes members. Missing personal details do not stop a row; they get defaults and a warning as
// the outcome. Missing names, and cards or names already in use where that is checked, refuse it.
class MemberImport {
 public:
  MemberImport(db::Database& db, const DataTable& sheet, const Options& o)
      : db_(db), cells_(db, sheet, o.workingKey()), o_(o) {}

  void import(int row) {
    const QString name = cells_.trimmed(row, "hy_name").left(32);
    if (name.isEmpty()) throw UserError(kMemberNameMissing);
    // A cell that is not a date counts as empty.
    const QString birthday = dateCell(cells_.trimmed(row, "hy_sr"));
    const QString joined = dateCell(cells_.trimmed(row, "hy_jrrq"));
    const QString sex = cells_.trimmed(row, "hy_sex");
    // Only one warning is kept, the last that applies: a row lacking both birthday and sex reports
    // kNoSex. The row is imported all the same.
    QString warning;
    if (birthday.isEmpty()) warning = kNoBirthday;
    if (joined.isEmpty()) warning = kNoJoinDate;
    if (sex.isEmpty()) warning = kNoSex;

    QString card;
    if (o_.autoNumber) {
      QString next = nextMemberCardNo(db_, QStringLiteral("qmx_hyxx"), QStringLiteral("hy_bh"));
      // The database is asked for each row, and the higher number wins, compared as numbers. With
      // running_ at 1000000 and an answer of 999999 the run goes on at 1000000 and does not fall
      // back.
      if (!running_.isEmpty() && running_.toLongLong() > next.toLongLong()) next = running_;
      card = freeMemberCard(db_, next);
    } else {
      card = cells_.trimmed(row, "hy_bh").left(32);
      if (memberCardTaken(db_, card)) throw UserError(kMemberCardExists);
    }
    if (o_.uniqueNames && exists(db_, QStringLiteral("select id from qmx_hyxx where hy_name=?"), name))
      throw UserError(kMemberNameExists);

    const double points = lenientNumber(cells_.cell(row, "hy_jf"));
    const QString today = o_.today;
    const QDate day = QDate::fromString(today, QStringLiteral("yyyy-MM-dd"));
    const auto text = [&](const char* field, int length) { return cells_.trimmed(row, field).left(length); };
    // Points fill both hy_jf and hy_zjf. The password is hashed even when its cell is blank, and
    // is an empty text only when no column is mapped. A blank sex is stored as "男", any text other
    // than "男" as "女". A missing join date becomes the day of the run, a missing birthday the day
    // 360 months, thirty years, before it.
    const db::Row member = {
        {"hy_sn", nextSerial(db_, QStringLiteral("qmx_hyxx"), QStringLiteral("hy_sn"))},
        {"hy_fsn", QString()},
        {"hy_bh", card},
        {"hy_name", name},
        {"hy_jm", pinyinCode(name)},
        {"hy_status", 1},
        {"hl_sn", o_.levelSn},
        {"hh_sn", o_.methodSn},
        {"hy_mm", cells_.mapped("hy_mm") ? passwords::hash(passwords::normalize(cells_.trimmed(row, "hy_mm")))
                                         : QString()},
        {"hy_jf", points},
        {"hy_zjf", points},
        {"hy_zhje", lenientNumber(cells_.cell(row, "hy_zhje"))},
        {"hy_ye", 0.0},
        {"hy_zje", lenientNumber(cells_.cell(row, "hy_zje"))},
        {"hy_jrrq", joined.isEmpty() ? today : joined},
        {"hy_dqrq", QStringLiteral("2100-12-31")},
        {"hy_sj", 1},
        {"hy_qx", 0},
        {"hy_cs", 0},
        {"hy_syje", 0.0},
        {"hy_xjsyje", 0.0},
        {"hy_note", QString()},
        {"hy_sex", sex.isEmpty() || sex == QStringLiteral("男") ? QStringLiteral("男") : QStringLiteral("女")},
        {"hy_sr", birthday.isEmpty() ? day.addMonths(-360).toString(QStringLiteral("yyyy-MM-dd")) : birthday},
        {"hy_tele", text("hy_tele", 32)},
        {"hy_mobile", text("hy_mobile", 16)},
        {"hy_email", text("hy_email", 64)},
        {"hy_zjlx", text("hy_zjlx", 64)},
        {"hy_zjhm", text("hy_zjhm", 64)},
        {"hy_dwzy", text("hy_dwzy", 64)},
        {"hy_address", text("hy_address", 64)},
        {"hy_qtxx", QString()},
        {"hy_cg", 0},
        {"hy_chk", 0}};
    db::insertRow(db_, QStringLiteral("qmx_hyxx"), member);
    // Set after the insert, so imported() counts on from a card that was really stored.
    used_ = card;
    outcome_ = warning.isEmpty() ? kImported : warning;
  }
  const QString& outcome() const { return outcome_; }
  void imported() {
    if (o_.autoNumber) running_ = nextCode(used_);
  }
  void failed() {}
  void batchEnded() {}
  bool counts(int) const { return true; }

 private:
  db::Database& db_;
  FieldCells cells_;
  const Options& o_;
  QString running_, used_, outcome_;
};

// Without automatic numbers the sheet must supply the cards. Checked when staging and again when
// importing, because the mapping may have been changed in between.
void checkMemberCards(db::Database& db, const Options& o) {
  if (!o.autoNumber && !fieldColumns(db, o.workingKey()).contains(QStringLiteral("hy_bh")))
    throw UserError(kNoCardColumn);
}

// Walks the sheet rows and the staged rows together, each staged row with
// the sheet row it was staged from, and imports the ticked ones. Each row
// is a savepoint of its own, so a failing row leaves nothing behind; the
// rows are committed in batches of a fraction of a second, which keeps the
// write lock short for the other workstations without a disk flush per row,
// and each batch writes its rows' outcomes just before it commits.
// Between batches the caller hears how far the run is and may stop it.
template <class Importer>
Summary walk(db::Database& db, Target target, const DataTable& sheet, const Options& o, Importer& importer) {
  const FieldCells cells(db, sheet, o.workingKey());
  const auto staged = stagedRows(db, o.workingKey());
  const int total = int(staged.size());
  Summary s;
  // Opened by the first row that is really imported, so rows that are skipped or cancelled do not
  // hold the write lock.
  std::optional<db::ScopedTransaction> batch;
  QElapsedTimer clock;
  bool stopped = false;
  RowMarks marks(db);
  const auto commitBatch = [&] {
    if (batch) {
      // Before the commit, so an imported row and its Done mark become permanent together; a Done
      // mark lost on its own would bring the row in again on the next run.
      marks.write();
      batch->commit();
    }
    // Leaves the optional empty, which is how the loop knows that the next row needs a new
    // transaction.
    batch.reset();
    // Also reached without an open batch, where it merely clears the importer's caches.
    importer.batchEnded();
  };
  const auto endOfBatch = [&](int walked) {
    commitBatch();
    // The caller hears how many staged rows have been passed. Once it answers false, the remaining
    // rows are counted as cancelled but keep their marks, so a later run can take them up.
    if (!stopped && o.progress && !o.progress(walked, total)) stopped = true;
  };
  std::size_t next = 0;
  for (int row = 0; row < sheet.size() && next < staged.size(); ++row) {
    // Must skip exactly the rows that stageRows skipped. With the names A, empty, C there are two
    // staged rows, and C has to meet the second.
    if (stagingName(target, cells, row).isEmpty()) continue;
    // Advances before any of the checks below, so a row passed over still uses up its staged
    // partner.
    const Staged& st = staged[next++];
    // Pressing "导入" again must not bring a row in twice: it goes on with
    // the rows a stopped or failed run left.
    if (st.done || !importer.counts(row)) continue;
    // From here each row ends as cancelled, imported or failed; rows done in an earlier run are
    // not in the count.
    ++s.counted;
    if (!st.selected || stopped) {
      ++s.cancelled;
      continue;
    }
    if (!batch) {
      batch.emplace(db);
      clock.start();
    }
    QString failure;
    try {
      // Nested in the batch, hence a savepoint. When import() throws, it is destroyed without
      // commit and the row's writes are undone before the handler runs.
      db::ScopedTransaction one(db);
      importer.import(row);
      one.commit();
      // Only noted here; the mark reaches the table when the batch is committed.
      marks.add(st.id, Done, importer.outcome().left(64));
    } catch (const UserError& e) {
      failure = e.text();
      importer.failed();
    } catch (...) {
      // Not the row's fault: the row is undone, the rows before it stay.
      try {
        // Saves the rows that succeeded before this one. Should that fail too, its error is
        // swallowed and the throw below still passes on the original one.
        commitBatch();
      } catch (...) {
      }
      throw;
    }
    if (failure.isEmpty()) {
      importer.imported();
      ++s.imported;
    } else {
      // Failed is not Done, so a later run tries the row again if it is still ticked.
      marks.add(st.id, Failed, failure);
    }
    // Tested after a row is finished, so a batch holds at least one row, and a limit of 0 commits
    // each row by itself.
    if (clock.elapsed() >= o.batchMilliseconds) endOfBatch(int(next));
  }
  // Commits the last, unfilled batch. The closing progress call reports the full count, and its
  // answer is ignored as nothing is left to stop.
  commitBatch();
  if (o.progress && !stopped) o.progress(total, total);
  return s;
}

}  // namespace

QString targetTable(Target target) {
  switch (target) {
    case Target::Goods: return QStringLiteral("qmx_goods");
    case Target::Customers: return QStringLiteral("qmx_khxx");
    case Target::Suppliers: return QStringLiteral("qmx_ghsxx");
    case Target::Members: return QStringLiteral("qmx_hyxx");
  }
  return {};
}

// The header must equal i_fieldname exactly; of several matches the lowest id wins, and an unknown
// header gives an empty text.
QString importFieldId(db::Database& db, const QString& header, const QString& table) {
  const auto rs = db.query(
      QStringLiteral("select i_fieldid from qmx_import where i_tablename=? and i_fieldname=? order by id"),
      {table, header});
  return rs.size() > 0 ? rs.text(0, "i_fieldid") : QString();
}

Sheet readWorkbook(const QString& path) {
  Sheet s;
  s.path = path;
  // Only the first sheet is read. Whatever UserError the reader raises, the user gets the one
  // message kNotExcel; other exceptions pass through.
  try {
    const sheet::Format format = sheet::formatOf(path);
    const QStringList names = sheet::sheetNames(path, format);
    if (names.isEmpty()) throw UserError(kNotExcel);
    s.name = names.first();
    s.table = sheet::readSheet(path, format, s.name);
  } catch (const UserError&) {
    throw UserError(kNotExcel);
  }
  return s;
}

DataTable readFirstSheet(const QString& path) {
  try {
    return sheet::readSheet(path, sheet::formatOf(path));
  } catch (const UserError&) {
    throw UserError(kNotExcel);
  }
}

// Mapping and staged rows go in one transaction, so an owner is not left with half of them.
void clearWorkingRows(db::Database& db, const QString& owner) {
  db::ScopedTransaction tx(db);
  clearMapping(db, owner);
  db.exec(QStringLiteral("delete from qmx_importdata where coalesce(a_name,'')=?"), {owner});
  tx.commit();
}

QString workingOwner(const QString& operatorName, const QString& tag) {
  // Keeps the key within 32 characters: a tag of 8 leaves 23 for the operator's name, plus the
  // "#". The name is cut, not the tag, as the tag tells two runs of one operator apart.
  return operatorName.left(31 - int(tag.size())) + QLatin1Char('#') + tag;
}

QString newWorkingTag() {
  // 32 random bits in hexadecimal, padded so that the tag always has 8 characters: 1a2b becomes
  // "00001a2b".
  return QString::number(QRandomGenerator::system()->generate() & 0xffffffffu, 16).rightJustified(8, QLatin1Char('0'));
}

void clearMapping(db::Database& db, const QString& owner) {
  db.exec(QStringLiteral("delete from qmx_importchk where coalesce(a_name,'')=?"), {owner});
}

void loadMapping(db::Database& db, Target target, const QStringList& columns, const QString& owner) {
  const QString table = targetTable(target);
  db::ScopedTransaction tx(db);
  clearMapping(db, owner);
  // Headers that match no field are stored too, unticked and with an empty field, so that they can
  // be assigned by hand through setMapping.
  for (const QString& header : columns) {
    const QString field = importFieldId(db, header, table);
    db.exec(QStringLiteral(
                "insert into qmx_importchk (i_fieldid, i_excelfield, i_sele, i_image, a_name) values (?,?,?,0,?)"),
            {field, header, field.isEmpty() ? 0 : 1, owner});
  }
  tx.commit();
}

void setMapping(db::Database& db, qint64 id, bool selected, const QString& fieldId) {
  // Unticking also empties the field. fieldColumns depends on that, since it looks at i_fieldid
  // and not at i_sele.
  db.exec(QStringLiteral("update qmx_importchk set i_sele=?, i_fieldid=? where id=?"),
          {selected ? 1 : 0, selected ? fieldId : QString(), id});
}

QHash<QString, QString> fieldColumns(db::Database& db, const QString& owner) {
  QHash<QString, QString> columns;
  const auto rs = db.query(
      QStringLiteral("select i_fieldid, i_excelfield from qmx_importchk where coalesce(a_name,'')=? order by id"), {owner});
  for (int i = 0; i < rs.size(); ++i) {
    const QString field = rs.text(i, "i_fieldid");
    // When two columns feed the same field, the later one by id replaces the earlier.
    if (!field.isEmpty()) columns.insert(field, rs.text(i, "i_excelfield"));
  }
  return columns;
}

int stageRows(db::Database& db, Target target, const DataTable& sheet, const Options& o) {
  if (target == Target::Members) checkMemberCards(db, o);
  const FieldCells cells(db, sheet, o.workingKey());
  db::ScopedTransaction tx(db);
  // Staging again starts afresh: earlier ticks and outcomes of this owner are dropped, in the same
  // transaction that adds the new rows.
  db.exec(QStringLiteral("delete from qmx_importdata where coalesce(a_name,'')=?"), {o.workingKey()});
  QString shownCode;
  // Only a number to show. Nothing is reserved, and the import draws its own codes.
  if (o.autoNumber && target == Target::Goods) shownCode = newGoodsCode(db, o.classCid);
  if (o.autoNumber && target == Target::Members)
    shownCode = nextMemberCardNo(db, QStringLiteral("qmx_hyxx"), QStringLiteral("hy_bh"));
  int count = 0;
  for (int row = 0; row < sheet.size(); ++row) {
    const QString name = stagingName(target, cells, row);
    QString shown = name;
    if (target == Target::Goods) {
      QString code = o.autoNumber ? shownCode : cells.text(row, "g_sn");
      // Advances for rows without a name as well, so shown and final codes can differ: from 1001
      // the names A, empty, C show as 1001 and 1003, while an import of both gives C the code
      // 1002.
      if (o.autoNumber) shownCode = nextCode(shownCode);
      if (code.isEmpty()) code = QStringLiteral("------");
      shown = "[" + noApostrophe(code) + "]" + noApostrophe(name);
    } else if (target == Target::Members) {
      // The provisional number counts every sheet row.
      const QString card = o.autoNumber ? shownCode : cells.text(row, "hy_bh").trimmed();
      if (o.autoNumber) shownCode = nextCode(shownCode);
      shown = "[" + card + "]" + name;
    }
    // Comes after the numbering above, and has to follow the same emptiness rule as walk.
    if (name.isEmpty()) continue;
    db.exec(QStringLiteral(
                "insert into qmx_importdata (id_exceldata, id_sele, id_image, id_status, a_name) values (?,?,?,'',?)"),
            {shown.left(128), o.selectAll ? 1 : 0, int(Pending), o.workingKey()});
    ++count;
  }
  tx.commit();
  return count;
}

void selectAllRows(db::Database& db, bool on, const QString& owner) {
  // Ticks rows already done as well, which does no harm because walk passes them over.
  db.exec(QStringLiteral("update qmx_importdata set id_sele=? where coalesce(a_name,'')=?"), {on ? 1 : 0, owner});
}

void selectRow(db::Database& db, qint64 id, bool on) {
  db.exec(QStringLiteral("update qmx_importdata set id_sele=? where id=?"), {on ? 1 : 0, id});
}

QString Summary::message() const {
  return QStringLiteral("导入完毕\r\n\r\n共%1条记录\r\n\r\n成功导入%2条\r\n\r\n失败%3条\r\n\r\n取消导入%4条")
      .arg(counted)
      .arg(imported)
      .arg(failed())
      .arg(cancelled);
}

Summary importRows(db::Database& db, Target target, const DataTable& sheet, const Options& o) {
  if (db.scalar(QStringLiteral("select count(*) from qmx_importdata where coalesce(a_name,'')=?"), {o.workingKey()})
          .toLongLong() == 0)
    throw UserError(kNoData);
  // A copy, so that the date can be filled in. The importers keep a reference to it, so it must
  // live until walk returns.
  Options options = o;
  if (options.today.isEmpty()) options.today = dates::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
  if (target == Target::Goods) {
    GoodsImport importer(db, sheet, options);
    return walk(db, target, sheet, options, importer);
  }
  if (target == Target::Members) {
    checkMemberCards(db, options);
    MemberImport importer(db, sheet, options);
    return walk(db, target, sheet, options, importer);
  }
  PartnerImport importer(db, target, sheet, options);
  return walk(db, target, sheet, options, importer);
}

double numberCell(const QVariant& cell, const QString& caption) {
  // A numeric cell that is infinite or NaN falls through to the refusal at the end.
  if (sheet::isNumber(cell)) {
    const double d = cell.toDouble();
    if (std::isfinite(d)) return d;
  } else {
    QString text = DataTable::cellText(cell).trimmed();
    // An empty cell is a valid 0, not an error.
    if (text.isEmpty()) return 0;
    // Amounts typed as text often carry thousands separators: "1,200.50".
    static const QRegularExpression grouped(QStringLiteral("^[-+]?\\d{1,3}(,\\d{3})+(\\.\\d*)?$"));
    // Commas go only when they group by threes: "1,200.50" becomes 1200.5, while "1,20" keeps its
    // comma, does not convert and is refused.
    if (grouped.match(text).hasMatch()) text.remove(QLatin1Char(','));
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  throw UserError(notANumber(caption));
}

QString notANumber(const QString& caption) {
  return QStringLiteral("导入失败,") + caption + QStringLiteral("不是有效的数字!");
}

// loadMapping finds a field only by the exact header, so a heading changed here comes up
// unassigned unless qmx_import lists it as i_fieldname for the target's table.
QStringList templateColumns(Target target) {
  switch (target) {
    case Target::Goods:
      return {"商品编号", "商品名称", "商品条码", "单位",     "款型说明", "预设进价", "预设售价", "一级价格", "二级价格",
              "三级价格", "四级价格", "五级价格", "零售价",   "最低库存", "品牌厂商", "颜色组",   "备注",     "尺码组"};
    case Target::Customers:
      return {"客户名称", "联系人", "联系电话", "期初应收", "客户类型", "所属地区", "联系地址", "备注"};
    case Target::Suppliers:
      return {"供货商名称", "联系人", "联系电话", "期初应付", "供货商类型", "所属地区", "联系地址", "备注"};
    case Target::Members:
      return {"会员卡号", "会员姓名", "会员密码", "性别",     "出生日期", "会员积分", "卡内金额", "累计消费",
              "加入日期", "单位职业", "移动电话", "固定电话", "电子邮件", "证件类型", "证件号码", "联系地址"};
  }
  return {};
}

QString templateFileName(Target target) {
  switch (target) {
    case Target::Goods: return QStringLiteral("商品信息模板.xlsx");
    case Target::Customers: return QStringLiteral("客户模板.xlsx");
    case Target::Suppliers: return QStringLiteral("供货商模板.xlsx");
    case Target::Members: return QStringLiteral("会员信息模板.xlsx");
  }
  return {};
}

void writeTemplates(const QString& folder) {
  QDir().mkpath(folder);
  // Each template holds the header line only. A new target has to be added to this list as well as
  // to the switches above.
  for (Target t : {Target::Goods, Target::Customers, Target::Suppliers, Target::Members}) {
    sheet::SheetData data;
    data.name = QStringLiteral("Sheet1");
    data.columns = templateColumns(t);
    sheet::writeTable(QDir(folder).filePath(templateFileName(t)), data);
  }
}

}  // namespace importing
