#pragma once
#include <QString>
#include <functional>

#include "core/db/database.h"

#include "posting/audit/dispatch.h"
#include "posting/kinds/stockin_followup.h"

class QDialog;
class SourceLineEditor;

// What the windows of a kind that carries out another kind's documents
// (entry, pending tab, line editor, picker) are told: the posting kind, its
// words and the rights that guard them. The stock-in against purchase
// receipts and the stock-out against sales are two such values.
struct Follower {
  std::function<const posting::followup::Kind&()> kind;
  QString title, pendingTab, partnerLabel, warehouseLabel, dateLabel;
  QString entryTag, pendingTag;  // "cgjh"/"cgjhsh": the editor's modes and the picker's opener
  QString qtyCaption;            // "入库数量"
  QString sourceNoCaption;       // "进货单号"
  QString sourceQtyCaption;      // "进货数量"
  QString doneCaption;           // "已入库数"
  QString sourceWord;            // "采购": "采购数量为0不允许入库"
  QString detailTab;             // "进货详细信息"
  QString wholeButton;           // "整单入库"
  QString queryTab;              // "入库查询": where the audit on save can be cancelled
  QString partnerName;    // "供货商名称": the pending list's caption of partner_name
  QString rightModule;
  int entryRight = 0, auditRight = 0;
  // The query of audited documents ("入库查询") and the sources awaiting
  // goods ("待入库单据查询").
  QString awaitingTab;
  int cancelAuditRight = 0;           // the query tab's cancels
  QString queryDateCaption;           // "入库日期": the line list's date
  QString awaitingPartnerCaption;     // "供货商名称"
  QString payableCaption, paidCaption;  // "应付金额", "实付金额"
  QString queryKeyHint, awaitingKeyHint;
  QString cancelRestButton;  // "取消入库"
  QString cancelRestQuestion;
  // Writes off what the source still has open; the return's number.
  std::function<QString(db::Database&, const QString& sourceNo, const posting::PostingContext&, int totalDecimals)>
      cancelRest;
  // Amounts of the sources are shown to those who may see them.
  std::function<bool()> seesAmounts;
  // The print: report/<printKind>.fr3, its title and the partner's block.
  QString printKind, printTitle, printPartnerBlock;
  // Goods leaving the warehouse are held to its current stock: the editor's
  // total to the stock it shows, the whole-document take to each line's
  // stock (the code of the first goods short of it; empty when none is).
  bool checksStock = false;
  std::function<QString(db::Database&, const QString& sourceNo, const QString& warehouseSn)> shortOfStock{};
  // The kind's line editor, made once.
  std::function<SourceLineEditor&()> editor;
  // Shows the kind's picker of open source lines for the document (number,
  // date, pending header or 0, warehouse, partner); the number its lines
  // went under, empty when none.
  struct PickerOpener {
    QString docNo, date;
    qint64 headerId = 0;
    QString warehouseSn, partnerSn;
  };
  std::function<QString(const PickerOpener&)> pick;
};

// The stock test of a whole-document take from the source: true to go on.
// A goods short of stock refuses it, or asks when negative stock is allowed.
bool stockAllowsWholeTake(const Follower& f, const QString& sourceNo, const QString& warehouseSn);
