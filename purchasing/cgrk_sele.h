#pragma once
#include "purchasing/cgjh_sele.h"

class QDateEdit;
struct Follower;

// The line editor of a stock-in: one purchase line (state::curGoodsSn holds
// its id2, state::detailTable its receipt), the ordered colour x size
// quantities above and what arrived below, each cell held to what was
// ordered. Modes "cgjh_add" and "cgjh_modi" write the picker's scratch
// lines, "cgjh" a line of the entry, "cgjh_modish" one of a pending
// document.
class TF_Cgrk_Sele : public TF_Cgjh_Sele {
  Q_OBJECT
 public:
  explicit TF_Cgrk_Sele(QWidget* parent = nullptr);
  // The editor of another follower kind (the stock-out's).
  TF_Cgrk_Sele(const Follower& f, QWidget* parent);

  void prepare() override;
  void FormActivate() { prepare(); }
  // The first cell entered beyond what was ordered is reported and made
  // current; false then.
  bool checkGridNum();
  void btnOKClick() override;
  // The scratch line written by the last OK in mode "cgjh_add".
  qint64 scratchWritten() const { return scratchWritten_; }

  QLabel *tgldjh, *tjhsl, *trksl;
  QDateEdit* tjhrq;

 private:
  bool inMode(const char* suffix) const;
  const Follower& f_;
  qint64 scratchWritten_ = 0;
};
