/*
 * Two customer contact dialogs, alike in caption, labels and employee box, kept as distinct types
 * so that the customer dossier can request one for adding and another for changing; the base does
 * the rest.
 */
#pragma once
#include "masterdata/dossiers/logdialog.h"

// "客户联系记录": a contact with the shown customer, added or changed.
class TF_Khlx_Add : public LogEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Khlx_Add(QWidget* parent = nullptr)
      : LogEntryDialog(QStringLiteral("客户联系记录"), QStringLiteral("联系时间："), QStringLiteral("联系内容"), true,
                       parent) {}
};

class TF_Khlx_Modi : public LogEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Khlx_Modi(QWidget* parent = nullptr)
      : LogEntryDialog(QStringLiteral("客户联系记录"), QStringLiteral("联系时间："), QStringLiteral("联系内容"), true,
                       parent) {}
};
