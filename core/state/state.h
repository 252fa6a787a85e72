#pragma once
#include <QString>
#include <initializer_list>
#include <vector>

#include "core/state/builtin.h"

// Process-wide login state and hand-over values. Only the GUI thread reads
// and writes them.
namespace state {

// Login state: set by the login, replaced by a hand-over login.
extern QString curOperatorName;  // a_name of the operator
extern QString curOperatorSn;    // a_sn, used for the warehouse binding
extern QString curRoleSn;        // r_sn; kAdminRole is the administrator
extern QString localIp;
extern QString dbFileName;  // "qmx.mdb"

// The built-in administrator role.
inline const QString kAdminRole = kBuiltInCode;
inline bool isAdminRole() { return curRoleSn == kAdminRole; }

// Hand-over values: an opener sets them through a HandOver scope just
// before it shows a shared dialog; the scope puts them back afterwards.
extern QString formParam;
extern QString openerTag;
extern QString editMode;
extern QString docFormTag;
extern QString curGoodsSn;
extern QString curCustomerSn;
extern QString curSupplierSn;
extern QString detailTable;
extern QString cancelResult;
extern QString gridHintAck;
extern QString handOverText;
extern QString photoFilePath;
// Further values serving single pairs of forms.
extern QString dialogResult;
extern QString dialogParam;
extern QString formResult;
extern QString dateDialogKind;
extern QString returnSourceDocNo;
// "1" when the generic date dialog was saved.
extern QString handoverTag;
// The sale a whole-sale customer return copies, until that return is saved.
extern QString returnOfSaleNo;
extern QString printStyleKind;

// Sets hand-over values for the dialog an opener shows and puts every
// value of the scope back as it was when the scope ends, also when the
// dialog throws, so that no stale mode reaches the next dialog:
//   state::HandOver h{{state::editMode, "add"}};
//   h.handBack(state::curGoodsSn);
//   dialog.exec();
//   const QString sn = h.result(state::curGoodsSn);
class HandOver {
 public:
  struct Value {
    QString& target;
    QString value;
  };

  HandOver() = default;
  HandOver(std::initializer_list<Value> values);
  ~HandOver();
  HandOver(const HandOver&) = delete;
  HandOver& operator=(const HandOver&) = delete;

  // Sets one more value.
  HandOver& set(QString& target, const QString& value);
  // A value the dialog writes back: restored with the others, read with result().
  HandOver& handBack(QString& target);
  // What the dialog left in a value of this scope. Read it before the scope
  // ends; asking for a value the scope does not hold is a programming error.
  QString result(const QString& target) const;

 private:
  struct Saved {
    QString* target;
    QString previous;
  };
  void save(QString& target);
  std::vector<Saved> saved_;
};

// Clears the login state (tests and a fresh start only).
void resetLogin();
// Clears every hand-over value.
void resetHandOver();

}  // namespace state
