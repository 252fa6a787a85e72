/*
 * Gathers open lines of source documents for a document that follows them. The overrides feed the
 * base picker its list, its scratch rows and the final move, while add and modify hand a source
 * line's id2 and document number to the follower's line editor through shared state.
 * state::docFormTag decides whether the target is the entry or a pending document, so it must be
 * set before the picker runs. The whole-order button skips the scratch list and writes straight
 * into the entry.
 */
#include "coreui/documents/sided/sourcepicker.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include "core/datamodule/datamodule.h"
#include "core/db/statement.h"
#include "core/documents/documents.h"
#include "core/services/oplog.h"
#include "core/services/text.h"
#include "core/state/state.h"
#include "platform/base/messages.h"
#include "platform/base/usererror.h"
#include "posting/store/stockin_lines.h"
#include "coreui/documents/sided/follower.h"
#include "coreui/documents/sided/sourcelineeditor.h"
#include "platform/ui/guard.h"

namespace {

// The open lines: goods, the source's quantity and what is done of it,
// the source's number shown; codes and the line's id2 read and searched.
ProductPicker::Config openLinesPicker(const Follower& f) {
  ProductPicker::Config c;
  c.title = QStringLiteral("增加商品(") + f.title + ")";
  c.prefix = f.kind().prefix;
  c.modeStem = f.entryTag;
  c.searchPlaceholder = QStringLiteral("输入商品编号、名称或条码查询");
  c.listColumns = {{"商品编号", "g_sn"},        {"商品名称", "g_name"}, {"单位", "dw_name"}, {"规格型号", "gg_name"},
                   {f.sourceQtyCaption, "jh_sl"}, {f.qtyCaption, "jh_rksl"}, {"单据号", "j_sn"},     {"", "g_jm"},
                   {"", "g_sptm"},                {"", "color_name"},     {"", "id2"}};
  // Only the first seven columns show. The four with empty captions must stay behind them: they
  // are there to be searched or read, as id2 is by btnSeleClick.
  c.shownColumns = 7;
  c.searchFields = {"g_name", "g_jm", "g_sn", "gg_name", "g_sptm"};
  c.pickedColumns = {{"商品编号", "g_sn"}, {"商品名称", "g_name"}, {"单位", "dw_name"}, {"数量", "ts_sl"}};
  c.pickedTyped = false;
  c.sortable = false;
  c.pickedCount = true;
  return c;
}

}  // namespace

// The list members are references bound to the base's own pointers, so both names reach the same
// widgets and models. The follower is kept by reference too and must outlive the picker.
SourcePicker::SourcePicker(const Follower& f, QWidget* parent)
    : ProductPicker(openLinesPicker(f), parent),
      gridList(gridGoodsJh),
      gridClass(gridGoods2),
      list(goodsJh),
      classList(goods2),
      DBTreeView(classTree),
      tempCount(pickedCountLabel),
      f_(f) {
  btnZdrk = new QPushButton(f.wholeButton);
  addListButton(btnZdrk);
  // Typed text is searched as it is typed, cleaned of what a search never holds.
  connect(tkey, &QLineEdit::textEdited, this, [this](const QString& typed) {
    const QString clean = sanitizeText(typed);
    // setText does not emit textEdited, so writing the cleaned text back does not run this handler
    // again.
    if (clean != typed) tkey->setText(clean);
    hcjSx();
  });
  runEditor = [](SourceLineEditor& editor) { return editor.exec() == QDialog::Accepted; };
}

bool SourcePicker::forPending() const { return state::docFormTag == f_.pendingTag; }

// Table names cannot be bound as query parameters, so the name goes through checkedName before it
// is put into SQL text.
QString SourcePicker::linesTable() const {
  return db::checkedName(documents::kindByPrefix(f_.kind().prefix)->lines.table);
}
QString SourcePicker::headerTable() const {
  return db::checkedName(documents::kindByPrefix(f_.kind().prefix)->header.table);
}

// The entry's number comes with the opener; a pending document is known by its header id, and its
// number is looked up from that.
QString SourcePicker::targetNo() const {
  if (!forPending()) return opener().docNo;
  return db::valueText(
      dm().ADOConn.scalar(QStringLiteral("select gl_djh from %1 where id=?").arg(headerTable()), {opener().headerId}));
}

void SourcePicker::FormActivate() { prepare(); }

db::ResultSet SourcePicker::listRows(bool byClass) {
  const QString classSn = byClass ? selectedClass() : QString();
  // Without a selected class the result is empty. Passing the empty class on would ask for the
  // same rows as the unfiltered list.
  if (byClass && classSn.isEmpty()) return {};
  return posting::openPurchaseLines(dm().ADOConn, opener().warehouseSn, opener().supplierSn, classSn, f_.kind());
}

db::ResultSet SourcePicker::scratchRows() { return posting::stockInScratchLines(dm().ADOConn, state::curOperatorName); }

void SourcePicker::clearScratch() { clearTempLines(dm().ADOConn, state::curOperatorName); }

void SourcePicker::deleteScratch(qint64 id) { posting::deleteStockInScratch(dm().ADOConn, id); }

void SourcePicker::loadScratch(qint64 selectId) {
  ProductPicker::loadScratch(selectId);
  // The whole-order button depends on the scratch row count, so it is set again after each reload.
  setZdrk();
}

void SourcePicker::openLineEditor(EditMode mode, qint64 id2, const QString& receiptNo, qint64 scratchId) {
  // Here curGoodsSn carries the source line's id2, not a goods number, and detailTable carries the
  // source document's number. h stays in scope until the editor has closed.
  state::HandOver h{{state::editMode, editModeText(f_.entryTag, mode)},
                    {state::curGoodsSn, QString::number(id2)},
                    {state::detailTable, receiptNo}};
  SourceLineEditor& editor = f_.editor();
  const Opener& o = opener();
  // The opener and the state above must be in place before FormActivate. The fourth value, the
  // document line's id, is 0 because the picker edits scratch rows.
  editor.setOpener({targetNo(), o.date, o.warehouseSn, 0, o.headerId, scratchId});
  editor.FormActivate();
  // After a change the same scratch row is selected again; after an add scratchId is 0, so the row
  // the editor has just written is taken.
  if (runEditor(editor)) loadScratch(scratchId ? scratchId : editor.scratchWritten());
  tkey->setFocus();
}

void SourcePicker::btnSeleClick() {
  const QString id2Text = currentText(QStringLiteral("id2"));
  if (id2Text.isEmpty()) return;
  const qint64 id2 = id2Text.toLongLong();
  // A source line may stand only once for this operator and target, so it is checked before the
  // editor opens.
  if (posting::stockInHolds(dm().ADOConn, state::curOperatorName, id2, targetNo(), f_.kind())) {
    msg::notify(QStringLiteral("该商品已添加，不能重复添加，\r\n\r\n可以修改已添加商品的数量！"));
    return;
  }
  openLineEditor(EditMode::ScratchAdd, id2, currentText(QStringLiteral("j_sn")), 0);
}

void SourcePicker::btnModiClick() {
  const qint64 id = currentScratch();
  if (!id) return;
  // The scratch row keeps the source line's id2 in id3 and the source document's number in t_ph.
  const auto s = dm().ADOConn.query("select id3, t_ph from qmx_tempspxf where id=?", {id});
  openLineEditor(EditMode::ScratchModify, s.value(0, "id3").toLongLong(), s.text(0, "t_ph"), id);
}

void SourcePicker::setZdrk() {
  const bool entryEmpty =
      dm().ADOConn
          .scalar(QStringLiteral("select count(*) from %1 where gl_djh=? and a_name=?").arg(linesTable()),
                  {opener().docNo, state::curOperatorName})
          .toInt() == 0;
  // Taking a whole order needs an entry without lines of this operator and an empty scratch list,
  // and is not offered for a pending document.
  btnZdrk->setVisible(!forPending() && entryEmpty && temp->rowCount() == 0);
}

void SourcePicker::btnZdrkClick() {
  const QString receiptNo = currentText(QStringLiteral("j_sn"));
  // isVisibleTo asks whether the button itself is hidden, so the test also holds while the dialog
  // is not on screen.
  if (receiptNo.isEmpty() || !btnZdrk->isVisibleTo(this)) return;
  if (!stockAllowsWholeTake(f_, receiptNo, opener().warehouseSn)) {
    BaseDialog::reject();
    return;
  }
  const bool ok = ui::guard(this, [&] {
    takeWrittenDocNo(posting::receiveWholeOrder(dm().ADOConn, state::curOperatorName, receiptNo, opener().docNo,
                                                opener().date, f_.kind()));
  });
  if (!ok) return;
  BaseDialog::accept();
}

QString SourcePicker::moveScratch() {
  // Header id 0 stands for the entry; a pending document passes its own id.
  return posting::moveStockInScratch(dm().ADOConn, state::curOperatorName, opener().docNo, opener().date,
                                     forPending() ? opener().headerId : 0, f_.kind());
}

void SourcePicker::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_F8: btnSeleClick(); return;
    case Qt::Key_F9: btnModiClick(); return;
    case Qt::Key_Delete: btnDelClick(); return;
    default: ProductPicker::keyPressEvent(e);
  }
}
