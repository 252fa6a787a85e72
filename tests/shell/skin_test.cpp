#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

#include "shell/session/login.h"
#include "shell/session/pwdmodi.h"
#include "shell/session/skin.h"
#include "shell/session/xtsd.h"
#include "tests/shell/shellfixture.h"

namespace {

double luminance(const QColor& c) {
  auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The first colour the sheet gives the property in the rule whose selector starts so.
QColor ruleColour(const QString& sheet, const QString& selector, const QString& property) {
  for (const QString& line : sheet.split('\n')) {
    if (!line.startsWith(selector + " {") && !line.startsWith(selector + ",")) continue;
    const auto m = QRegularExpression("[{;] *" + QRegularExpression::escape(property) + ": *(#[0-9a-fA-F]{6})").match(line);
    if (m.hasMatch()) return QColor(m.captured(1));
  }
  return {};
}

}  // namespace

// What the build lays out beside the programs: a sheet for every offered
// name, each of which applies and keeps disabled buttons readable and
// password boxes masked.
TEST_F(ShellTest, EveryOfferedSkinShipsAppliesAndKeepsDisabledTextAndPasswordMasksReadable) {
  QDir().mkpath(folder->file("skinfiles/arrows"));
  const QDir arrows(testsupport::appDir() + "/skinfiles/arrows");
  for (const QString& file : arrows.entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(arrows.filePath(file), folder->file("skinfiles/arrows/" + file)));
  TF_Login login;
  TF_Xtsd lock;
  TF_PwdModi change;
  QLineEdit plain;  // a password box made elsewhere, without the shell's helper
  plain.setEchoMode(QLineEdit::Password);
  const QList<QLineEdit*> boxes = {login.tpwd, lock.tpwd, change.tOldPwd, change.tnewpwd, change.tnewpwd2, &plain};
  for (QLineEdit* box : boxes) box->setText("a-(1");

  TF_Skin skin;
  ASSERT_EQ(skins::names().size(), 50);
  for (const QString& name : skins::names()) {
    SCOPED_TRACE(name.toStdString());
    const QString shipped = testsupport::appDir() + "/skinfiles/" + name + ".skinres";
    ASSERT_TRUE(QFile::exists(shipped));
    ASSERT_TRUE(QFile::copy(shipped, skins::skinFile(name)));
    ASSERT_TRUE(skin.ChangeSkin(name));
    EXPECT_EQ(skins::appliedSkin(), name);

    const QString sheet = qApp->styleSheet();
    // Its pictures are found in this program folder, wherever the test runs.
    auto urls = QRegularExpression("url\\(([^)]*)\\)").globalMatch(sheet);
    int pictures = 0;
    for (; urls.hasNext(); ++pictures) {
      const QString file = urls.next().captured(1);
      EXPECT_TRUE(file.startsWith(folder->path()) && QFile::exists(file)) << file.toStdString();
    }
    EXPECT_GT(pictures, 0);
    const QColor disabled = ruleColour(sheet, "QPushButton:disabled", "color");
    const QColor button = ruleColour(sheet, "QPushButton", "background-color");
    const QColor window = ruleColour(sheet, "QMainWindow", "background-color");
    ASSERT_TRUE(disabled.isValid() && button.isValid() && window.isValid());
    EXPECT_GE(contrast(disabled, button), 3.0);
    EXPECT_GE(contrast(disabled, window), 3.0);

    for (QLineEdit* box : boxes) EXPECT_EQ(box->displayText(), "****") << box->objectName().toStdString();
    TF_PwdModi later;  // made under the skin
    later.show();
    QApplication::processEvents();
    later.tnewpwd->setText("a-(1");
    EXPECT_EQ(later.tnewpwd->displayText(), "****");
  }
  qApp->setStyleSheet(QString());
}

// Every login applies the operator's skin again. A skin after a skin keeps
// the application's style (the star style beneath the sheet): a new style
// would polish every window anew for the same look.
TEST_F(ShellTest, ASkinAfterASkinKeepsTheApplicationsStyle) {
  for (const char* name : {"Blue", "Foggy"}) {
    QFile f(skins::skinFile(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("QLineEdit { color: #") + (name[0] == 'B' ? "123456" : "654321") + "; }");
  }
  TF_Skin skin;
  ASSERT_TRUE(skin.ChangeSkin("Blue"));
  QStyle* const style = QApplication::style();
  QLineEdit box;
  box.setEchoMode(QLineEdit::Password);
  box.setText("a-(1");
  for (const char* name : {"Foggy", "Blue"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(skin.ChangeSkin(name));
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_EQ(box.displayText(), "****");
  }
  qApp->setStyleSheet(QString());
}
