/*
 * Checks that Qt's own texts, in file dialogs and on standard buttons, come out in Chinese once
 * the translations are installed.
 */
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "platform/ui/translations.h"

TEST(QtTranslations, FileDialogsReadChineseWithIcons) {
  ASSERT_TRUE(ui::installQtTranslations());
  ui::setDesktopDefaults();
  EXPECT_EQ(QLocale().name(), "zh_CN");
  // The columns of Qt's file dialogs.
  QFileSystemModel files;
  for (int c = 0; c < files.columnCount(); ++c) {
    const QString caption = files.headerData(c, Qt::Horizontal).toString();
    // One Latin letter is enough to give away a caption that was left untranslated.
    EXPECT_FALSE(caption.contains(QRegularExpression("[A-Za-z]"))) << caption.toStdString();
  }
  EXPECT_FALSE(QIcon::fromTheme("folder").isNull()) << QIcon::themeName().toStdString();
}

TEST(QtTranslations, StandardButtonsReadChinese) {
  ASSERT_TRUE(ui::installQtTranslations());
  EXPECT_TRUE(ui::installQtTranslations());  // a second call changes nothing
  QMessageBox box(QMessageBox::NoIcon, "系统提示", "x",
                  QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
  const std::pair<QMessageBox::StandardButton, QString> cases[] = {
      {QMessageBox::Ok, "确定"}, {QMessageBox::Cancel, "取消"}, {QMessageBox::Yes, "是"}, {QMessageBox::No, "否"}};
  for (const auto& [button, text] : cases) {
    ASSERT_NE(box.button(button), nullptr);
    // Shortcut marks are stripped before comparing: 是(&Y) becomes 是(Y) and then 是. A plain caption
    // passes through unchanged.
    EXPECT_EQ(box.button(button)->text().remove('&').remove(QRegularExpression("\\(.*\\)")), text);
  }
}
