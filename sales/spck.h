#pragma once
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourcelineeditor.h"
#include "coreui/documents/sided/sourcestockform.h"
#include "coreui/documents/sided/sourcepicker.h"

// The stock-out (CK): goods leave against audited sales, over the sales
// lines of a customer; the windows of a kind following a source, told the
// stock-out's kind, words and rights.
class TF_Spck : public SourceStockForm {
  Q_OBJECT
 public:
  explicit TF_Spck(QWidget* parent = nullptr);
};

// The line editor: one sales line's sold cells above, what leaves below.
class TF_Spck_Sele : public SourceLineEditor {
  Q_OBJECT
 public:
  explicit TF_Spck_Sele(QWidget* parent = nullptr);
};

// The picker of the customer's open sales lines, with "整单出库".
class TF_Spck_Add : public SourcePicker {
  Q_OBJECT
 public:
  explicit TF_Spck_Add(QWidget* parent = nullptr);
};

const Follower& stockOutWindows();
