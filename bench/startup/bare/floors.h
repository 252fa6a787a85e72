#pragma once
// The bare windows the programs' start-up is measured against, shared by
// the floors with and without the splash in front.
#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

namespace floors {

// One small dialog with a caption, a label and a button in the same fonts
// as the login.
inline void buildDialog(QDialog& dialog) {
  dialog.setWindowTitle(QStringLiteral("bare dialog ---- 操作员登录"));
  dialog.setFixedSize(520, 260);
  auto* row = new QHBoxLayout(&dialog);
  row->addWidget(new QLabel(QStringLiteral("操作员："), &dialog));
  row->addWidget(new QPushButton(QStringLiteral("确定(F5)"), &dialog));
}

// One main window of the till's size with a status line in the same font.
inline void buildWindow(QMainWindow& window) {
  window.setWindowTitle(QStringLiteral("bare window"));
  window.resize(1024, 700);
  auto* status = new QLabel(QStringLiteral("待销售状态"), &window);
  QFont f = status->font();
  f.setPointSize(14);
  status->setFont(f);
  window.setCentralWidget(status);
}

}  // namespace floors
