/*
 * Describes the stock-in to the shared windows for documents that follow another one. Captions,
 * tags, rights, the posting kind and the dialogs to open all sit in a single Follower, which the
 * form and its picker both take from stockInWindows, so a change there reaches both.
 */
#include "purchasing/cgrk.h"

#include "core/state/settings.h"
#include "coreui/documents/sided/sourcepending.h"
#include "platform/ui/forms.h"
#include "posting/kinds/purchase_return_posting.h"
#include "posting/kinds/stockin_followup.h"
#include "posting/kinds/stockin_posting.h"
#include "purchasing/cgrk_add.h"
#include "purchasing/cgrk_sele.h"

// Returns a reference to one shared description, which callers may keep because the static object
// lasts until the program ends.
const Follower& stockInWindows() {
  // Built on the first call and reused afterwards. The initialisers are designated, so they must
  // stay in the order in which Follower declares its members. The kind, the cost right and the
  // editor are given as functions, so they are looked up when asked for and not when this object
  // is built. The rights are numbers within "cggl": 8 for entry, 9 for the audit, 12 for
  // cancelling an audit. Cancelling the rest goes to posting::cancelNotReceived, the routine the
  // awaiting tab also calls, and its question is worded the same there; keep the two texts alike.
  static const Follower f{.kind = []() -> const posting::followup::Kind& { return posting::stockInKind(); },
                          .title = QStringLiteral("商品入库"),
                          .pendingTab = QStringLiteral("待审核入库单"),
                          .partnerLabel = QStringLiteral("供货商："),
                          .warehouseLabel = QStringLiteral("入库仓库："),
                          .dateLabel = QStringLiteral("入库日期："),
                          .entryTag = QStringLiteral("cgjh"),
                          .pendingTag = QStringLiteral("cgjhsh"),
                          .qtyCaption = QStringLiteral("入库数量"),
                          .sourceNoCaption = QStringLiteral("进货单号"),
                          .sourceQtyCaption = QStringLiteral("进货数量"),
                          .doneCaption = QStringLiteral("已入库数"),
                          .sourceWord = QStringLiteral("采购"),
                          .detailTab = QStringLiteral("进货详细信息"),
                          .wholeButton = QStringLiteral("整单入库"),
                          .queryTab = QStringLiteral("入库查询"),
                          .partnerName = QStringLiteral("供货商名称"),
                          .rightModule = QStringLiteral("cggl"),
                          .entryRight = 8,
                          .auditRight = 9,
                          .awaitingTab = QStringLiteral("待入库单据查询"),
                          .cancelAuditRight = 12,
                          .queryDateCaption = QStringLiteral("入库日期"),
                          .awaitingPartnerCaption = QStringLiteral("供货商名称"),
                          .payableCaption = QStringLiteral("应付金额"),
                          .paidCaption = QStringLiteral("实付金额"),
                          .queryKeyHint = QStringLiteral("单据号或供货商"),
                          .awaitingKeyHint = QStringLiteral("单据号、供货商或备注"),
                          .cancelRestButton = QStringLiteral("取消入库"),
                          .cancelRestQuestion = QStringLiteral(
                              "您的操作将取消当前单据所有未入库的商品，\r\n\r\n未入库的商品数量将不再入库，\r\n\r\n"
                              "将会自动生成一个新的采购退货单据\r\n\r\n冲平本单据未入库商品的数量，确认吗？"),
                          .cancelRest = posting::cancelNotReceived,
                          .seesAmounts = [] { return settings::canSeeCost; },
                          .printKind = QStringLiteral("cgrk"),
                          .printTitle = QStringLiteral("商品入库单"),
                          .printPartnerBlock = QStringLiteral("供货单位"),
                          .editor = []() -> SourceLineEditor& { return forms::get<TF_Cgrk_Sele>(); },
                          .pick = pickWith<TF_Cgrk_Add>};
  return f;
}

// The form gets the same description object as TF_Cgrk_Add.
TF_Cgrk::TF_Cgrk(QWidget* parent) : SourceStockForm(stockInWindows(), parent) {}
