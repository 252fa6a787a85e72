/*
 * Builds a dialog with one push button per row of a static caption and file table, and opens the
 * matching report template when a button is clicked. The file name is the key throughout: it names
 * the button, is captured by the click handler, and is looked up in the table again to recover the
 * caption. Showing the loaded designer goes through a replaceable function member, so loading and
 * display stay separate steps.
 */
#include "shell/designer/bbsj.h"

#include <QGridLayout>
#include <QPushButton>

#include "platform/report/designer.h"
#include "platform/base/paths.h"
#include "platform/ui/guard.h"

const QList<TF_Bbsj::TemplateButton>& TF_Bbsj::templateButtons() {
  static const QList<TemplateButton> buttons = {
      {"采购进货单", "cgjh.fr3"},           {"采购进货单(无进价)", "cgjh2.fr3"},
      {"采购进货单(尺码合并)", "cgjh3.fr3"}, {"采购退货单", "cgth.fr3"},
      {"采购退货单(无进价)", "cgth2.fr3"},   {"销售单", "spxs.fr3"},
      {"销售单(含零售价)", "spxs2.fr3"},     {"销售单(尺码合并)", "spxs3.fr3"},
      {"销售单(不含售价)", "spxs4.fr3"},     {"销售退货单", "xsth.fr3"},
      {"销售退货单(含零售价)", "xsth2.fr3"}, {"销售退货单(不含售价)", "xsth4.fr3"},
      {"库存调拨单", "kcdbd.fr3"},           {"库存调拨单(预设售价)", "kcdbd2.fr3"},
      {"客户借货单", "khjh.fr3"},            {"商品捆绑单", "kbd.fr3"},
      {"商品捆绑单(无进价)", "kbd2.fr3"},    {"商品拆分单", "cfd.fr3"},
      {"商品拆分单(无进价)", "cfd2.fr3"},    {"商品报损报溢单", "bsby.fr3"},
      {"商品报损报溢单(无进价)", "bsby2.fr3"}, {"库存盘点单", "kcpdd.fr3"},
      {"商品出库单", "spck.fr3"},            {"商品入库单", "cgrk.fr3"},
      {"库存查询表", "kccx.fr3"},            {"商品标价签", "goodsprice.fr3"},
      {"应收款明细表", "yskmxb.fr3"},        {"应付款明细表", "yfkmxb.fr3"},
      {"进货发票明细表", "fpcgmxb.fr3"},     {"销售发票明细表", "fpxsmxb.fr3"},
      {"供货商对帐单", "ghsdzd.fr3"},        {"客户对帐单", "khdzd.fr3"},
      {"客户对帐明细表", "khdzmxb.fr3"},     {"进退货明细表", "jthmxb.fr3"},
      {"销售退货明细表", "xsthmxb.fr3"},     {"供货商付款单", "ysyffkd.fr3"},
      {"客户收款单", "ysyfskd.fr3"},         {"欠款单", "ysyfyfk.fr3"},
      {"客户欠款单", "ysyfysk.fr3"},         {"会员充值单", "hyxf.fr3"},
      {"现金银行出入款单", "xjyhd.fr3"},     {"费用、收入单", "fyd.fr3"},
      {"POS小票", "posxp.fr3"},              {"POS小票(58)", "posxp58.fr3"},
      {"POS交班小票", "jbxp.fr3"},           {"POS交班小票(58)", "jbxp58.fr3"},
      {"POS销售退货单", "posxsd.fr3"},       {"POS收银员明细", "possyymx.fr3"},
      {"POS收银员明细58)", "possyymx58.fr3"},
  };
  return buttons;
}

TF_Bbsj::TF_Bbsj(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("报表设计"));
  // Set here so that openTemplate has something to call from the start; a replacement has to be
  // assigned after construction.
  showDesigner = [](report::Designer& d) { d.exec(); };
  auto* grid = new QGridLayout(this);
  const auto& buttons = templateButtons();
  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = new QPushButton(buttons[i].caption, this);
    b->setObjectName(buttons[i].file);
    b->setAutoDefault(false);
    ui::connectGuarded(b, &QPushButton::clicked, this, [this, file = buttons[i].file] { openTemplate(file); });
    // Four buttons to a row: index 5 lands in row 1, column 1.
    grid->addWidget(b, i / 4, i % 4);
  }
}

void TF_Bbsj::openTemplate(const QString& file) {
  // Stays empty for a file that is not in the table.
  QString caption;
  for (const TemplateButton& b : templateButtons())
    if (b.file == file) caption = b.caption;
  // The designer lives on the stack, so showDesigner must be finished with it when it returns.
  report::Designer designer(this);
  designer.openFile(paths::inProgram(QStringLiteral("report/") + file), caption);
  showDesigner(designer);
}
