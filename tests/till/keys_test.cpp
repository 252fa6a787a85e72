#include <Qt>

#include "tests/till/tillfixture.h"
#include "till/rules/keys.h"
#include "till/rules/session.h"

// Every named key code comes from one Qt key and goes back to it.
TEST(TillKeyCodes, EveryNamedCodeRoundTripsThroughQtKeys) {
  ASSERT_EQ(till::namedKeyCodes().size(), 34u);
  for (int code : till::namedKeyCodes()) {
    const till::QtKeyOf k = till::qtKeyOfKeyCode(code);
    ASSERT_NE(k.key, 0) << code;
    EXPECT_EQ(till::keyCodeOfQtKey(k.key, k.keypad), code) << code;
  }
  const struct {
    int qtKey;
    bool keypad;
    int code;
    const char* name;
  } cases[] = {{Qt::Key_Equal, false, 187, "="}, {Qt::Key_Plus, false, 187, "="}, {Qt::Key_Plus, true, 107, "+"},
               {Qt::Key_Minus, false, 189, "-"}, {Qt::Key_Minus, true, 109, "-"}, {Qt::Key_Left, false, 37, "←"},
               {Qt::Key_Right, false, 39, "→"},  {Qt::Key_Up, false, 38, ""},     {Qt::Key_PageDown, false, 34, "Page Down"},
               {Qt::Key_F3, false, 114, "F3"},   {Qt::Key_A, false, 65, ""},      {Qt::Key_5, true, 101, ""},
               {Qt::Key_QuoteLeft, false, 192, "`"}, {Qt::Key_Backslash, false, 220, "\\"}, {Qt::Key_Return, false, 13, ""}};
  for (const auto& c : cases) {
    EXPECT_EQ(till::keyCodeOfQtKey(c.qtKey, c.keypad), c.code) << c.name;
    EXPECT_EQ(till::keyName(c.code), QString::fromUtf8(c.name)) << c.code;
  }
}

// Keys pressed in the setup, one after the other on the default table.
TEST_F(TillTest, KeySetupStoresNamedFreeKeysOnly) {
  const QString refusedTail = QStringLiteral("” 的快捷键，\r\n\r\n请选择其它键！");
  struct Step {
    const char* function;
    int code;
    const char* holder;  // refused naming it; empty: not refused
    int stored;          // the function's code afterwards
  } steps[] = {
      {"挂单", 116, "付款结账", 119}, {"选择会员", 116, "付款结账", 113}, {"挂单", 112, "帮助", 119},
      {"挂单", 119, "挂单", 119},     {"挂单", 118, "修改折扣", 119},     {"挂单", 65, "", 119},
      {"挂单", 53, "", 119},          {"挂单", 13, "", 119},             {"挂单", 38, "", 119},
      {"挂单", 40, "", 119},          {"挂单", 114, "", 114},            {"解挂", 119, "", 119},
      {"浏览图片", 37, "", 37},       {"锁定屏幕", 39, "", 39},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(std::string(s.function) + " " + std::to_string(s.code));
    messages->clear();
    const till::KeySave r = till::saveKey(db(), QString::fromUtf8(s.function), s.code);
    const QString holder = QString::fromUtf8(s.holder);
    EXPECT_EQ(r.refusal, holder.isEmpty() ? QString() : "该键已设置为 “" + holder + refusedTail);
    EXPECT_EQ(r.stored, holder.isEmpty() && !till::keyName(s.code).isEmpty());
    EXPECT_EQ(till::getKeyValue(db(), QString::fromUtf8(s.function)), s.stored);
  }
  EXPECT_EQ(till::functionKeyCaption(db(), "浏览图片"), "←");
  EXPECT_EQ(till::functionKeyCaption(db(), "锁定屏幕"), "→");
  // A function without a row gets one.
  db().exec("delete from qmx_gnb where gn_name='设为赠品'");
  EXPECT_TRUE(till::saveKey(db(), "设为赠品", 45).stored);
  EXPECT_EQ(count("select count(*) from qmx_gnb where gn_name='设为赠品' and gn_jz=45"), 1);
}

// A key sets off every function that holds it, in table order; functions
// that need lines do nothing on an empty sale; F5 always pays too.
TEST_F(TillTest, KeyDispatchTriggersEveryHolderInTableOrder) {
  db().exec("update qmx_gnb set gn_jz=117 where gn_name='锁定屏幕'");  // shares F6 with the drawer
  db().exec("insert into qmx_gnb (gn_name,gn_jz) values ('选择员工',120)");  // shares F9 with recall
  till::TillSession s(db());
  ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
  QStringList ran;
  for (const auto& info : till::functionTable()) {
    const QString name = QString::fromUtf8(info.name);
    s.setAction(info.function, [&ran, name] { ran << name; });
  }
  struct Case {
    int code;
    bool lines;
    QStringList ran;
  } cases[] = {
      {117, false, {"锁定屏幕", "打开钱箱"}},
      {120, false, {"解挂", "选择员工"}},
      {46, false, {}},
      {46, true, {"删除当前"}},
      {116, false, {}},
      {116, true, {"付款结账"}},
      {187, true, {"付款结账"}},
      {122, false, {}},
      {122, true, {"浏览图片"}},
      {65, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    ran.clear();
    db().exec("delete from qmx_lsxssp");
    if (c.lines) addWorkingLine(s.number, "li");
    s.openGridViewData(s.number);
    const till::KeyOutcome out = s.FormKeyDown(c.code, false);
    EXPECT_EQ(ran, c.ran);
    EXPECT_EQ(int(out.functions.size()), int(c.ran.size()));
  }
  ran.clear();
  EXPECT_TRUE(s.FormKeyDown(112, false).help);
  EXPECT_TRUE(s.FormKeyDown(27, false).close);
  // While the line edit panel is shown only its own keys act.
  EXPECT_EQ(s.FormKeyDown(117, true).panel, till::PanelKey::None);
  EXPECT_EQ(s.FormKeyDown(116, true).panel, till::PanelKey::ConfirmPanel);
  EXPECT_EQ(s.FormKeyDown(27, true).panel, till::PanelKey::HidePanel);
  EXPECT_TRUE(ran.isEmpty());
}
