/*
 * Runs the main window: its menu, the login at start, and the timers and steps for backup, mail,
 * reminders and exit. A static table of menu entries drives nearly everything. Buttons and popup
 * items are generated from it, and a click passes only the entry's name to openItem, which looks
 * the entry up, checks the operator's rights and runs the screen modally. The window starts with
 * only its frame, foot line and popup menu; the buttons are built during the login or at first
 * use. After the login each real activation returns to the first panel, reloads the settings and
 * starts the timers that are due.
 */
#include "shell/main/mainform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QRegularExpression>
#include <QScreen>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/backup/backupjobs.h"
#include "core/datamodule/datamodule.h"
#include "core/db/tolerated.h"
#include "core/services/oplog.h"
#include "core/services/rights.h"
#include "core/state/dates.h"
#include "core/state/maker.h"
#include "members/hygl.h"
#include "members/zpgl.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/errors.h"
#include "platform/ui/application.h"
#include "platform/ui/forms.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "masterdata/dossiers/ghszhgl.h"
#include "masterdata/dossiers/khzhgl.h"
#include "masterdata/dossiers/ywygl.h"
#include "reports/salesperson/posxs_tc.h"
#include "reports/salesperson/ywyxstj.h"
#include "shell/session/appexit.h"
#include "shell/backup/backup.h"
#include "shell/session/login.h"
#include "shell/rules/reminders.h"
#include "shell/dailymail/dailyworkbooks.h"
#include "shell/reminders/sjtx.h"
#include "shell/session/skin.h"
#include "platform/ui/windowing.h"
#include "shell/session/xtsd.h"
#include "platform/ui/guard.h"
#include "masterdata/codes/tmgl.h"
#include "masterdata/contracts/htgl.h"
#include "masterdata/places/ckgl.h"
#include "masterdata/import/openers.h"
#include "masterdata/partners/partnerlist.h"
#include "masterdata/prices/spjjxg.h"
#include "finance/assets/gdzc.h"
#include "finance/expenses/fyjsr.h"
#include "finance/journal/xjyh.h"
#include "finance/reports/cwbb.h"
#include "finance/statements/wlzwghs.h"
#include "finance/statements/wlzwkh.h"
#include "finance/registrations/registrationscreen.h"
#include "finance/ledgers/settle.h"
#include "finance/ledgers/yskgl.h"
#include "finance/statements/statementparts.h"
#include "purchasing/cgjh.h"
#include "purchasing/cgrk.h"
#include "sales/spck.h"
#include "purchasing/cgth.h"
#include "purchasing/fpcg.h"
#include "purchasing/jthcx.h"
#include "sales/bjd.h"
#include "sales/fpxs.h"
#include "sales/khjh.h"
#include "sales/smzf_records.h"
#include "sales/spxs.h"
#include "sales/express/kdddy.h"
#include "sales/xscx.h"
#include "sales/xsth.h"
#include "stock/bsby/bsby.h"
#include "stock/cfkb/cfkb.h"
#include "stock/cfkb/qcjz.h"
#include "stock/kcdb/kcdb.h"
#include "stock/pd/kcpd.h"
#include "stock/kccx/kccb.h"
#include "stock/kccx/kccx.h"
#include "stock/kccx/kcbj.h"
#include "stock/kccx/qmxtj.h"
#include "masterdata/prices/sptj.h"
#include "masterdata/products/spxxgl.h"
#include "masterdata/products/spxxgl_add.h"
#include "coreui/documents/lines/productpicker.h"
#include "shell/admin/admin.h"
#include "shell/admin/user.h"
#include "shell/reminders/bqjl.h"
#include "shell/reminders/mryt.h"
#include "shell/reminders/rjbz.h"
#include "shell/settings/xtcs.h"
#include "shell/reminders/guide.h"
#include "shell/backup/sjql.h"
#include "shell/admin/xtwh.h"
#include "reports/business/yyfx.h"
#include "reports/documents/djcx.h"
#include "reports/inout/inoutreport.h"
#include "reports/purchase/spcgtj.h"
#include "reports/purchase/ywycgtj.h"
#include "reports/sales/spxsph.h"
#include "reports/sales/spxstj.h"
#include "reports/till/posxs_hy.h"
#include "reports/till/posxs_lsz.h"
#include "reports/till/posxs_ph.h"
#include "reports/till/posxs_sytj.h"
#include "reports/tillgoods/posxs_crk.h"
#include "reports/tillgoods/posxs_tj.h"

using Sym = artwork::Symbol;

namespace {

using Entry = TF_MainForm::MenuEntry;
using Shown = TF_MainForm::Shown;
using Action = TF_MainForm::Action;
using Place = TF_MainForm::Place;

// The number ties everything of a panel together: MenuEntry::panel, the frame RzPanel_Menu<number>
// and the strip button menu<number>_btn. It is not a position; the strip follows the order of the
// list, where 8 stands fourth.
struct PanelInfo {
  int number;
  QString caption;
  QColor colour;
  Sym symbol;
};

const QList<PanelInfo>& panelInfos() {
  // Top to bottom in the left strip.
  static const QList<PanelInfo> list = {
      {1, QStringLiteral("采购管理"), QColor(47, 109, 181), Sym::Cart},
      {2, QStringLiteral("销售管理"), QColor(214, 112, 40), Sym::Tag},
      {3, QStringLiteral("库存管理"), QColor(46, 139, 87), Sym::Box},
      {8, QStringLiteral("往来帐款"), QColor(142, 68, 173), Sym::Money},
      {4, QStringLiteral("统计报表"), QColor(192, 57, 43), Sym::Chart},
      {5, QStringLiteral("日常管理"), QColor(22, 160, 133), Sym::People},
      {6, QStringLiteral("其它操作"), QColor(90, 100, 120), Sym::Gear},
  };
  return list;
}

QColor panelColour(int panel) {
  for (const PanelInfo& p : panelInfos())
    if (p.number == panel) return p.colour;
  return QColor(70, 90, 120);
}

// Makes an entry that opens a screen; the target is set by the caller afterwards, and until then
// its button is disabled. Holding any one of the listed rights is enough to open it, and an empty
// module means openItem asks for no right. A caption, when given, becomes the window title at
// opening.
Entry screen(const QString& name, int panel, const QString& item, const QString& module, QList<int> rights,
             Sym symbol, Shown shown = Shown::Always, const QString& caption = {}) {
  Entry e;
  e.name = name;
  e.panel = panel;
  e.item = item;
  e.module = module;
  e.rights = std::move(rights);
  e.symbol = symbol;
  e.shown = shown;
  e.caption = caption;
  return e;
}

// Makes an entry for something other than a rights-checked screen. openItem handles such actions
// before it looks at rights, so none are stored here.
Entry special(const QString& name, int panel, Place place, const QString& item, Action action, Sym symbol) {
  Entry e;
  e.name = name;
  e.panel = panel;
  e.place = place;
  e.item = item;
  e.action = action;
  e.symbol = symbol;
  return e;
}

// Builds the whole menu in one list whose order matters. Centre tiles are laid out in this order,
// neighbours that exclude each other must stay adjacent to share a tile, and an alias can only
// copy an entry that is already in the list with its target set.
std::vector<Entry> buildEntries() {
  const QString stockNow = QStringLiteral("当前库存查询");
  const QString stockMoves = QStringLiteral("库存商品变动查询");
  std::vector<Entry> t;

  // 采购管理
  t.push_back(screen("btn_Menu1_Btn1", 1, "采购进货", "cggl", {1, 6, 10}, Sym::Cart));
  t.back().resetPrintNo = true;
  // The form is fetched when the entry is opened, so building the table creates none of the
  // screens.
  t.back().target = []() -> QWidget& { return forms::get<TF_Cgjh>(); };
  t.push_back(screen("btn_Menu1_Btn2", 1, "采购退货", "cggl", {2, 7, 11}, Sym::Return));
  t.back().target = []() -> QWidget& { return forms::get<TF_Cgth>(); };
  t.push_back(screen("btn_Menu1_Btn3", 1, "往来账务", "cggl", {3}, Sym::Ledger, Shown::Always, "往来账务(供货商)"));
  t.back().target = []() -> QWidget& { return forms::get<TF_WlzwGhs>(); };
  t.push_back(screen("btn_Menu1_Btn4", 1, "进退货查询", "cggl", {4}, Sym::Search));
  t.back().target = []() -> QWidget& { return forms::get<TF_Jthcx>(); };
  // TF_Kccx is opened by several entries under two different titles, so each of them carries its
  // own caption.
  t.push_back(screen("btn_Menu1_Btn5", 1, stockNow, "cggl", {5}, Sym::Box, Shown::Always, stockNow));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccx>(); };
  t.push_back(screen("btn_Menu1_Btn6", 1, "商品入库", "cggl", {8, 9, 12}, Sym::Box, Shown::Sprk));
  t.back().target = []() -> QWidget& { return forms::get<TF_Cgrk>(); };

  // 销售管理
  t.push_back(screen("btn_Menu2_Btn1", 2, "商品销售", "xsgl", {1, 7, 11}, Sym::Tag));
  t.back().resetPrintNo = true;
  t.back().target = []() -> QWidget& { return forms::get<TF_Spxs>(); };
  t.push_back(screen("btn_Menu2_Btn2", 2, "快递打印", "xsgl", {10}, Sym::Truck, Shown::Kddy));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kdddy>(); };
  // Must directly follow the Kddy entry above: buildPanels puts the pair into one cell, and the
  // setting shows one of the two.
  t.push_back(screen("btn_Menu2_Btn7", 2, stockNow, "xsgl", {5}, Sym::Box, Shown::NotKddy, stockNow));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccx>(); };
  t.push_back(screen("btn_Menu2_Btn3", 2, "商品出库", "xsgl", {6, 9, 13}, Sym::Box, Shown::Spck));
  t.back().target = []() -> QWidget& { return forms::get<TF_Spck>(); };
  t.push_back(screen("btn_Menu2_Btn4", 2, "顾客退货", "xsgl", {2, 8, 12}, Sym::Return));
  t.back().target = []() -> QWidget& { return forms::get<TF_Xsth>(); };
  t.push_back(screen("btn_Menu2_Btn5", 2, "往来账务", "xsgl", {3}, Sym::Ledger, Shown::Always, "往来账务(客户)"));
  t.back().target = []() -> QWidget& { return forms::get<TF_WlzwKh>(); };
  t.push_back(screen("btn_Menu2_Btn6", 2, "销售退货查询", "xsgl", {4}, Sym::Search));
  t.back().target = []() -> QWidget& { return forms::get<TF_Xsdjcx>(); };

  // 库存管理
  t.push_back(screen("btn_Menu3_Btn1", 3, "库存调拨", "kcgl", {1, 8, 12}, Sym::Switch));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kcdb>(); };
  t.push_back(screen("btn_Menu3_Btn2", 3, "商品拆分捆绑", "kcgl", {5, 11, 15}, Sym::Box));
  t.back().target = []() -> QWidget& { return forms::get<TF_Cfkb>(); };
  t.push_back(screen("btn_Menu3_Btn3", 3, "库存报损报溢", "kcgl", {3, 10, 14}, Sym::Ledger));
  t.back().target = []() -> QWidget& { return forms::get<TF_Bsby>(); };
  t.push_back(screen("btn_Menu3_Btn4", 3, "库存盘点", "kcgl", {2, 9, 13}, Sym::Note));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kcpd>(); };
  t.push_back(screen("btn_Menu3_Btn5", 3, "库存变动情况", "kcgl", {6}, Sym::Search, Shown::Always, stockMoves));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccx>(); };
  t.push_back(screen("btn_Menu3_Btn6", 3, "库存报警查询", "kcgl", {4}, Sym::Help));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kcbj>(); };
  // Defined directly as the third button of the right column; the column list further down leaves
  // that place blank for it.
  t.push_back(screen("btn_Menu3_Right3", 3, "库存成本统计", "kcgl", {7}, Sym::Money));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccb>(); };
  t.back().place = Place::Right;
  t.push_back(screen("btn_Menu3_Btn7", 3, "商品均价修改", "kcgl", {17}, Sym::Money));
  t.back().target = []() -> QWidget& { return forms::get<TF_Spjjxg>(); };

  // 往来帐款
  t.push_back(screen("btn_Menu8_Btn1", 8, "应收登记", "wlzk", {1}, Sym::Note));
  t.back().target = []() -> QWidget& { return forms::get<TF_Yskdj>(); };
  t.push_back(screen("btn_Menu8_Btn2", 8, "收款登记", "wlzk", {2}, Sym::Money));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ysksk>(); };
  t.push_back(screen("btn_Menu8_Btn3", 8, "应收帐表", "wlzk", {3}, Sym::Ledger));
  t.back().target = []() -> QWidget& { return forms::get<TF_Yskgl>(); };
  t.push_back(screen("btn_Menu8_Btn4", 8, "应付登记", "wlzk", {4}, Sym::Note));
  t.back().target = []() -> QWidget& { return forms::get<TF_Yfkdj>(); };
  t.push_back(screen("btn_Menu8_Btn5", 8, "付款登记", "wlzk", {5}, Sym::Money));
  t.back().target = []() -> QWidget& { return forms::get<TF_Yfkfk>(); };
  t.push_back(screen("btn_Menu8_Btn6", 8, "应付帐表", "wlzk", {6}, Sym::Ledger));
  t.back().target = []() -> QWidget& { return forms::get<TF_Yfkgl>(); };
  t.push_back(screen("btn_Menu8_Btn7", 8, "进货发票", "wlzk", {12}, Sym::Note, Shown::Kp));
  t.back().target = []() -> QWidget& { return forms::get<TF_Fpcg>(); };
  t.push_back(screen("btn_Menu8_Btn8", 8, "销售发票", "wlzk", {13}, Sym::Note, Shown::Kp));
  t.back().target = []() -> QWidget& { return forms::get<TF_Fpxs>(); };

  // 统计报表
  t.push_back(screen("btn_Menu4_BtnJ", 4, "进销存统计", "tjgl", {13}, Sym::Chart));
  t.back().target = []() -> QWidget& { return forms::get<TF_Qmxtj>(); };
  t.push_back(screen("btn_Menu4_Btn1", 4, "进货月报", "tjgl", {1}, Sym::Ledger));
  t.back().target = []() -> QWidget& { return forms::get<TF_Rkrbyb>(); };
  t.push_back(screen("btn_Menu4_Btn2", 4, "商品采购统计", "tjgl", {2}, Sym::Cart));
  t.back().target = []() -> QWidget& { return forms::get<TF_Spcgtj>(); };
  t.push_back(screen("btn_Menu4_Btn3", 4, "业务员采购统计", "tjgl", {3}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ywycgtj>(); };
  t.push_back(screen("btn_Menu4_Btn4", 4, "库存成本统计", "tjgl", {8}, Sym::Money));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccb>(); };
  t.push_back(screen("btn_Menu4_Btn5", 4, "库存变动查询", "tjgl", {7}, Sym::Search, Shown::NotWxzf, stockMoves));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccx>(); };
  // Partner of the NotWxzf entry just before it, sharing one tile in the same way.
  t.push_back(screen("btn_Menu4_BtnC", 4, "微信支付宝查询", "tjgl", {20}, Sym::Money, Shown::Wxzf));
  t.back().target = []() -> QWidget& { return forms::get<TF_Wxcx>(); };
  t.push_back(screen("btn_Menu4_Btn6", 4, "出库月报", "tjgl", {4}, Sym::Ledger));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ckrbyb>(); };
  t.push_back(screen("btn_Menu4_Btn7", 4, "业务员销售统计", "tjgl", {6}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ywyxstj>(); };
  t.push_back(screen("btn_Menu4_Btn8", 4, "商品销售统计", "tjgl", {5}, Sym::Tag));
  t.back().target = []() -> QWidget& { return forms::get<TF_Spxstj>(); };
  t.push_back(screen("btn_Menu4_Btn9", 4, "商品销售排行", "tjgl", {10}, Sym::Chart));
  t.back().target = []() -> QWidget& { return forms::get<TF_Spxsph>(); };
  t.push_back(screen("btn_Menu4_BtnA", 4, "营业分析", "tjgl", {9}, Sym::Chart));
  t.back().target = []() -> QWidget& { return forms::get<TF_Yyfx>(); };
  // This button only opens the popup menu and checks no right itself; each report in the menu is
  // checked when it is chosen.
  t.push_back(special("btn_Menu4_BtnB", 4, Place::Centre, "POS报表", Action::PosMenu, Sym::Tag));
  const QList<std::pair<QString, QString>> posReports = {
      {"mi_Posxs_Lsz", "POS销售流水账(&T)"}, {"mi_Posxs_Tj", "POS商品销售统计(&U)"},
      {"mi_Posxs_Ph", "POS销售排行(&V)"},    {"mi_Posxs_Hy", "会员消费统计(&W)"},
      {"mi_Posxs_Sytj", "收银员收银统计(&X)"}, {"mi_Posxs_Crk", "收银员出入款管理(&Y)"},
      {"mi_Posxs_Tc", "POS销售提成(&Z)"}};
  // Rights are numbered by list order, from 14 for mi_Posxs_Lsz to 20 for mi_Posxs_Tc. Reordering
  // the list would change which right guards which report.
  int position = 14;
  for (const auto& [name, caption] : posReports) {
    t.push_back(screen(name, 4, caption, "tjgl", {position++}, Sym::Tag));
    t.back().place = Place::Popup;
    if (name == QLatin1String("mi_Posxs_Tj")) t.back().target = []() -> QWidget& { return forms::get<TF_Posxs_Tj>(); };
    if (name == QLatin1String("mi_Posxs_Crk")) t.back().target = []() -> QWidget& { return forms::get<TF_Posxs_Crk>(); };
    if (name == QLatin1String("mi_Posxs_Tc")) t.back().target = []() -> QWidget& { return forms::get<TF_Posxs_Tc>(); };
  }
  // Gives the four reports not handled in the loop above their targets, so that all seven popup
  // items can be opened.
  for (Entry& e : t) {
    if (e.name == "mi_Posxs_Lsz") e.target = []() -> QWidget& { return forms::get<TF_Posxs_Lsz>(); };
    if (e.name == "mi_Posxs_Ph") e.target = []() -> QWidget& { return forms::get<TF_Posxs_Ph>(); };
    if (e.name == "mi_Posxs_Hy") e.target = []() -> QWidget& { return forms::get<TF_Posxs_Hy>(); };
    if (e.name == "mi_Posxs_Sytj") e.target = []() -> QWidget& { return forms::get<TF_Posxs_Sytj>(); };
  }

  // 日常管理
  t.push_back(screen("btn_Menu5_Btn1", 5, "供货商管理", "rcgl", {1}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_GhsZhgl>(); };
  t.push_back(screen("btn_Menu5_Btn2", 5, "合同管理", "rcgl", {3}, Sym::Note));
  t.back().target = []() -> QWidget& { return forms::get<TF_Htgl>(); };
  t.push_back(screen("btn_Menu5_Btn3", 5, "业务员管理", "rcgl", {5}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ywygl>(); };
  t.push_back(screen("btn_Menu5_Btn4", 5, "报价管理", "rcgl", {14}, Sym::Tag));
  t.back().target = []() -> QWidget& { return forms::get<TF_Bjgl>(); };
  t.push_back(screen("btn_Menu5_Btn5", 5, "客户综合管理", "rcgl", {2}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Khzhgl>(); };
  t.push_back(screen("btn_Menu5_Btn6", 5, "客户借货管理", "rcgl", {4}, Sym::Switch));
  t.back().target = []() -> QWidget& { return forms::get<TF_Khjhgl>(); };
  t.push_back(screen("btn_Menu5_Btn9", 5, "赠品管理", "rcgl", {11}, Sym::Tag));
  t.back().target = []() -> QWidget& { return forms::get<TF_Zpgl>(); };
  t.push_back(screen("img_Menu5_Cangku", 5, stockNow, "rcgl", {10}, Sym::Box, Shown::Always, stockNow));
  t.back().target = []() -> QWidget& { return forms::get<TF_Kccx>(); };
  const QList<std::pair<QString, QString>> money = {
      {"费用及收入", "btn_Menu5_Right1"}, {"现金银行", "btn_Menu5_Right2"},
      {"固定资产", "btn_Menu5_Right3"},   {"财务报表", "btn_Menu5_Right4"}};
  // Rights 6 to 9 follow the order of the list, from btn_Menu5_Right1 to btn_Menu5_Right4.
  position = 6;
  for (const auto& [item, name] : money) {
    t.push_back(screen(name, 5, item, "rcgl", {position++}, Sym::Money));
    t.back().place = Place::Right;
    if (name == QLatin1String("btn_Menu5_Right1")) t.back().target = []() -> QWidget& { return forms::get<TF_Fyjsr>(); };
    if (name == QLatin1String("btn_Menu5_Right2")) t.back().target = []() -> QWidget& { return forms::get<TF_Xjyh>(); };
    if (name == QLatin1String("btn_Menu5_Right3")) t.back().target = []() -> QWidget& { return forms::get<TF_Gdzc>(); };
    if (name == QLatin1String("btn_Menu5_Right4")) t.back().target = []() -> QWidget& { return forms::get<TF_Cwbb>(); };
  }

  // 其它操作
  t.push_back(screen("btn_Menu6_Btn1", 6, "商品管理", "qtcz", {1}, Sym::Tag));
  t.back().target = []() -> QWidget& { return forms::get<TF_Spxxgl>(); };
  t.push_back(screen("btn_Menu6_Btn2", 6, "供货商设置", "qtcz", {2}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ghsgl>(); };
  t.push_back(screen("btn_Menu6_Btn3", 6, "操作员设置", "qtcz", {6}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Admin>(); };
  t.push_back(screen("btn_Menu6_Btn4", 6, "系统设置", "qtcz", {12}, Sym::Gear));
  t.back().target = []() -> QWidget& { return forms::get<TF_Xtcs>(); };
  t.push_back(screen("btn_Menu6_Btn5", 6, "仓库设置", "qtcz", {5}, Sym::Box));
  t.back().target = []() -> QWidget& { return forms::get<TF_Ckgl>(); };
  t.push_back(screen("btn_Menu6_Btn6", 6, "客户设置", "qtcz", {3}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_Khgl>(); };
  t.push_back(screen("btn_Menu6_Btn7", 6, "员工设置", "qtcz", {4}, Sym::People));
  t.back().target = []() -> QWidget& { return forms::get<TF_User>(); };
  t.push_back(screen("btn_Menu6_Btn8", 6, "会员管理", "qtcz", {10}, Sym::Tag));
  t.back().target = []() -> QWidget& { return forms::get<TF_Hygl>(); };
  t.push_back(screen("btn_Menu6_Btn9", 6, "系统维护", "", {}, Sym::Gear));
  t.back().target = []() -> QWidget& { return forms::get<TF_Xtwh>(); };
  t.push_back(screen("btn_Menu6_Btn10", 6, "商品调价", "qtcz", {11}, Sym::Money));
  t.back().target = []() -> QWidget& { return forms::get<TF_Sptj>(); };

  // Top bar.
  t.push_back(screen("btn_Bqjl", 0, "便签记录", "", {}, Sym::Note));
  t.back().target = []() -> QWidget& { return forms::get<TF_Bqjl>(); };
  t.push_back(screen("btn_Djcx", 0, "单据查询", "tjgl", {11}, Sym::Search));
  t.back().target = []() -> QWidget& { return forms::get<TF_Djcx>(); };
  t.push_back(special("btn_Help", 0, Place::Top, "帮助", Action::Help, Sym::Help));
  t.push_back(screen("btn_Rjbz", 0, "软件帮助", "", {}, Sym::Help));
  t.back().target = []() -> QWidget& { return forms::get<TF_Rjbz>(); };
  t.push_back(special("btn_Hbgl", 0, Place::Top, "换班", Action::HandOver, Sym::Switch));
  t.push_back(special("btn_Tcxt", 0, Place::Top, "退出系统", Action::Exit, Sym::Exit));
  // screen() has no parameter for the place, so panel 0 entries made with it are moved to the top
  // bar here.
  for (Entry& e : t)
    if (e.panel == 0) e.place = Place::Top;

  // Buttons that behave exactly like another one.
  auto alias = [&t](const QString& name, int panel, Place place, const QString& of) {
    Entry copy;
    for (const Entry& e : t)
      if (e.name == of) copy = e;
    copy.name = name;
    copy.panel = panel;
    copy.place = place;
    copy.shown = Shown::Always;
    t.push_back(copy);
  };
  alias("btn_Xsfx", 0, Place::Top, "btn_Menu4_BtnA");
  // A picture that opens the same screen as a button of its panel is one
  // more way to it, not a second button: it shows only while that button
  // is hidden by the settings.
  for (auto [name, of] : {std::pair{"img_Menu1_Cangku", "btn_Menu1_Btn5"}, std::pair{"img_Menu2_Cangku", "btn_Menu2_Btn7"},
                          std::pair{"img_Menu3_Cangku", "btn_Menu3_Btn5"}, std::pair{"img_Menu4_Cangku", "btn_Menu4_Btn5"}}) {
    // The panel number is read out of the name: character 8 of "img_Menu1_Cangku" is "1". A new
    // picture name must keep the digit there.
    alias(name, QString(name).mid(8, 1).toInt(), Place::Picture, of);
    // applyShown uses this name to find the button whose absence the picture makes up for.
    t.back().pictureOf = QString::fromLatin1(of);
  }
  // Centre and not Picture: panel 8 has no button of its own for this screen, so the tile is a
  // regular one that no setting hides.
  alias("img_Menu8_Cangku", 8, Place::Centre, "btn_Menu3_Btn5");

  // The right column of each panel from top to bottom, by the names of the entries to copy. The
  // index gives the new name: in panel 1 the second item becomes btn_Menu1_Right2. A blank keeps
  // the number free for an entry defined above, such as btn_Menu3_Right3 or the four of panel 5.
  const QList<std::pair<int, QStringList>> rightColumns = {
      {1, {"btn_Menu6_Btn1", "btn_Menu6_Btn2", "btn_Menu6_Btn5", "btn_Menu6_Btn7", "skin"}},
      {2, {"btn_Menu6_Btn1", "btn_Menu6_Btn6", "btn_Menu6_Btn5", "btn_Menu6_Btn7", "skin"}},
      {3, {"btn_Menu6_Btn1", "btn_Menu6_Btn5", "", "skin"}},
      {8, {"btn_Menu5_Right1", "btn_Menu5_Right2", "btn_Menu5_Right3", "btn_Menu5_Right4"}},
      {4, {"btn_Menu6_Btn1", "btn_Menu6_Btn2", "btn_Menu6_Btn6", "skin"}},
      {5, {"", "", "", "", "skin"}},
      {6, {"skin"}},
  };
  for (const auto& [panel, column] : rightColumns) {
    for (int i = 0; i < column.size(); ++i) {
      const QString name = QStringLiteral("btn_Menu%1_Right%2").arg(panel).arg(i + 1);
      if (column[i].isEmpty()) continue;  // the panel's own button sits there
      if (column[i] == QLatin1String("skin"))
        t.push_back(special(name, panel, Place::Right, "更换皮肤", Action::Skin, Sym::Skin));
      else
        alias(name, panel, Place::Right, column[i]);
    }
  }
  return t;
}

}  // namespace

// Built once and never changed afterwards, so the pointers that entry() returns stay valid for the
// rest of the run.
const std::vector<TF_MainForm::MenuEntry>& TF_MainForm::menuEntries() {
  static const std::vector<MenuEntry> entries = buildEntries();
  return entries;
}

// Returns the first entry of that name, or null; names therefore have to be unique across the
// table.
const TF_MainForm::MenuEntry* TF_MainForm::entry(const QString& name) {
  for (const MenuEntry& e : menuEntries())
    if (e.name == name) return &e;
  return nullptr;
}

QString TF_MainForm::refusalText(const QString& item) { return rightRefusalText(item); }

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TF_MainForm");
  // The clearing screen's second choice leads into the first-use guide.
  TF_Sjql::setGuideOpener([] { windowing::runModal(forms::get<TF_Guide>()); });
  // These openers are static and capture nothing of this window, so they stay usable independently
  // of its lifetime. The backup timer control set further down is different and is taken back in
  // the destructor.
  TF_Guide::setOpener(TF_Guide::Target::Cgjh, []() -> QWidget& { return forms::get<TF_Cgjh>(); });
  TF_Guide::setOpener(TF_Guide::Target::Warehouses, []() -> QWidget& { return forms::get<TF_Ckgl>(); });
  TF_Guide::setOpener(TF_Guide::Target::Goods, []() -> QWidget& { return forms::get<TF_Spxxgl>(); });
  TF_Guide::setOpener(TF_Guide::Target::Suppliers, []() -> QWidget& { return forms::get<TF_Ghsgl>(); });
  TF_Guide::setOpener(TF_Guide::Target::Customers, []() -> QWidget& { return forms::get<TF_Khgl>(); });
  TF_Xtwh::setOpener("btnTmdy", []() -> QWidget& { return forms::get<TF_Tmgl>(); });
  TF_Xtwh::setOpener("btnQcjz", []() -> QWidget& { return forms::get<TF_Qcjz>(); });
  TF_Guide::setOpener(TF_Guide::Target::Qcjz, []() -> QWidget& { return forms::get<TF_Qcjz>(); });
  TF_Qcjz::openWarehouses = [] { windowing::runModal(forms::get<TF_Ckgl>()); };
  TF_Khzhgl::openCustomerList = [] { windowing::runModal(forms::get<TF_Khgl>()); };
  TF_Ywygl::openPurchaseStats = [] { windowing::runModal(forms::get<TF_Ywycgtj>()); };
  TF_GhsZhgl::openSupplierList = [] { windowing::runModal(forms::get<TF_Ghsgl>()); };
  TF_Ywygl::openSalesStats = [] { windowing::runModal(forms::get<TF_Ywyxstj>()); };
  PartnerDossier::openStatement = [](bool customer) {
    if (customer) windowing::runModal(forms::get<TF_WlzwKh>());
    else windowing::runModal(forms::get<TF_WlzwGhs>());
  };
  finance::statements::settleDocument = finance::openDocumentSettlement;
  // A picker's "添加新商品" opens the product dialog and takes the code it saved.
  ProductPicker::setNewProductDialog([] {
    state::HandOver h{{state::curGoodsSn, QString()}};
    h.handBack(state::curGoodsSn);
    auto& dialog = forms::get<TF_Spxxgl_Add>();
    dialog.FormActivate();
    dialog.exec();
    return h.result(state::curGoodsSn);
  });
  TF_Khgl::openImport = [] { importing::showCustomerImport(); };
  TF_Ghsgl::openImport = [] { importing::showSupplierImport(); };
  // Sized to the screen it opens on, so that it fills the screen also where
  // no window manager maximises it; the panels are scaled to fit in it.
  const QRect screenArea = screen()->availableGeometry();
  // The smaller of the two ratios is used so that both width and height fit. A 1920 x 1080 area
  // gives about 1.41, one of 3840 x 2160 would give 2.81 and is held at 1.6. It must be known
  // before any button is built, since icon sizes, tiles and fonts depend on it.
  scale_ = std::clamp(std::min(screenArea.width() / 1366.0, screenArea.height() / 768.0), 0.7, 1.6);
  setGeometry(screenArea);
  setWindowState(Qt::WindowMaximized);

  auto* central = new QWidget(this);
  central->setObjectName("clientArea");
  // Lets eventFilter draw the background tile, without a widget class of its own for the client
  // area.
  central->installEventFilter(this);
  central->setAttribute(Qt::WA_StyledBackground, true);
  setCentralWidget(central);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  RzPanel_Top = new QFrame(central);
  RzPanel_Top->setObjectName("RzPanel_Top");
  outer->addWidget(RzPanel_Top);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 0, 0);
  outer->addLayout(middle, 1);
  RzPanel_Left = new QFrame(central);
  RzPanel_Left->setObjectName("RzPanel_Left");
  middle->addWidget(RzPanel_Left);
  // Stays empty until ensurePanels fills it; the top bar and left strip frames wait in the same
  // way.
  panelArea_ = new QWidget(central);
  middle->addWidget(panelArea_, 1);
  RzPanel_Foot = new QFrame(central);
  RzPanel_Foot->setObjectName("RzPanel_Foot");
  outer->addWidget(RzPanel_Foot);

  // The foot line and the popup menu are made at once, unlike the buttons: FormShow writes into
  // the foot line before the login starts.
  buildFoot();
  buildPosMenu();
  // The buttons wait: the login comes first, and they are built while it is
  // shown (or at their first use).

  Timer1 = new QTimer(this);
  Timer1->setSingleShot(true);
  ui::connectGuarded(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
  TimerBackUp = new QTimer(this);
  ui::connectGuarded(TimerBackUp, &QTimer::timeout, this, [this] { TimerBackUpTimer(); });
  // The backup settings page restarts or stops this window's timer at once.
  TF_Backup::setBackupTimerControl([this](int hours) { startBackupTimer(hours); });
  Timeremail = new QTimer(this);
  Timeremail->setSingleShot(true);
  ui::connectGuarded(Timeremail, &QTimer::timeout, this, [this] { TimeremailTimer(); });

  // Shortcuts of this kind act only while their window is active, so Esc in a modal screen does
  // not reach the main window's close.
  for (int key : {int(Qt::Key_F1), int(Qt::Key_F2), int(Qt::Key_Escape)}) {
    auto* s = new QShortcut(QKeySequence(key), this);
    ui::connectGuarded(s, &QShortcut::activated, this, [this, key] { FormKeyDown(key); });
  }
}

// The stored function holds a pointer to this window; without the reset the backup page could call
// into a destroyed object.
TF_MainForm::~TF_MainForm() { TF_Backup::setBackupTimerControl({}); }

// Sets the interval in hours; zero or less stops the backups. With keepCount a timer already
// running at the same interval is left alone and keeps the time it has counted, while a different
// interval starts from zero.
void TF_MainForm::startBackupTimer(int hours, bool keepCount) {
  // A timer with no interval never fires; a timer's interval tops out at
  // about 24 days, so longer settings wait that long.
  if (hours <= 0) {
    TimerBackUp->stop();
    return;
  }
  // Computed in 64 bits because the product outgrows an int quickly: 596 hours are 2,145,600,000
  // ms and still fit, 597 hours are 2,149,200,000 ms and are cut to the largest int.
  const int interval = int(std::min<qint64>(qint64(hours) * 3600000, std::numeric_limits<int>::max()));
  if (keepCount && TimerBackUp->isActive() && TimerBackUp->interval() == interval) return;
  TimerBackUp->start(interval);
}

// Returns an empty string when the backup was passed over because a transaction is open. Errors go
// to the caller: the timer leaves them to its guard, the exit path catches them.
QString TF_MainForm::backupDatabase() {
  db::Database& db = dm().db();
  // A tick that comes while a message box of a write waits: the next one backs up.
  if (db.inTransaction()) return {};
  return backup::backupDatabase(db, dates::currentDateTime());
}

// Makes the button for an entry, whatever its place. The object name equals the entry's name,
// which is how button() finds it again, and the click passes the same name to openItem. The size
// is used as given, so callers scale it first. An alias takes the colour of the panel it sits in,
// not that of its original.
QToolButton* TF_MainForm::makeButton(const MenuEntry& e, QWidget* parent, int iconSize) {
  auto* b = new QToolButton(parent);
  b->setObjectName(e.name);
  b->setText(e.item);
  b->setIcon(artwork::symbolIcon(e.symbol, e.panel == 0 ? QColor(70, 90, 120) : panelColour(e.panel), iconSize));
  b->setIconSize(QSize(iconSize, iconSize));
  b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  b->setAutoRaise(true);
  b->setCursor(Qt::PointingHandCursor);
  // Screens that are not built yet cannot be opened from here.
  b->setEnabled(e.action != Action::Screen || bool(e.target));
  const QString name = e.name;
  ui::connectGuarded(b, &QToolButton::clicked, this, [this, name] { openItem(name); });
  return b;
}

void TF_MainForm::scaleFont(QWidget* w) const {
  // Labels grow with the buttons on large screens and never shrink.
  QFont f = w->font();
  // pointSizeF() is negative for a font set in pixels; such a font is left as it is.
  if (scale_ > 1.0 && f.pointSizeF() > 0) f.setPointSizeF(f.pointSizeF() * scale_);
  w->setFont(f);
}

void TF_MainForm::buildTopBar() {
  auto* row = new QHBoxLayout(RzPanel_Top);
  row->setContentsMargins(12, 4, 12, 4);
  auto* title = new QLabel(RzPanel_Top);
  title->setObjectName("lTitle");
  title->setText(maker::makerShortName + QStringLiteral("Garmora管理系统"));
  title->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: bold; color: #2f6db5; background: transparent;")
                           .arg(scaled(22)));
  row->addWidget(title);
  row->addStretch();
  // The order on screen is set here and not by the table. Each name is dereferenced without a
  // check, so it must exist there; btn_Xsfx does through its alias.
  for (const char* name : {"btn_Bqjl", "btn_Djcx", "btn_Xsfx", "btn_Help", "btn_Rjbz", "btn_Tcxt", "btn_Hbgl"}) {
    QToolButton* b = makeButton(*entry(name), RzPanel_Top, scaled(28));
    scaleFont(b);
    row->addWidget(b);
  }
}

void TF_MainForm::buildLeftStrip() {
  auto* col = new QVBoxLayout(RzPanel_Left);
  col->setContentsMargins(6, 10, 6, 10);
  col->setSpacing(scaled(6));
  for (const PanelInfo& p : panelInfos()) {
    auto* b = new QToolButton(RzPanel_Left);
    b->setObjectName(QStringLiteral("menu%1_btn").arg(p.number));
    b->setText(p.caption);
    const int icon = scaled(40);
    b->setIcon(artwork::symbolIcon(p.symbol, p.colour, icon));
    b->setIconSize(QSize(icon, icon));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setCheckable(true);
    // Buttons of the same parent exclude one another, so checking one in showPanel releases the
    // one before.
    b->setAutoExclusive(true);
    b->setFixedWidth(scaled(104));
    scaleFont(b);
    const int n = p.number;
    // clicked and not toggled: showPanel checks the button itself, and toggled would then call
    // showPanel again.
    connect(b, &QToolButton::clicked, this, [this, n] { showPanel(n); });
    col->addWidget(b);
  }
  col->addStretch();
}

// Builds a hidden frame for each panel, with a grid of centre tiles and a right-hand column.
// Entries hidden by a setting get their buttons as well; applyShown decides what is seen, so a
// changed setting needs no rebuilding.
void TF_MainForm::buildPanels(QWidget* area) {
  auto* stack = new QHBoxLayout(area);
  const int margin = scaled(16);
  stack->setContentsMargins(margin, margin, margin, margin);
  const QSize tile(scaled(150), scaled(124));
  const QSize side(scaled(176), scaled(44));
  const int spacing = scaled(22);
  constexpr int columns = 5;
  for (const PanelInfo& info : panelInfos()) {
    auto* frame = new QFrame(area);
    frame->setObjectName(QStringLiteral("RzPanel_Menu%1").arg(info.number));
    // panel() and visiblePanel() map frames to panel numbers through this property, since the list
    // order differs from the numbers.
    frame->setProperty("panelNumber", info.number);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    auto* centre = new QGridLayout;
    centre->setSpacing(spacing);
    auto* right = new QVBoxLayout;
    right->setSpacing(scaled(10));
    // The centre buttons in the panel's own order, five to a row, all of
    // one size; a button offered only when its neighbour is not takes that
    // place, and pictures go last.
    auto addTile = [&](const MenuEntry& e, int index) {
      QToolButton* b = makeButton(e, frame, scaled(64));
      b->setFixedSize(tile);
      scaleFont(b);
      // Counts along the rows: with five columns, index 7 goes to row 1, column 2.
      centre->addWidget(b, index / columns, index % columns);
    };
    int index = 0;
    Shown previous = Shown::Always;
    for (const MenuEntry& e : menuEntries()) {
      if (e.panel != info.number || e.place != Place::Centre) continue;
      // Steps back one place when the entry excludes the one before it. In panel 2 the Kddy tile
      // takes index 1, the NotKddy tile is put on index 1 too, and the next tile takes 2. Only the
      // direct predecessor is compared, so anything placed between the two would give them
      // separate cells.
      const bool alternate = (previous == Shown::Kddy && e.shown == Shown::NotKddy) ||
                             (previous == Shown::NotWxzf && e.shown == Shown::Wxzf);
      if (alternate) --index;
      addTile(e, index++);
      previous = e.shown;
    }
    for (const MenuEntry& e : menuEntries())
      if (e.panel == info.number && e.place == Place::Picture) addTile(e, index++);

    // The right column in its order: Right1, Right2, ...; the skin change
    // closes it at the bottom, in the same place on every panel.
    QToolButton* skin = nullptr;
    // Numbers without an entry are skipped, so shorter columns need no special case. The longest
    // column has five places; one with more than six would need a higher limit.
    for (int k = 1; k <= 6; ++k)
      if (const MenuEntry* e = entry(QStringLiteral("btn_Menu%1_Right%2").arg(info.number).arg(k))) {
        QToolButton* b = makeButton(*e, frame, scaled(28));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setFixedSize(side);
        scaleFont(b);
        if (e->action == Action::Skin)
          skin = b;
        else
          right->addWidget(b);
      }
    right->addStretch();
    // Added after the stretch, which pushes it to the bottom edge.
    if (skin) right->addWidget(skin);

    auto* across = new QHBoxLayout;
    across->addStretch();
    across->addLayout(centre);
    across->addStretch();
    auto* left = new QVBoxLayout;
    left->addSpacing(scaled(24));
    left->addLayout(across);
    left->addStretch();
    row->addLayout(left, 1);
    row->addLayout(right);
    frame->setVisible(false);
    stack->addWidget(frame, 1);
    panels_.append(frame);
  }
}

// Builds the buttons once, with the filled panel list as the mark that it was done. button(),
// panel(), visiblePanel() and showPanel() call it first, so they work whether or not the login has
// already triggered the building.
void TF_MainForm::ensurePanels() {
  if (!panels_.isEmpty()) return;
  buildTopBar();
  buildLeftStrip();
  // Each panel frame starts hidden; the activation shows the first.
  buildPanels(panelArea_);
}

// Fills the menu from the Popup entries. Its items are actions and not tool buttons, so button()
// does not find them, but they go through openItem and its rights check like the others.
void TF_MainForm::buildPosMenu() {
  PopupMenu_Pos = new QMenu(this);
  PopupMenu_Pos->setObjectName("PopupMenu_Pos");
  for (const MenuEntry& e : menuEntries()) {
    if (e.place != Place::Popup) continue;
    QAction* a = PopupMenu_Pos->addAction(e.item);
    a->setObjectName(e.name);
    a->setEnabled(bool(e.target));
    const QString name = e.name;
    ui::connectGuarded(a, &QAction::triggered, this, [this, name] { openItem(name); });
  }
}

void TF_MainForm::buildFoot() {
  auto* row = new QHBoxLayout(RzPanel_Foot);
  row->setContentsMargins(8, 2, 8, 2);
  auto pane = [this, row](const char* name, int stretch) {
    auto* l = new QLabel(RzPanel_Foot);
    l->setObjectName(name);
    l->setFrameShape(QFrame::StyledPanel);
    row->addWidget(l, stretch);
    return l;
  };
  RzStatusPane_Rj = pane("RzStatusPane_Rj", 0);
  RzStatusPane_Admin = pane("RzStatusPane_Admin", 0);
  RzClockStatus1 = pane("RzClockStatus1", 0);
  RzStatusPane_Help = pane("RzStatusPane_Help", 1);
  RzStatusPane_Help->setCursor(Qt::PointingHandCursor);
  // A QLabel has no click signal; eventFilter turns the mouse release into the click.
  RzStatusPane_Help->installEventFilter(this);
  RzStatusPane_Btns = pane("RzStatusPane_Btns", 0);
  RzStatusPane_Btns->setText(QStringLiteral("按F2键锁定屏幕"));

  clock_ = new QTimer(this);
  auto tick = [this] { RzClockStatus1->setText(dates::now()); };
  connect(clock_, &QTimer::timeout, this, tick);
  // Called once directly, or the clock would stay blank until the first second has passed.
  tick();
  clock_->start(1000);
}

// Finds a button by its entry's name and builds the buttons if that has not happened yet. Names
// without a button, such as the popup reports, give null, so callers have to check.
QToolButton* TF_MainForm::button(const QString& name) {
  ensurePanels();
  return findChild<QToolButton*>(name);
}

QFrame* TF_MainForm::panel(int n) {
  ensurePanels();
  for (QFrame* f : panels_)
    if (f->property("panelNumber").toInt() == n) return f;
  return nullptr;
}

// isHidden() reports the frame's own state even while the main window is not on screen, where
// isVisible() would be false for each frame. 0 means that no panel is chosen.
int TF_MainForm::visiblePanel() {
  ensurePanels();
  for (QFrame* f : panels_)
    if (!f->isHidden()) return f->property("panelNumber").toInt();
  return 0;
}

// Applies the settings to the buttons of one panel in two passes. The first shows or hides entries
// tied to a setting, the second shows a picture where its button is now hidden, so the order
// cannot be swapped. With csKddy on, btn_Menu2_Btn2 is shown, btn_Menu2_Btn7 is hidden, and
// img_Menu2_Cangku therefore appears.
void TF_MainForm::applyShown(int n) {
  using settings::isTrue;
  for (const MenuEntry& e : menuEntries()) {
    if (e.panel != n || e.shown == Shown::Always) continue;
    bool on = true;
    switch (e.shown) {
      case Shown::Sprk: on = isTrue(settings::csSprk); break;
      case Shown::Kddy: on = isTrue(settings::csKddy); break;
      case Shown::NotKddy: on = !isTrue(settings::csKddy); break;
      case Shown::Spck: on = isTrue(settings::csSpck); break;
      case Shown::Kp: on = isTrue(settings::csKp); break;
      case Shown::Wxzf: on = isTrue(settings::csWxzf); break;
      case Shown::NotWxzf: on = !isTrue(settings::csWxzf); break;
      case Shown::Always: break;
    }
    if (QToolButton* b = button(e.name)) b->setVisible(on);
  }
  for (const MenuEntry& e : menuEntries())
    if (e.panel == n && e.place == Place::Picture)
      if (QToolButton* b = button(e.name))
        if (QToolButton* of = button(e.pictureOf)) b->setVisible(of->isHidden());
}

// Switches to a panel, building the buttons if necessary. The settings are applied anew at each
// switch, before the frame is shown, so the tiles do not change in front of the user.
void TF_MainForm::showPanel(int n) {
  ensurePanels();
  applyShown(n);
  // The old panel goes first: two panels shown at once for a moment would
  // ask the window for room for both, and the window would grow past the
  // screen and stay so.
  QFrame* shown = panel(n);
  for (QFrame* f : panels_)
    if (f != shown) f->setVisible(false);
  if (shown) shown->setVisible(true);
  if (auto* b = findChild<QToolButton*>(QStringLiteral("menu%1_btn").arg(n))) b->setChecked(true);
}

void TF_MainForm::runModal(QWidget& w) { windowing::runModal(w); }

// The single way from a button or menu item to what it does. Special actions return early; a
// screen then needs one of its rights and a target before it gets its title and is run modally. An
// unknown name or a missing target does nothing.
void TF_MainForm::openItem(const QString& name) {
  const MenuEntry* e = entry(name);
  if (!e) return;
  switch (e->action) {
    case Action::Skin:
      runModal(forms::get<TF_Skin>());
      return;
    case Action::Help:
      btn_HelpClick();
      return;
    case Action::Exit:
      close();
      return;
    case Action::HandOver:
      btn_HbglClick();
      return;
    case Action::PosMenu:
      btn_Menu4_BtnBClick();
      return;
    case Action::Screen:
      break;
  }
  if (!e->module.isEmpty()) {
    bool granted = false;
    // One granted position is enough: purchase entry in "cggl" opens for an operator with 1, 6 or
    // 10. The check runs at each click, so it follows a change of operator.
    for (int position : e->rights)
      if (hasRight(dm().db(), e->module, position)) {
        granted = true;
        break;
      }
    if (!granted) {
      // Popup items end in a mnemonic, which is cut off for the message: "POS销售流水账(&T)" is named
      // as "POS销售流水账".
      msg::notify(refusalText(QString(e->item).remove(QRegularExpression(QStringLiteral("\\(&.\\)$")))));
      return;
    }
  }
  // The document forms' print number is set to "0" here once they exist.
  if (!e->target) return;
  QWidget& w = e->target();
  // Set at each opening, because the same form may last have been shown under another entry's
  // title.
  if (!e->caption.isEmpty()) w.setWindowTitle(e->caption);
  runModal(w);
}

void TF_MainForm::showEvent(QShowEvent* e) {
  QMainWindow::showEvent(e);
  // Show events can come again, for example after the window was hidden; the login and the start
  // sequence must run only once.
  if (shown_) return;
  shown_ = true;
  FormShow();
}

// Run after the start login and after a change of shift, the two places where the operator can
// change.
void TF_MainForm::refreshOperatorPanes() {
  RzStatusPane_Admin->setText(QStringLiteral("操作员：") + state::curOperatorName);
  RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + settings::productTitle);
}

// Runs the start sequence. The login comes first, and nothing that depends on an operator starts
// before it has succeeded: the reminder timer, the started_ mark and the first activation all
// follow it.
void TF_MainForm::FormShow() {
  setWindowTitle(maker::makerShortName + QStringLiteral("Garmora管理系统 ") + maker::versionText);
  RzStatusPane_Rj->setText(maker::makerShortName + QStringLiteral("软件"));

  // The window is mapped only after the login, so the panels may be built
  // while the operator types the password.
  runStartupLogin([this] { ensurePanels(); });
  // When the login ends the program, the start stops here; no timer runs, and started_ stays false
  // so that event() ignores activations.
  if (appexit::terminating()) return;
  // Hidden for now; the first activation shows panel 1, and applyShown then sets the button by
  // csSprk.
  if (QToolButton* b = button("btn_Menu1_Btn6")) b->setVisible(false);

  if (settings::productTitle.isEmpty()) settings::productTitle = QStringLiteral("Garmora");
  refreshOperatorPanes();
  Timer1->start(200);
  started_ = true;
  // The first activation follows the login even where no window manager
  // reports one; the focus coming back from the login is not a second one.
  returningFromModal_ = true;
  // Queued, so that it runs from the event loop after the show event has been finished.
  QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
}

bool TF_MainForm::event(QEvent* e) {
  // Losing the focus to a modal window (a screen, the lock, a message box)
  // and getting it back is no activation; any other return is.
  if (e->type() == QEvent::WindowDeactivate && QApplication::activeModalWidget()) returningFromModal_ = true;
  // Until started_ is set, activations around the login are ignored. returningFromModal_ is used
  // up by one return, so the next activation without a modal window in between counts again.
  if (e->type() == QEvent::WindowActivate && started_ && !appexit::terminating()) {
    if (returningFromModal_)
      returningFromModal_ = false;
    else
      FormActivate();
  }
  return QMainWindow::event(e);
}

// Brings the window up to date after the login and each time the user comes back from outside the
// program. It returns to the first panel, reloads the system parameters, renews the title and
// starts the timers that are due. After an error the timers are not touched.
void TF_MainForm::FormActivate() {
  // Done before the database work below, so a panel is on screen even when a query fails.
  showPanel(1);
  try {
    db::Database& db = dm().db();
    settings::loadSystemParams(db);
    RzStatusPane_Help->setText(QStringLiteral("按F1键查看帮助文档  ") + maker::makerWebAddress);
    // The document forms' print and linked numbers are cleared here once they exist.
    ensureMonthStockRows(db, dates::currentDate().toString(QStringLiteral("yyyy-MM")));
    const QString shortName = db::valueText(db.scalar("select c_jc from qmx_company order by id limit 1"));
    setWindowTitle(maker::makerShortName + QStringLiteral("Garmora管理系统 [") + shortName + QStringLiteral("] ") +
                   maker::versionText);
  } catch (...) {
    // An activation works on the database; its errors reach the application-wide handler.
    errors::handle(std::current_exception());
    return;
  }
  // Coming back to the window does not start the counts again: an operator
  // who switches windows often would otherwise never reach a backup.
  if (settings::backAuto == QLatin1String("1")) startBackupTimer(settings::backSj, true);
  // Two minutes after the activation. A running count is not restarted, so frequent window
  // switches do not put the mail off.
  if (settings::mailDue == QLatin1String("1") && !Timeremail->isActive()) Timeremail->start(120000);
}

void TF_MainForm::Timer1Timer() {
  Timer1->stop();
  // runModal blocks until this window is closed, so the reminders below never open at the same
  // time.
  if (db::valueText(dm().db().scalar("select t_mryt from qmx_txdisp order by id limit 1")) == QLatin1String("1"))
    runModal(forms::get<TF_Mryt>());
  const QDate today = dates::currentDate();
  if (reminders::showAtStart(dm().db(), state::curOperatorName, today)) {
    runModal(forms::get<TF_Sjtx>());
    // Marked after the window has been closed; if showing it throws, the day stays unmarked for
    // this operator and the reminder is due again.
    reminders::markShown(dm().db(), state::curOperatorName, today);
  }
}

void TF_MainForm::TimerBackUpTimer() {
  // Silent when it works; a failing backup is shown by the timer's guard,
  // since an operator who trusts backups that are not made loses data.
  backupDatabase();
}

void TF_MainForm::TimeremailTimer() {
  Timeremail->stop();
  // The mailer is made at the first tick as a child of this window and found again by its object
  // name, so later ticks reuse it with the workbooks it was given.
  auto* mailer = findChild<TF_SendMail*>(QStringLiteral("TF_SendMail"));
  if (!mailer) {
    mailer = new TF_SendMail(this);
    mailer->workbooks = dailymail::workbooks();
  }
  mailer->sendmail();
}

void TF_MainForm::FormKeyDown(int key) {
  switch (key) {
    case Qt::Key_F1:
      windowing::openWithShell(paths::inProgram(QStringLiteral("readme.htm")));
      break;
    case Qt::Key_F2:
      runModal(forms::get<TF_Xtsd>());
      break;
    case Qt::Key_Escape:
      // Goes through closeEvent, so Esc asks the same question as the exit button.
      close();
      break;
    default:
      break;
  }
}

void TF_MainForm::btn_HelpClick() { windowing::openWithShell(paths::inProgram(QStringLiteral("readme2.htm"))); }

void TF_MainForm::RzStatusPane_HelpClick() { windowing::openWithShell(maker::makerWebAddress); }

void TF_MainForm::btn_Menu4_BtnBClick() {
  // popup() returns at once; the choice arrives later through the action's signal and openItem.
  if (QToolButton* b = button("btn_Menu4_BtnB")) PopupMenu_Pos->popup(b->mapToGlobal(QPoint(-35, 78)));
}

// Changes the operator without leaving the program. The login form is made at the first use and
// kept; afterwards the foot line and the system parameters are renewed for whoever is now logged
// in.
void TF_MainForm::btn_HbglClick() {
  {
    // The inner block ends this object's life as soon as the login has closed, so "hb" is meant
    // for the login alone and not for the reloading below.
    state::HandOver mode{{state::editMode, QStringLiteral("hb")}};
    if (!handOverLogin_) handOverLogin_ = std::make_unique<TF_Login>();
    runModal(*handOverLogin_);
  }
  if (appexit::terminating()) return;
  refreshOperatorPanes();
  settings::loadSystemParams(dm().db());
}

// Asks, writes the log row, makes the exit backup if it is set, and ends the program. Only a "no"
// to the question returns false; failures after it are tolerated or reported, and the program
// still ends.
bool TF_MainForm::FormClose() {
  if (!msg::ask(QStringLiteral("是否要退出系统？"))) return false;
  // Leaving is not held up by a log row that cannot be written.
  db::tolerated(dm().db(), [] { writeLog(dm().db(), QStringLiteral("退出系统")); });
  if (settings::backExit == QLatin1String("1")) {
    // A failed exit backup is said, but does not keep the program open.
    try {
      backupDatabase();
    } catch (...) {
      errors::handle(std::current_exception());
    }
  }
  appexit::terminate();
  return true;
}

void TF_MainForm::closeEvent(QCloseEvent* e) {
  // The first test lets a close during termination pass without asking the question a second time.
  if (appexit::terminating() || FormClose())
    e->accept();
  else
    e->ignore();
}

// Handles two events for other widgets: the click on the help pane, which is consumed, and the
// painting of the client area, which returns false so that the widget's own painting still
// follows.
bool TF_MainForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == RzStatusPane_Help && event->type() == QEvent::MouseButtonRelease) {
    RzStatusPane_HelpClick();
    return true;
  }
  if (watched == centralWidget() && event->type() == QEvent::Paint) {
    // The "bg" tile, drawn from the top left corner over the client area.
    // Under a skin the tile only grains the skin's own background colour.
    static const QPixmap tile = artwork::backgroundTile();
    // Painting on the widget from outside is allowed here only because its paint event is being
    // delivered.
    QPainter p(centralWidget());
    // A non-empty application style sheet is taken as the sign of an active skin.
    if (!qApp->styleSheet().isEmpty()) p.setOpacity(0.15);
    p.drawTiledPixmap(centralWidget()->rect(), tile);
    return false;
  }
  return QMainWindow::eventFilter(watched, event);
}
