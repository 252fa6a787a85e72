#pragma once
#include "masterdata/dossiers/logdialog.h"

// "业务员日志": a new entry of the shown salesperson's work log.
class TF_Ywyrz_Add : public LogEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Ywyrz_Add(QWidget* parent = nullptr)
      : LogEntryDialog(QStringLiteral("业务员日志"), QStringLiteral("日志日期："), QStringLiteral("日志内容"), false,
                       parent) {}
};

// "业务员日志": the focused entry changed.
class TF_Ywyrz_Modi : public LogEntryDialog {
  Q_OBJECT
 public:
  explicit TF_Ywyrz_Modi(QWidget* parent = nullptr)
      : LogEntryDialog(QStringLiteral("业务员日志"), QStringLiteral("日志日期："), QStringLiteral("日志内容"), false,
                       parent) {}
};
