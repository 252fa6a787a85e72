/*
 * Ties the till's functions to hot keys stored as numeric codes, and translates those codes to Qt
 * keys and to display names. KeySet reads qmx_gnb into memory and then answers which functions a
 * key press sets off. saveKey writes the same table, so a loaded KeySet sees the change only at
 * its next loadKey. The fixed data sits in static tables built on first use, and the function
 * texts double as the gn_name values in the database.
 */
#include "till/rules/keys.h"

#include <Qt>
#include <algorithm>
#include <map>

#include "core/db/database.h"
#include "core/db/statement.h"

namespace till {

// The texts are compared with gn_name, so changing one cuts that function off from its stored key.
const std::array<FunctionInfo, kFunctionCount>& functionTable() {
  static const std::array<FunctionInfo, kFunctionCount> table = {{
      {Function::DeleteCurrent, "删除当前", true},
      {Function::DeleteAll, "删除全部", true},
      {Function::Hold, "挂单", true},
      {Function::Recall, "解挂", false},
      {Function::EditQuantity, "修改数量", true},
      {Function::EditPrice, "修改折扣", true},
      {Function::Member, "选择会员", false},
      {Function::Pay, "付款结账", true},
      {Function::Staff, "选择员工", false},
      {Function::Warehouse, "选择仓库", false},
      {Function::LockScreen, "锁定屏幕", false},
      {Function::OpenDrawer, "打开钱箱", false},
      {Function::Photo, "浏览图片", true},
      {Function::Gift, "设为赠品", true},
  }};
  return table;
}

// A value that is not in the table gives the first entry, DeleteCurrent, since a reference has to
// be returned.
const FunctionInfo& infoOf(Function f) {
  for (const auto& i : functionTable())
    if (i.function == f) return i;
  return functionTable()[0];
}

QString functionName(Function f) { return QString::fromUtf8(infoOf(f).name); }

namespace {

// Also decides which keys can be assigned: saveKey stores no code that is missing here, such as
// the letters (65 to 90), the digits, Up (38) or Down (40).
const std::map<int, QString>& names() {
  static const std::map<int, QString> table = [] {
    std::map<int, QString> m = {{32, "Space"}, {33, "Page Up"}, {34, "Page Down"}, {35, "End"}, {36, "Home"},
                                {37, "←"},     {39, "→"},       {45, "Insert"},    {46, "Delete"},
                                {107, "+"},    {109, "-"},      {111, "/"},        {186, ";"},
                                {187, "="},    {188, ","},      {189, "-"},        {191, "/"},
                                {192, "`"},    {219, "["},      {220, "\\"},       {221, "]"},
                                {222, "'"}};
    // F1 becomes 112 and F12 becomes 123.
    for (int f = 1; f <= 12; ++f) m[111 + f] = QStringLiteral("F%1").arg(f);
    return m;
  }();
  return table;
}

// One way to type a code. The keypad flag is part of the match: Qt::Key_Minus is 109 on the keypad
// and 189 elsewhere.
struct KeyPair {
  int qtKey;
  bool keypad;
  int code;
};

// Qt keys and key codes; the first pair of a code is the way back.
const std::vector<KeyPair>& keyPairs() {
  static const std::vector<KeyPair> pairs = [] {
    // The order matters for the way back. Return stands before Enter, so 13 gives Return, and the
    // plain keys stand before their shifted twins, so 187 gives Equal and not Plus.
    std::vector<KeyPair> p = {
        {Qt::Key_Backspace, false, 8},     {Qt::Key_Tab, false, 9},          {Qt::Key_Return, false, 13},
        {Qt::Key_Enter, true, 13},         {Qt::Key_Escape, false, 27},      {Qt::Key_Space, false, 32},
        {Qt::Key_PageUp, false, 33},       {Qt::Key_PageDown, false, 34},    {Qt::Key_End, false, 35},
        {Qt::Key_Home, false, 36},         {Qt::Key_Left, false, 37},        {Qt::Key_Up, false, 38},
        {Qt::Key_Right, false, 39},        {Qt::Key_Down, false, 40},        {Qt::Key_Insert, false, 45},
        {Qt::Key_Delete, false, 46},       {Qt::Key_Asterisk, true, 106},    {Qt::Key_Plus, true, 107},
        {Qt::Key_Minus, true, 109},        {Qt::Key_Period, true, 110},      {Qt::Key_Slash, true, 111},
        {Qt::Key_Semicolon, false, 186},   {Qt::Key_Equal, false, 187},      {Qt::Key_Comma, false, 188},
        {Qt::Key_Minus, false, 189},       {Qt::Key_Period, false, 190},     {Qt::Key_Slash, false, 191},
        {Qt::Key_QuoteLeft, false, 192},   {Qt::Key_BracketLeft, false, 219}, {Qt::Key_Backslash, false, 220},
        {Qt::Key_BracketRight, false, 221}, {Qt::Key_Apostrophe, false, 222},
        // The same keys with Shift held.
        {Qt::Key_Colon, false, 186},       {Qt::Key_Plus, false, 187},       {Qt::Key_Less, false, 188},
        {Qt::Key_Underscore, false, 189},  {Qt::Key_Greater, false, 190},    {Qt::Key_Question, false, 191},
        {Qt::Key_AsciiTilde, false, 192},  {Qt::Key_BraceLeft, false, 219},  {Qt::Key_Bar, false, 220},
        {Qt::Key_BraceRight, false, 221},  {Qt::Key_QuoteDbl, false, 222},
    };
    for (int i = 0; i < 12; ++i) p.push_back({Qt::Key_F1 + i, false, 112 + i});
    // Each digit has two codes: 5 is 53 on the main row and 101 on the keypad.
    for (int i = 0; i < 10; ++i) {
      p.push_back({Qt::Key_0 + i, false, 48 + i});
      p.push_back({Qt::Key_0 + i, true, 96 + i});
    }
    for (int i = 0; i < 26; ++i) p.push_back({Qt::Key_A + i, false, 65 + i});
    return p;
  }();
  return pairs;
}

}  // namespace

QString keyName(int code) {
  const auto it = names().find(code);
  return it == names().end() ? QString() : it->second;
}

const std::vector<int>& namedKeyCodes() {
  static const std::vector<int> codes = [] {
    std::vector<int> c;
    // The map iterates by key, which is what makes the list ascending.
    for (const auto& [code, name] : names()) c.push_back(code);
    return c;
  }();
  return codes;
}

// Looks for the exact pair first. A keypad key without one is tried again as a plain key, so
// keypad Left ends at 37; that second call passes false and cannot repeat itself.
int keyCodeOfQtKey(int qtKey, bool keypad) {
  for (const auto& p : keyPairs())
    if (p.qtKey == qtKey && p.keypad == keypad) return p.code;
  // Keypad keys without a code of their own (arrows with NumLock off).
  if (keypad) return keyCodeOfQtKey(qtKey, false);
  return 0;
}

// Returns the first pair with the code, or key 0 when there is none.
QtKeyOf qtKeyOfKeyCode(int code) {
  for (const auto& p : keyPairs())
    if (p.code == code) return {p.qtKey, p.keypad};
  return {};
}

// Of several rows for one function the lowest id counts, as in loadKey. A null gives 0, a code for
// which keyName has no text.
int getKeyValue(db::Database& db, const QString& functionName) {
  const QVariant v = db.scalar(QStringLiteral("select gn_jz from qmx_gnb where gn_name=? order by id limit 1"),
                               {functionName});
  return v.isNull() ? 0 : v.toInt();
}

QString functionKeyCaption(db::Database& db, const QString& functionName) {
  return keyName(getKeyValue(db, functionName));
}

// Staff and Warehouse have no entry here, although they can have keys.
const std::array<LegendEntry, 12>& legendEntries() {
  static const std::array<LegendEntry, 12> entries = {{
      {"付款结账：", Function::Pay},
      {"修改折扣：", Function::EditPrice},
      {"修改数量：", Function::EditQuantity},
      {"删除当前：", Function::DeleteCurrent},
      {"删除全部：", Function::DeleteAll},
      {"选择会员：", Function::Member},
      {"打开钱箱：", Function::OpenDrawer},
      {"挂单：", Function::Hold},
      {"解挂：", Function::Recall},
      {"浏览图片：", Function::Photo},
      {"锁定屏幕：", Function::LockScreen},
      {"设为赠品：", Function::Gift},
  }};
  return entries;
}

void KeySet::loadKey(db::Database& db) {
  // Cleared first, so a function whose row is gone does not keep its old code.
  codes_.fill(0);
  const auto rows = db.query(QStringLiteral("select gn_name, gn_jz from qmx_gnb order by id"));
  for (const auto& info : functionTable()) {
    const QString name = QString::fromUtf8(info.name);
    // Rows come by id and the search stops at the first match, so the lowest id wins.
    for (int r = 0; r < rows.size(); ++r)
      if (rows.text(r, "gn_name") == name) {
        // The enum value is the index, so the enumerators must stay within 0 to kFunctionCount -
        // 1.
        codes_[size_t(info.function)] = rows.value(r, "gn_jz").toInt();
        break;
      }
  }
}

std::vector<Function> KeySet::matching(int code, bool hasLines) const {
  std::vector<Function> out;
  // 0 marks a function without a key; without this exit a key that has no code would set off every
  // unassigned function.
  if (code == 0) return out;
  for (const auto& info : functionTable()) {
    // F5 pays whatever code is stored for Pay. One code can give several functions, so the loop
    // does not stop at a hit.
    const bool hit = codes_[size_t(info.function)] == code || (info.function == Function::Pay && code == kVkF5);
    if (hit && (hasLines || !info.withLines)) out.push_back(info.function);
  }
  return out;
}

KeySave saveKey(db::Database& db, const QString& functionName, int code) {
  QString holder;
  // F5 and F1 have fixed meanings and are refused without a look at the table.
  if (code == kVkF5) {
    holder = QStringLiteral("付款结账");
  } else if (code == kVkF1) {
    holder = QStringLiteral("帮助");
  } else {
    const auto rows = db.query(QStringLiteral("select gn_name from qmx_gnb where gn_jz=? order by id limit 1"), {code});
    if (!rows.empty()) holder = rows.text(0, "gn_name");
  }
  if (!holder.isEmpty())
    return {QStringLiteral("该键已设置为 “") + holder + QStringLiteral("” 的快捷键，") + "\r\n\r\n" +
                QStringLiteral("请选择其它键！"),
            false};
  // Comes after the holder check, so a code already in use gets its refusal text even when it has
  // no name.
  if (keyName(code).isEmpty()) return {};
  db::inTransaction(db, [&] {
    // An update that touches no row means the function has none yet, so one is inserted.
    if (db.exec(QStringLiteral("update qmx_gnb set gn_jz=? where gn_name=?"), {code, functionName}) == 0)
      db::insertRow(db, QStringLiteral("qmx_gnb"), {{"gn_name", functionName}, {"gn_jz", code}});
  });
  return {{}, true};
}

}  // namespace till
