#pragma once
#include "coreui/documents/lines/lineeditor.h"

class QDateEdit;
struct Follower;

// The line editor of a kind following a source (a stock-in, a stock-out):
// one source line (state::curGoodsSn holds its id2, state::detailTable its
// document), the source's colour x size quantities above and what arrives
// or leaves below, each cell held to the source's. Modes entryTag + "_add"
// and "_modi" write the picker's scratch lines, entryTag a line of the
// entry, entryTag + "_modish" one of a pending document.
class SourceLineEditor : public LineEditor {
  Q_OBJECT
 public:
  SourceLineEditor(const Follower& f, QWidget* parent);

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
