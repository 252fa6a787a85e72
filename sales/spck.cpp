#include "sales/spck.h"

#include "platform/ui/forms.h"
#include "posting/stockout_posting.h"
#include "purchasing/cgrk_follower.h"

const Follower& stockOutWindows() {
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
                          .queryTabs = false,
                          .rightModule = QStringLiteral("xsgl"),
                          .entryRight = 6,
                          .auditRight = 9,
                          .checksStock = true,
                          .shortOfStock = posting::stockout::shortOfStock,
                          .editor = []() -> TF_Cgrk_Sele& { return forms::get<TF_Spck_Sele>(); },
                          .picker = []() -> TF_Cgrk_Add& { return forms::get<TF_Spck_Add>(); }};
  return f;
}

TF_Spck::TF_Spck(QWidget* parent) : TF_Cgrk(stockOutWindows(), parent) {}
TF_Spck_Sele::TF_Spck_Sele(QWidget* parent) : TF_Cgrk_Sele(stockOutWindows(), parent) {}
TF_Spck_Add::TF_Spck_Add(QWidget* parent) : TF_Cgrk_Add(stockOutWindows(), parent) {}
