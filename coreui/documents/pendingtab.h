#pragma once
#include <QString>
#include <QWidget>
#include <vector>

#include "posting/documentstore.h"

class DocumentForm;
class QTableWidget;

// The pending tab of a document window: saved documents still to audit,
// their search, audit and delete. It reads and writes through the form's
// store; the form's window configures what differs per kind.
class PendingTab : public QWidget {
  Q_OBJECT
 public:
  struct Column {
    QString caption;
    QString column;
  };
  explicit PendingTab(DocumentForm& form, QWidget* parent = nullptr);

  void btnSearch2Click();
  void btn_CheckClick();  // audits every listed document
  void btn_DeleClick();   // deletes the selected document

  QTableWidget* headerGrid() const { return pending_; }

 private:
  DocumentForm& form_;
  std::vector<Column> columns_;
  QTableWidget* pending_ = nullptr;
};
