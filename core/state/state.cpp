/*
 * Defines the login state and the values windows pass to each other, and the HandOver scope that
 * guards the latter. A scope records a variable's address and present value before changing it,
 * and its destructor writes the recorded values back. Between the two, the dialog reads and writes
 * the variables directly, and result lets the opener fetch what it left.
 */
#include "core/state/state.h"
#include "core/state/tillhandover.h"

#include <algorithm>
#include <stdexcept>

namespace state {

QString curOperatorName;
QString curOperatorSn;
QString curRoleSn;
QString localIp;
QString dbFileName = QStringLiteral("qmx.mdb");

QString formParam;
QString openerTag;
QString editMode;
QString docFormTag;
QString curGoodsSn;
QString curCustomerSn;
QString curSupplierSn;
QString detailTable;
QString cancelResult;
QString gridHintAck;
QString handOverText;
QString photoFilePath;
QString dialogResult;
QString dialogParam;
QString formResult;
QString dateDialogKind;
QString returnSourceDocNo;
QString handoverTag;
QString returnOfSaleNo;
QString printStyleKind;
QString supervisorName;
QString supervisorRoleSn;
QString shiftHandedOver;

void resetLogin() {
  curOperatorName.clear();
  curOperatorSn.clear();
  curRoleSn.clear();
  localIp.clear();
  dbFileName = QStringLiteral("qmx.mdb");
}

// A HandOver scope still open at this point writes its saved values back when it ends.
void resetHandOver() {
  for (QString* v : {&formParam, &openerTag, &editMode, &docFormTag, &curGoodsSn, &curCustomerSn,
                     &curSupplierSn, &detailTable, &cancelResult, &gridHintAck, &handOverText,
                     &photoFilePath, &dialogResult, &dialogParam, &formResult, &dateDialogKind,
                     &returnSourceDocNo, &printStyleKind, &handoverTag, &returnOfSaleNo,
                     &supervisorName, &supervisorRoleSn, &shiftHandedOver})
    v->clear();
}

HandOver::HandOver(std::initializer_list<Value> values) {
  for (const Value& v : values) set(v.target, v.value);
}

HandOver::~HandOver() {
  // Newest first, so a value named twice ends at its value before the scope.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) *it->target = std::move(it->previous);
}

void HandOver::save(QString& target) { saved_.push_back({&target, target}); }

// Saving comes before assigning, or the scope would restore the new value instead of the old one.
HandOver& HandOver::set(QString& target, const QString& value) {
  save(target);
  target = value;
  return *this;
}

HandOver& HandOver::handBack(QString& target) {
  save(target);
  return *this;
}

QString HandOver::result(const QString& target) const {
  // Variables are matched by address, not by text, since several may hold equal values.
  const bool held = std::any_of(saved_.begin(), saved_.end(), [&](const Saved& s) { return s.target == &target; });
  if (!held) throw std::logic_error("hand-over value read outside its scope");
  return target;
}

}  // namespace state
