/*
 * Describes the stock-out windows of sales documents and builds them from shared base classes. The
 * entry form, the line editor and the picker contain no logic here: each hands the same Follower
 * to its base, which gets the captions, rights and functions for this kind of document through it.
 * A change to that one description therefore reaches all three windows.
 */
#include "sales/spck.h"

#include "core/state/settings.h"
#include "platform/ui/forms.h"
#include "posting/kinds/stockout_posting.h"
#include "coreui/documents/sided/sourcepending.h"

// Built on the first call and kept until the program ends, so the windows may hold on to the
// reference.
const Follower& stockOutWindows() {
  // Designated initialisers must keep the order in which Follower declares its members. kind,
  // seesAmounts and editor are lambdas, run only when asked: canSeeSalePrice is read at that
  // moment, and the editor is not fetched while f is still being built. That matters because
  // TF_Spck_Sele's constructor calls stockOutWindows() itself, and re-entering the initialisation
  // of a static is undefined.
  static const Follower f{.kind = []() -> const posting::followup::Kind& { return posting::stockout::stockOutKind(); },
                          .title = QStringLiteral("商品出库"),
                          .pendingTab = QStringLiteral("待审核出库单"),
                          .partnerLabel = QStringLiteral("客户名称："),
                          .warehouseLabel = QStringLiteral("出库仓库："),
                          .dateLabel = QStringLiteral("出库日期："),
                          .entryTag = QStringLiteral("spck"),
                          .pendingTag = QStringLiteral("spcksh"),
                          .qtyCaption = QStringLiteral("出库数量"),
                          .sourceNoCaption = QStringLiteral("销售单号"),
                          .sourceQtyCaption = QStringLiteral("销售数量"),
                          .doneCaption = QStringLiteral("已出库数"),
                          .sourceWord = QStringLiteral("销售"),
                          .detailTab = QStringLiteral("销售详细信息"),
                          .wholeButton = QStringLiteral("整单出库"),
                          .queryTab = QStringLiteral("出库查询"),
                          .partnerName = QStringLiteral("客户名称"),
                          .rightModule = QStringLiteral("xsgl"),
                          .entryRight = 6,
                          .auditRight = 9,
                          .awaitingTab = QStringLiteral("待出库单据查询"),
                          .cancelAuditRight = 13,
                          .queryDateCaption = QStringLiteral("开单日期"),
                          .awaitingPartnerCaption = QStringLiteral("客户商名称"),
                          .payableCaption = QStringLiteral("应收金额"),
                          .paidCaption = QStringLiteral("实收金额"),
                          .queryKeyHint = QStringLiteral("单据号或客户"),
                          .awaitingKeyHint = QStringLiteral("单据号、客户或备注"),
                          .cancelRestButton = QStringLiteral("取消出库"),
                          .cancelRestQuestion = QStringLiteral(
                              "您的操作将取消当前未出库的单据，\r\n\r\n未出库的商品数量将不再出库，\r\n\r\n"
                              "将会自动生成一个新的销售单据\r\n\r\n冲平未出库商品的数量，确认吗？"),
                          .cancelRest = posting::stockout::cancelUndelivered,
                          .seesAmounts = [] { return settings::canSeeSalePrice; },
                          .printKind = QStringLiteral("spck"),
                          .printTitle = QStringLiteral("商品出库单"),
                          .printPartnerBlock = QStringLiteral("收货单位"),
                          .checksStock = true,
                          .shortOfStock = posting::stockout::shortOfStock,
                          .editor = []() -> SourceLineEditor& { return forms::get<TF_Spck_Sele>(); },
                          .pick = pickWith<TF_Spck_Add>};
  return f;
}

// The base receives the description before anything else of the window exists, so
// stockOutWindows() must not depend on a window.
TF_Spck::TF_Spck(QWidget* parent) : SourceStockForm(stockOutWindows(), parent) {}
TF_Spck_Sele::TF_Spck_Sele(QWidget* parent) : SourceLineEditor(stockOutWindows(), parent) {}
TF_Spck_Add::TF_Spck_Add(QWidget* parent) : SourcePicker(stockOutWindows(), parent) {}
