#include "reports/sales/filterdialog.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QPushButton* layOutFilterDialog(QDialog& dialog, const QList<QPair<QString, QWidget*>>& fields) {
  auto* root = new QVBoxLayout(&dialog);
  auto* g = new QGridLayout;
  for (int i = 0; i < fields.size(); ++i) {
    g->addWidget(new QLabel(fields[i].first), i, 0);
    g->addWidget(fields[i].second, i, 1);
  }
  root->addLayout(g);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(QStringLiteral("确定(F5)"));
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(exit);
  root->addLayout(buttons);
  QObject::connect(exit, &QPushButton::clicked, &dialog, &QDialog::reject);
  return ok;
}
