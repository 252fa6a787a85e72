#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"

// What a document window prints and exports. The form and its pending tab
// call it; each kind hands the form its own printer.
class DocumentPrinter {
 public:
  virtual ~DocumentPrinter() = default;
  // The entry tab's document with the window's values, before it is saved.
  virtual void printEntry(bool preview) = 0;
  virtual void exportEntry() = 0;
  // A stored document: preview, or printed without any dialog.
  virtual void viewStored(const QString& docNo) = 0;
  virtual void printStored(const QString& docNo) = 0;
  // The pending tab: the listed headers as a list report, every listed
  // document printed in one run.
  virtual void printList(const db::ResultSet& headers) = 0;
  virtual void printAll(const QStringList& docNos) = 0;
};
