#pragma once
#include "purchasing/cgrk.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"

struct Follower;

// The stock-out (CK): goods leave against audited sales, the stock-in's
// twin over the sales lines of a customer. The windows are the stock-in's,
// told the stock-out's kind, words and rights.
class TF_Spck : public TF_Cgrk {
  Q_OBJECT
 public:
  explicit TF_Spck(QWidget* parent = nullptr);
};

// The line editor: one sales line's sold cells above, what leaves below.
class TF_Spck_Sele : public TF_Cgrk_Sele {
  Q_OBJECT
 public:
  explicit TF_Spck_Sele(QWidget* parent = nullptr);
};

// The picker of the customer's open sales lines, with "整单出库".
class TF_Spck_Add : public TF_Cgrk_Add {
  Q_OBJECT
 public:
  explicit TF_Spck_Add(QWidget* parent = nullptr);
};

const Follower& stockOutWindows();
