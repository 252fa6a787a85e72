// The floor the programs' start-up is measured against: a Qt application
// that shows one small dialog with a caption, a label and a button in the
// same fonts as the login, and nothing else.
#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("bare dialog ---- 操作员登录"));
  dialog.setFixedSize(520, 260);
  auto* row = new QHBoxLayout(&dialog);
  row->addWidget(new QLabel(QStringLiteral("操作员："), &dialog));
  row->addWidget(new QPushButton(QStringLiteral("确定(F5)"), &dialog));
  dialog.show();
  return app.exec();
}
