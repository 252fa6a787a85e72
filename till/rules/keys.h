#pragma once
#include <QString>
#include <array>
#include <vector>

namespace db {
class Database;
}

// The till's hot keys. Keys are stored in qmx_gnb as the shop's key codes
// (the virtual-key numbers of the workstations the data came from), one
// row per function name; the window translates Qt keys to those codes.
namespace till {

enum class Function {
  DeleteCurrent,
  DeleteAll,
  Hold,
  Recall,
  EditQuantity,
  EditPrice,
  Member,
  Pay,
  Staff,
  Warehouse,
  LockScreen,
  OpenDrawer,
  Photo,
  Gift
};
inline constexpr int kFunctionCount = 14;

struct FunctionInfo {
  Function function;
  const char* name;  // gn_name
  bool withLines;    // acts only while the sale has lines
};
// In the order a key is matched against them.
const std::array<FunctionInfo, kFunctionCount>& functionTable();
const FunctionInfo& infoOf(Function f);
QString functionName(Function f);

// Key codes the window itself gives a meaning.
inline constexpr int kVkReturn = 13, kVkEscape = 27, kVkF1 = 112, kVkF5 = 116, kVkF7 = 118, kVkF8 = 119;

// Text of a key code; empty for a code without a name.
QString keyName(int code);
// Every code that has a name, ascending.
const std::vector<int>& namedKeyCodes();

// Qt key (with the keypad flag) to the key code, 0 when it has none;
// and back: the Qt key that gives the code.
int keyCodeOfQtKey(int qtKey, bool keypad);
struct QtKeyOf {
  int key = 0;
  bool keypad = false;
};
QtKeyOf qtKeyOfKeyCode(int code);

// The code of one function, 0 when it has no row.
int getKeyValue(db::Database& db, const QString& functionName);
// The name of a function's key, '' without a row or a name.
QString functionKeyCaption(db::Database& db, const QString& functionName);

// The legend of the sale screen: its captions and their functions, in order.
struct LegendEntry {
  const char* caption;
  Function function;
};
const std::array<LegendEntry, 12>& legendEntries();

// A copy of the key table, loaded at every sale start.
class KeySet {
 public:
  void loadKey(db::Database& db);
  int code(Function f) const { return codes_[size_t(f)]; }
  void setCode(Function f, int code) { codes_[size_t(f)] = code; }
  // The functions a key sets off, in table order; F5 also pays. Functions
  // that need lines are left out while the sale has none.
  std::vector<Function> matching(int code, bool hasLines) const;

 private:
  std::array<int, kFunctionCount> codes_{};
};

// The setup's store of one key: empty when stored, else the refusal text.
// A key without a name is ignored (nothing stored, nothing refused):
// `stored` tells the two apart.
struct KeySave {
  QString refusal;
  bool stored = false;
};
KeySave saveKey(db::Database& db, const QString& functionName, int code);

}  // namespace till
