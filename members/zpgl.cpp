#include "members/zpgl.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/db/dialect.h"
#include "core/services/text.h"
#include "coreui/exportpath.h"
#include "members/dhzp.h"
#include "members/querygrid.h"
#include "members/rules/gifts.h"
#include "platform/base/messages.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/periodmenu.h"
#include "platform/ui/windowing.h"

namespace {

const QString kDate = QStringLiteral("yyyy-MM-dd");

QList<members::QueryGrid::Caption> goodsColumns() {
  return {{"g_sn", QStringLiteral("商品编号")}, {"g_name", QStringLiteral("商品名称")}, {"dw_name", QStringLiteral("单位")},
          {"gg_name", QStringLiteral("规格型号")}, {"color_name", QStringLiteral("颜色")}};
}

}  // namespace

TF_Zpgl::TF_Zpgl(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Zpgl");
  setWindowTitle(QStringLiteral("赠品管理"));
  resize(1100, 660);
  auto* layout = new QVBoxLayout(this);
  tabs = new QTabWidget(this);
  layout->addWidget(tabs);

  auto* setup = new QWidget(tabs);
  auto* sl = new QVBoxLayout(setup);
  auto* filter = new QHBoxLayout;
  filter->addWidget(new QLabel(QStringLiteral("编号或名称："), setup));
  edtFilter = new QLineEdit(setup);
  filter->addWidget(edtFilter);
  filter->addWidget(new QLabel(QStringLiteral("该商品赠送一件需"), setup));
  edtPoints = new QSpinBox(setup);
  edtPoints->setRange(-99999, 99999);
  filter->addWidget(edtPoints);
  filter->addWidget(new QLabel(QStringLiteral("分"), setup));
  members::guardedButton(this, filter, QStringLiteral("添加"), [this] { addGiftClick(edtPoints->value()); });
  members::guardedButton(this, filter, QStringLiteral("修改"), [this] { modiGiftClick(edtPoints->value()); });
  members::guardedButton(this, filter, QStringLiteral("撤销赠品"), [this] { removeGiftClick(); });
  members::guardedButton(this, filter, QStringLiteral("兑换赠品"), [this] { exchangeClick(); });
  filter->addStretch(1);
  sl->addLayout(filter);
  auto* lists = new QHBoxLayout;
  gridGoods = new members::QueryGrid(goodsColumns(), setup);
  QList<members::QueryGrid::Caption> giftColumns = goodsColumns();
  giftColumns.append({"g_zpjf", QStringLiteral("所需积分")});
  gridGifts = new members::QueryGrid(giftColumns, setup);
  lists->addWidget(gridGoods, 1);
  lists->addWidget(gridGifts, 1);
  sl->addLayout(lists, 1);
  tabs->addTab(setup, QStringLiteral("赠品设置"));

  auto* records = new QWidget(tabs);
  auto* rl = new QVBoxLayout(records);
  auto* row = new QHBoxLayout;
  dtFrom = members::dateBox(records);
  dtTo = members::dateBox(records);
  row->addWidget(dtFrom);
  row->addWidget(new QLabel(QStringLiteral("至"), records));
  row->addWidget(dtTo);
  auto* periods = new QPushButton(QStringLiteral("▼"), records);
  periods->setMenu(period::makeMenu(periods, dtFrom, dtTo, [this] { queryRecords(); }));
  row->addWidget(periods);
  row->addWidget(new QLabel(QStringLiteral("会员卡号或姓名："), records));
  edtMemberKey = new QLineEdit(records);
  row->addWidget(edtMemberKey);
  row->addWidget(new QLabel(QStringLiteral("赠品名称或编号："), records));
  edtGiftKey = new QLineEdit(records);
  row->addWidget(edtGiftKey);
  members::guardedButton(this, row, QStringLiteral("查询(F2)"), [this] { queryRecords(); });
  members::guardedButton(this, row, QStringLiteral("删除"), [this] { revokeClick(); });
  members::guardedButton(this, row, QStringLiteral("导出"), [this] {
    const QString path = coreui::askExportPath(this);
    if (!path.isEmpty()) coreui::exportGridTo(*gridRecords, path);
  });
  row->addStretch(1);
  rl->addLayout(row);
  gridRecords = new members::QueryGrid({{"gl_djh", QStringLiteral("兑换单据号")},
                                        {"hy_bh", QStringLiteral("会员编号")},
                                        {"hy_name", QStringLiteral("会员姓名")},
                                        {"g_sn", QStringLiteral("赠品编号")},
                                        {"g_name", QStringLiteral("赠品名称")},
                                        {"dh_sl", QStringLiteral("数量")},
                                        {"dh_jf", QStringLiteral("兑换积分")},
                                        {"dh_dhrq", QStringLiteral("兑换日期")},
                                        {"ck_name", QStringLiteral("仓库名称")},
                                        {"a_name", QStringLiteral("操作员")}},
                                       records);
  gridRecords->setSummary("dh_sl", grid::Summary::Sum);
  gridRecords->setSummary("dh_jf", grid::Summary::Sum);
  rl->addWidget(gridRecords, 1);
  tabs->addTab(records, QStringLiteral("赠品管理"));
  connect(edtFilter, &QLineEdit::textChanged, this, [this] { ui::guard(this, [this] { loadGiftLists(); }); });
  connect(tabs, &QTabWidget::currentChanged, this, [this](int i) {
    ui::guard(this, [this, i] { i == 0 ? loadGiftLists() : queryRecords(); });
  });
}

void TF_Zpgl::FormActivate() {
  const QDate today = QDate::currentDate();
  dtFrom->setDate(QDate(today.year(), today.month(), 1));
  dtTo->setDate(today);
  edtMemberKey->clear();
  edtGiftKey->clear();
  loadGiftLists();
  queryRecords();
  tabs->setCurrentIndex(1);
}

void TF_Zpgl::loadGiftLists() {
  const QString key = edtFilter->text().trimmed();
  gridGoods->load(dm().db(),
                  QStringLiteral("select * from qmx_goods where g_jy=0 and g_sn<>'00000000' and g_iszp<>0 and "
                                 "(g_sy=0 or g_sy is null) and (?='' or g_jm like ? escape '!' or g_name like ? "
                                 "escape '!' or g_sn like ? escape '!') order by g_sn"),
                  {key, db::sql::likeContaining(key), db::sql::likeContaining(key), db::sql::likeContaining(key)});
  gridGifts->load(dm().db(), QStringLiteral("select * from qmx_goods where g_jy=0 and g_sn<>'00000000' and "
                                            "g_iszp<>0 and g_sy<>0 order by g_sn"));
}

bool TF_Zpgl::addGiftClick(qlonglong points) {
  if (!gridGoods->hasRows()) return false;
  return ui::guard(this, [&] {
    members::setGiftPoints(dm().db(), gridGoods->currentText("g_sn"), points, true);
    loadGiftLists();
  });
}

bool TF_Zpgl::modiGiftClick(qlonglong points) {
  if (!gridGifts->hasRows()) return false;
  return ui::guard(this, [&] {
    members::setGiftPoints(dm().db(), gridGifts->currentText("g_sn"), points, false);
    loadGiftLists();
  });
}

void TF_Zpgl::removeGiftClick() {
  if (!gridGifts->hasRows() || !msg::ask(QStringLiteral("您确定要撤销该赠品信息吗！"))) return;
  members::removeGift(dm().db(), gridGifts->currentText("g_sn"));
  loadGiftLists();
}

void TF_Zpgl::exchangeClick() {
  windowing::runModal(forms::get<TF_Dhzp>());
  loadGiftLists();
  queryRecords();
}

void TF_Zpgl::queryRecords() {
  const db::Statement st = members::exchangeRecords(dtFrom->date().toString(kDate), dtTo->date().toString(kDate),
                                                    sanitizeText(edtMemberKey->text()), sanitizeText(edtGiftKey->text()));
  gridRecords->load(dm().db(), st.sql, st.params);
}

void TF_Zpgl::revokeClick() {
  if (!gridRecords->hasRows() || !msg::ask(QStringLiteral("您确定要删除该兑换商品信息吗！"))) return;
  members::revokeExchangeLine(dm().db(), gridRecords->currentValue("id").toLongLong(), posting::PostingContext::current());
  queryRecords();
}
