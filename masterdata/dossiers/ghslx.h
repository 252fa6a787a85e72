/*
 * Two supplier contact dialogs with identical wording and an employee box, kept as separate types
 * so that the supplier dossier can request one for adding and another for changing; all behaviour
 * comes from the base.
 */
#pragma once
#include "masterdata/dossiers/logdialog.h"

// "供货商联系记录": a contact with the shown supplier, added or changed.
class TF_Ghslx_Add : public LogEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Ghslx_Add(QWidget* parent = nullptr)
      : LogEntryDialog(QStringLiteral("供货商联系记录"), QStringLiteral("联系时间："), QStringLiteral("联系内容"), true,
                       parent) {}
};

class TF_Ghslx_Modi : public LogEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Ghslx_Modi(QWidget* parent = nullptr)
      : LogEntryDialog(QStringLiteral("供货商联系记录"), QStringLiteral("联系时间："), QStringLiteral("联系内容"), true,
                       parent) {}
};
