/*
 * Builds the settings dialog, loads the first row of four tables into its controls and writes the
 * controls back. Combos and check boxes described by the spec tables live in two maps keyed by
 * column name, so loops load and save them; the other controls are named one by one in both
 * FormActivate and writeAll, which must stay in step. Showing the dialog runs FormActivate. OK
 * runs saveValue, which calls writeAll once its checks pass, and then the system parameters are
 * reloaded. The states noted at load time decide whether saveValue asks for confirmation.
 */
#include "shell/xtcs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/schema/settings_tables.h"
#include "core/services/secret.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/upgrade/upgrade.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "shell/rules/firstrow.h"
#include "shell/rules/sendmail.h"
#include "platform/ui/windowing.h"

namespace {

// One combo box of the system page. The position of an entry in items is the value stored in
// column, so reordering entries changes the meaning of saved settings: in cs_cgje, 0 is 应付金额 and 1
// is 零.
struct ListSpec {
  const char* name;
  const char* column;
  const char* caption;
  QStringList items;
};

// The order here is the order of the form rows. A new entry is loaded and saved without further
// code, provided qmx_xtcs has its column.
const std::vector<ListSpec>& xtcsLists() {
  static const std::vector<ListSpec> t = {
      {"comCgdj", "cs_cgdj", "采购进货、采购退货的单价显示为：", {"平均进价", "最近进价", "预设进价"}},
      {"comXsdj", "cs_xsdj", "销售时默认销售价格显示为：", {"预设售价", "该客户上次售价"}},
      {"comXsjgts", "cs_xsjgts", "应收应付与实收实付之间的差额用", {"平摊法", "优惠商品"}},
      {"comActivatets", "cs_activatets", "支付方式默认为", {"实付结算", "余额记帐"}},
      {"comCgje", "cs_cgje", "采购进货实付金额默认为", {"应付金额", "零"}},
      {"comXsje", "cs_xsje", "商品销售实收金额默认为", {"应收金额", "零"}},
      {"comDjsh", "cs_djsh", "运费、包装费默认由", {"收货方支付", "发货方支付"}},
      {"comDbdj", "cs_dbdj", "库存调拨单价使用", {"成本均价", "预设售价", "预设进价"}},
      {"comDjrq", "cs_djrq", "采购、销售单据日期默认为", {"系统日期", "上单日期"}},
      {"comDysx", "cs_dysx", "采购单、销售单商品打印顺序", {"默认顺序", "商品编号顺序", "商品名称顺序"}},
  };
  return t;
}

// One check box, stored as 1 or 0 in column. The column is also the key that check() looks up.
struct CheckSpec {
  const char* name;
  const char* column;
  const char* caption;
};

// Other methods fetch cs_cgyh, cs_shtc, cs_xsyh, cs_hs, cs_jhzk, cs_sprk and cs_spck through
// check() and use the result without a null test, so those entries must remain.
const std::vector<CheckSpec>& xtcsChecks() {
  static const std::vector<CheckSpec> t = {
      {"chkXgdj", "cs_xgdj", "销售时允许修改销售单价"},
      {"chkSpbh", "cs_spbh", "增加商品基本信息时商品自动编号"},
      {"chkYsdh", "cs_ysdh", "采购进货或销售时有原始单号"},
      {"chkCgyh", "cs_cgyh", "操作员与仓库绑定"},
      {"chkShtc", "cs_shtc", "操作员、供货商、客户、经办人与仓库绑定"},
      {"chkXsyh", "cs_xsyh", "商品销售时业务员与客户绑定"},
      {"chkActivate", "cs_activate", "销售时显示当前客户历史信息"},
      {"chkEmploy", "cs_employ", "采购时显示当前供货商历史信息"},
      {"chkLsj", "cs_lsj", "启用商品销售零售价"},
      {"chkJhzk", "cs_jhzk", "启用商品折扣功能"},
      {"chkSprk", "cs_sprk", "启用商品入库功能"},
      {"chkSpck", "cs_spck", "启用商品出库功能"},
      {"chkZerocost", "cs_zerocost", "启用单据收款功能"},
      {"chkBarunique", "cs_barunique", "启用单据付款功能"},
      {"chkSms", "cs_sms", "会员充值、消费时自动发短信"},
      {"chkXscbj", "cs_cs002", "销售时允许修改销售成本价"},
      {"chkDjpfj", "cs_cs013", "启用商品等级批发价(1--5级)"},
      {"chkXstime", "cs_cs014", "销售单日期记录到分秒"},
      {"chkCmhb", "cs_cs018", "采购单、销售单尺码合并打印"},
      {"chkXjyh", "cs_xjyh", "启用现金银行功能"},
      {"chkKc", "cs_kc", "库存为零时允许采购退货、销售"},
      {"chkCt", "cs_ct", "采购退货时只能退该供货商供应的商品"},
      {"chkXt", "cs_xt", "销售退货时只能退向该客户销售过的商品"},
      {"chkShdj", "cs_shdj", "单据保存后直接审核(选中后审核权限将被忽略)"},
      {"chkKp", "cs_kp", "启用发票记录功能"},
      {"chkHt", "cs_ht", "启用采购销售合同功能"},
      {"chkDjzddy", "cs_djzddy", "销售单据保存时自动打印"},
      {"chkDjzddycg", "cs_cs016", "采购单保存时自动打印"},
      {"chkBcqdy", "cs_bcqdy", "单据保存之前不能打印"},
      {"chkHcj", "cs_hcj", "选择商品时，按回车键开始查询"},
      {"chkGdcbj", "cs_cs009", "使用固定成本价--成本均价"},
      {"chkXsdgs", "cs_cs010", "打印销售单时选择打印格式"},
      {"chkCgdgs", "cs_cs011", "打印采购单时选择打印格式"},
      {"chkHs", "cs_hs", "启用商品含税功能(采购、销售类单据)"},
      {"chkKddy", "cs_kddy", "启用快递单打印功能(只打印销售单)"},
      {"chkKhyfk", "cs_cs001", "客户预付款不足时给出提醒"},
  };
  return t;
}

// These boxes join the same checks_ map as the system ones, so they are stored in qmx_xtcs
// although they appear on the POS page.
const std::vector<CheckSpec>& posChecks() {
  static const std::vector<CheckSpec> t = {
      {"chkPosdj", "cs_posdj", "POS销售时允许更改单价"},
      {"chkTjcyjf", "cs_tjcyjf", "特价商品参与积分"},
      {"chkPoshooktoday", "cs_poshooktoday", "POS前端仅保存当天挂单信息"},
  };
  return t;
}

const QString kSmtp163 = QStringLiteral("smtp.163.com");
const QString kSmtpQq = QStringLiteral("smtp.qq.com");
const QString kSmtpSina = QStringLiteral("smtp.sina.com");

// Reads the first row of a result by column name. An empty result or a missing column gives an
// empty text, which turns into 0 for the numeric readers, so a table without a row still fills the
// form.
struct Row {
  db::ResultSet rs;
  QString text(const QString& c) const { return rs.empty() || rs.columnIndex(c) < 0 ? QString() : rs.text(0, c); }
  int integer(const QString& c) const { return text(c).toInt(); }
  double number(const QString& c) const { return text(c).toDouble(); }
  bool bit(const QString& c) const { return settings::isTrue(text(c)); }
};

// The row with the lowest id counts as the settings row. A table name cannot be a bound parameter,
// so it is placed in the statement text.
Row firstRow(db::Database& db, const char* table) {
  // table is one of this file's own constants
  return {db.query(QStringLiteral("select * from %1 order by id").arg(QLatin1String(table)))};
}

using Values = firstrow::Values;

// The range also clamps loaded values: with the default maximum, a stored 12 shows as 9 and is
// saved as 9.
QSpinBox* digitBox(QWidget* parent, const char* name, int max = 9) {
  auto* b = new QSpinBox(parent);
  b->setObjectName(name);
  b->setRange(0, max);
  return b;
}

// The limit holds for setText as well as typing, so a longer stored text is cut when it is loaded.
QLineEdit* textBox(QWidget* parent, const char* name, int max) {
  auto* b = new QLineEdit(parent);
  b->setObjectName(name);
  b->setMaxLength(max);
  return b;
}

// Gives the 1 or 0 that the settings columns hold.
int bit(const QCheckBox* c) { return c->isChecked() ? 1 : 0; }

}  // namespace

// Creates the controls and connections without reading the database; values arrive in
// FormActivate. The connections come last because check() finds a box only after the loops have
// filled checks_.
TF_Xtcs::TF_Xtcs(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Xtcs");
  setWindowTitle(QStringLiteral("系统设置"));
  tabs = new QTabWidget(this);

  // 公司信息
  auto* company = new QWidget;
  auto* cf = new QFormLayout(company);
  tname = textBox(company, "tname", 64);
  tjc = textBox(company, "tjc", 32);
  ttele = textBox(company, "ttele", 32);
  tlxr = textBox(company, "tlxr", 32);
  taddress = textBox(company, "taddress", 100);
  cf->addRow(QStringLiteral("公司全名："), tname);
  cf->addRow(QStringLiteral("公司简名："), tjc);
  cf->addRow(QStringLiteral("联系电话："), ttele);
  cf->addRow(QStringLiteral("联系人："), tlxr);
  cf->addRow(QStringLiteral("联系地址："), taddress);
  tabs->addTab(company, QStringLiteral("公司信息"));

  // 系统参数
  auto* system = new QWidget;
  auto* sl = new QHBoxLayout(system);
  auto* sf = new QFormLayout;
  for (const ListSpec& l : xtcsLists()) {
    auto* c = new QComboBox(system);
    c->setObjectName(l.name);
    c->addItems(l.items);
    // Keyed by column rather than by object name, so the loading and saving loops can use the key
    // directly as the field name.
    lists_.insert(l.column, c);
    sf->addRow(QString::fromUtf8(l.caption), c);
  }
  tTax = new QDoubleSpinBox(system);
  tTax->setObjectName("tTax");
  tTax->setDecimals(4);
  tTax->setRange(0, 100);
  tTax->setSuffix(QStringLiteral("%"));
  sf->addRow(QStringLiteral("默认税率："), tTax);
  tzdzk = new QDoubleSpinBox(system);
  tzdzk->setObjectName("tzdzk");
  tzdzk->setDecimals(4);
  // Zero and negative entries can be typed here, but writeAll stores them as 0.
  tzdzk->setRange(-9999, 9999);
  tzdzk->setToolTip(QStringLiteral("1为不打折,0.8为打8折"));
  sf->addRow(QStringLiteral("最低销售折扣："), tzdzk);
  tXsws = digitBox(system, "tXsws");
  sf->addRow(QStringLiteral("系统金额小数位数："), tXsws);
  tCbjs = digitBox(system, "tCbjs");
  sf->addRow(QStringLiteral("系统数量小数位数："), tCbjs);
  // Adds a row made of a check box, a number and a trailing label. The pointers are taken by
  // reference so that the call fills in the members themselves. The number counts only while its
  // box is ticked; otherwise writeAll stores 0 for it.
  const auto numbered = [&](QCheckBox*& check, const char* checkName, const QString& before, QSpinBox*& box,
                            const char* boxName, int max, const QString& after) {
    auto* row = new QHBoxLayout;
    check = new QCheckBox(before, system);
    check->setObjectName(checkName);
    box = digitBox(system, boxName, max);
    row->addWidget(check);
    row->addWidget(box);
    row->addWidget(new QLabel(after, system));
    sf->addRow(row);
  };
  numbered(chkZjews, "chkZjews", QStringLiteral("合计金额保留"), tzjews, "tzjews", 9,
           QStringLiteral("位小数，单价位数不变"));
  tXshbfh = textBox(system, "tXshbfh", 3);
  sf->addRow(QStringLiteral("金额前面货币符号："), tXshbfh);
  numbered(chkXsdhs, "chkXsdhs", QStringLiteral("销售单使用固定"), txsdhs, "txsdhs", 99, QStringLiteral("行打印"));
  numbered(chkCgdhs, "chkCgdhs", QStringLiteral("采购单使用固定"), tcgdhs, "tcgdhs", 99, QStringLiteral("行打印"));
  sl->addLayout(sf);
  auto* checkGrid = new QGridLayout;
  int index = 0;
  for (const CheckSpec& c : xtcsChecks()) {
    auto* box = new QCheckBox(QString::fromUtf8(c.caption), system);
    box->setObjectName(c.name);
    checks_.insert(c.column, box);
    // Fills two columns row by row: index 4 goes to row 2, column 0, and index 5 to row 2, column
    // 1.
    checkGrid->addWidget(box, index / 2, index % 2);
    ++index;
  }
  sl->addLayout(checkGrid);
  tabs->addTab(system, QStringLiteral("系统参数"));

  // POS参数
  auto* pos = new QWidget;
  auto* pl = new QVBoxLayout(pos);
  for (const CheckSpec& c : posChecks()) {
    auto* box = new QCheckBox(QString::fromUtf8(c.caption), pos);
    box->setObjectName(c.name);
    // Shares the map with the system page, so a column name must not occur in both spec tables, or
    // the later box would replace the earlier one.
    checks_.insert(c.column, box);
    pl->addWidget(box);
  }
  auto* pf = new QFormLayout;
  tPosfkws = digitBox(pos, "tPosfkws");
  pf->addRow(QStringLiteral("POS端结账小数位数："), tPosfkws);
  pl->addLayout(pf);
  auto* drawer = new QGroupBox(QStringLiteral("钱箱参数"), pos);
  auto* df = new QFormLayout(drawer);
  comQxjk = new QComboBox(drawer);
  comQxjk->setObjectName("comQxjk");
  // The index is what pos_qxjk stores, so entries keep their positions.
  comQxjk->addItems({QStringLiteral("无"), QStringLiteral("接小票机USB"), QStringLiteral("接小票机LPT ")});
  df->addRow(QStringLiteral("钱箱接口："), comQxjk);
  chkDkqx = new QCheckBox(QStringLiteral("结帐时自动打开钱箱"), drawer);
  chkDkqx->setObjectName("chkDkqx");
  df->addRow(chkDkqx);
  comJkzl = new QComboBox(drawer);
  comJkzl->setObjectName("comJkzl");
  comJkzl->addItems({QStringLiteral("无"), "2,77", "27,112,0,128,128", "7,28"});
  // Hidden and in no layout, yet still needed: its index is loaded from pos_jkzl and written back.
  comJkzl->setVisible(false);
  comKxjk = new QComboBox(drawer);
  comKxjk->setObjectName("comKxjk");
  comKxjk->addItem(QStringLiteral("无"));
  // Entry 0 means none, which makes the index equal to the port number: COM3 is index 3.
  for (int i = 1; i <= 8; ++i) comKxjk->addItem(QStringLiteral("COM%1").arg(i));
  df->addRow(QStringLiteral("客显接口："), comKxjk);
  comKxsl = new QComboBox(drawer);
  comKxsl->setObjectName("comKxsl");
  comKxsl->addItems({"2400", "9600"});
  comKxsl->setToolTip(QStringLiteral("双行数字选择：9600"));
  // Registered in lists_, so the speed is saved by the loop into qmx_xtcs, unlike the port above
  // it, which goes to qmx_poscs. The index is stored and not the speed: 9600 is saved as 1.
  lists_.insert("cs_cs004", comKxsl);
  df->addRow(QStringLiteral("客显速率："), comKxsl);
  pl->addWidget(drawer);

  // Kept from the stored row and written back; never shown.
  auto* scale = new QGroupBox(QStringLiteral("条码秤参数"), pos);
  auto* scf = new QFormLayout(scale);
  comTmlx = new QComboBox(scale);
  comTmlx->setObjectName("comTmlx");
  comTmlx->addItems({QStringLiteral("无"), QStringLiteral("数量(13位)"), QStringLiteral("金额(13位)"),
                     QStringLiteral("数量+金额(18位)"), QStringLiteral("数量+单价(18位)"),
                     QStringLiteral("金额+数量(18位)"), QStringLiteral("单价+数量(18位)")});
  scf->addRow(QStringLiteral("条码类型："), comTmlx);
  tJzqz = textBox(scale, "tJzqz", 2);
  // The validator restricts typing; text set by FormActivate does not pass through it.
  tJzqz->setValidator(new QIntValidator(0, 99, tJzqz));
  scf->addRow(QStringLiteral("计重商品前缀："), tJzqz);
  tJsqz = textBox(scale, "tJsqz", 2);
  tJsqz->setValidator(new QIntValidator(0, 99, tJsqz));
  scf->addRow(QStringLiteral("计数商品前缀："), tJsqz);
  tJews = digitBox(scale, "tJews");
  scf->addRow(QStringLiteral("金额小数位数："), tJews);
  tDjws = digitBox(scale, "tDjws");
  scf->addRow(QStringLiteral("单价小数位数："), tDjws);
  tZlws = digitBox(scale, "tZlws");
  scf->addRow(QStringLiteral("重量小数位数："), tZlws);
  chkSpcz = new QCheckBox(QStringLiteral("启用商品出租功能"), scale);
  chkSpcz->setObjectName("chkSpcz");
  chkPossk = new QCheckBox(QStringLiteral("同一条码重复扫描时数量自动累加"), scale);
  chkPossk->setObjectName("chkPossk");
  scf->addRow(chkSpcz);
  scf->addRow(chkPossk);
  // The group is owned by the page but not placed in its layout. saveValue and writeAll read its
  // controls, so they must exist even while hidden.
  scale->setVisible(false);
  gbPay = new QGroupBox(pos);
  auto* payf = new QFormLayout(gbPay);
  chkWxzf = new QCheckBox(gbPay);
  chkWxzf->setObjectName("chkWxzf");
  tMchid = textBox(gbPay, "tMchid", 64);
  tKey = textBox(gbPay, "tKey", 64);
  tKey->setEchoMode(QLineEdit::Password);
  payf->addRow(chkWxzf);
  payf->addRow(tMchid);
  payf->addRow(tKey);
  // Kept for the same reason: its three values are loaded and written back with the rest of
  // qmx_xtcs.
  gbPay->setVisible(false);

  gbEmail = new QGroupBox(QStringLiteral("邮件自动发送    只有系统管理员可以使用"), pos);
  auto* ef = new QFormLayout(gbEmail);
  comLx = new QComboBox(gbEmail);
  comLx->setObjectName("comLx");
  comLx->addItems({QStringLiteral("无"), QStringLiteral("我有邮箱授权密码"), QStringLiteral("使用公共邮箱发送")});
  ef->addRow(QStringLiteral("邮箱类型："), comLx);
  tsmtp = textBox(gbEmail, "tsmtp", 64);
  btnMenu = new QToolButton(gbEmail);
  btnMenu->setObjectName("btnMenu");
  btnMenu->setText(QStringLiteral("…"));
  mailMenu = new QMenu(btnMenu);
  const std::pair<const char*, QString> services[] = {
      {"163邮箱SMTP(&X)", kSmtp163}, {"QQ邮箱SMTP(&Y)", kSmtpQq}, {"新浪邮箱SMTP(&Z)", kSmtpSina}};
  // Runs parallel to services, so a new mail service needs a name here too.
  const char* actionNames[] = {"btnT1", "btnU1", "btnV1"};
  int n = 0;
  for (const auto& [caption, host] : services) {
    QAction* a = mailMenu->addAction(QString::fromUtf8(caption));
    a->setObjectName(actionNames[n++]);
    // The host is copied into the handler because the services array is gone once the constructor
    // returns. Choosing an entry just fills the text box, which can still be edited.
    connect(a, &QAction::triggered, this, [this, host = host] { tsmtp->setText(host); });
  }
  // Opens the menu at a point 26 pixels below the top of the button, converted to screen
  // coordinates as popup expects.
  connect(btnMenu, &QToolButton::clicked, this, [this] { mailMenu->popup(btnMenu->mapToGlobal(QPoint(0, 26))); });
  auto* hostRow = new QHBoxLayout;
  hostRow->addWidget(tsmtp);
  hostRow->addWidget(btnMenu);
  lsmtp = new QLabel(QStringLiteral("SMTP邮件服务器："), gbEmail);
  ef->addRow(lsmtp, hostRow);
  tsqpwd = textBox(gbEmail, "tsqpwd", 32);
  tsqpwd->setEchoMode(QLineEdit::Password);
  lsqpwd = new QLabel(QStringLiteral("邮箱授权密码："), gbEmail);
  ef->addRow(lsqpwd, tsqpwd);
  temail = textBox(gbEmail, "temail", 64);
  ef->addRow(QStringLiteral("邮箱完整地址："), temail);
  chkTls = new QCheckBox(QStringLiteral("只在加密连接(TLS)上发送邮箱授权密码"), gbEmail);
  chkTls->setObjectName("chkTls");
  ef->addRow(chkTls);
  auto* reports = new QHBoxLayout;
  // Holds the addresses of the member pointers so that the loop can create each box and store it
  // in its member.
  const std::pair<QCheckBox**, const char*> fj[] = {
      {&chkFj1, "商品销售汇总表"}, {&chkFj2, "商品销售分类统计表"}, {&chkFj3, "业务员业绩统计"}, {&chkFj4, "入库日报"}};
  // Restarts the counter at 1, so the object names run from chkFj1 to chkFj4 like the members.
  n = 1;
  for (const auto& [box, caption] : fj) {
    *box = new QCheckBox(QString::fromUtf8(caption), gbEmail);
    (*box)->setObjectName(QStringLiteral("chkFj%1").arg(n++));
    reports->addWidget(*box);
  }
  ef->addRow(reports);
  ef->addRow(new QLabel(QStringLiteral("每天第一次登录系统后发送前一天") + QStringLiteral("的数据到指定的邮箱。"), gbEmail));
  lyxsqmm = new QLabel(QStringLiteral("<a href=\"readme3.htm\">如何申请邮箱授权密码</a>"), gbEmail);
  lyxsqmm->setObjectName("lyxsqmm");
  // The label does not open links by itself, so the click is handled here. The path is built from
  // the program folder and the href text is ignored.
  connect(lyxsqmm, &QLabel::linkActivated, this,
          [] { windowing::openWithShell(paths::inProgram(QStringLiteral("readme3.htm"))); });
  ef->addRow(lyxsqmm);
  btnEmail = new QPushButton(QStringLiteral("发送测试邮件(仅测试,不含附件)"), gbEmail);
  btnEmail->setObjectName("btnEmail");
  ef->addRow(btnEmail);
  pl->addWidget(gbEmail);
  pl->addStretch();
  tabs->addTab(pos, QStringLiteral("POS参数"));

  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  btnCancel->setObjectName("btnCancel");
  btnDefault = new QPushButton(QStringLiteral("恢复默认系统设置"), this);
  btnDefault->setObjectName("btnDefault");
  // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text field
  // could then press one of them.
  for (QPushButton* b : {btnOK, btnCancel, btnDefault, btnEmail}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btnDefault);
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addLayout(buttons);

  // These three handlers reach the database or the mail form and may throw, so they are connected
  // through the guard. Cancel merely rejects and needs none.
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  ui::connectGuarded(btnDefault, &QPushButton::clicked, this, [this] { btnDefaultClick(); });
  ui::connectGuarded(btnEmail, &QPushButton::clicked, this, [this] { btnEmailClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
  // Also fires when FormActivate changes the index from code, not just when the user picks an
  // entry.
  connect(comLx, &QComboBox::currentIndexChanged, this, [this] { comLxPropertiesChange(); });
  // Uses clicked instead of toggled: setChecked does not emit clicked, so the two binding handlers
  // can set each other's box without calling one another.
  connect(check("cs_cgyh"), &QCheckBox::clicked, this, [this] { chkCgyhClick(); });
  connect(check("cs_shtc"), &QCheckBox::clicked, this, [this] { chkShtcClick(); });
}

// Reloads the stored values whenever the dialog is shown, so edits dropped with Cancel do not
// reappear. The guard keeps an exception from the database out of Qt's event delivery.
void TF_Xtcs::showEvent(QShowEvent* e) {
  BaseDialog::showEvent(e);
  ui::guard(this, [this] { FormActivate(); });
}

// Copies the four tables into the controls. It is called on show and again after the defaults are
// restored, so it has to set each control afresh and not rely on what was there before.
void TF_Xtcs::FormActivate() {
  // Makes the two binding handlers do nothing until loading is finished.
  loading_ = true;
  db::Database& db = dm().db();
  gbPay->setVisible(false);
  // The mail group is hidden from other roles, but its controls are still loaded below, because
  // writeAll writes qmx_email whoever saves.
  gbEmail->setVisible(state::isAdminRole());
  tabs->setCurrentIndex(0);

  const Row c = firstRow(db, "qmx_company");
  tname->setText(c.text("c_name"));
  tjc->setText(c.text("c_jc"));
  ttele->setText(c.text("c_tele"));
  tlxr->setText(c.text("c_lxr"));
  taddress->setText(c.text("c_address"));

  const Row x = firstRow(db, "qmx_xtcs");
  // Has no control on the form; it is held here so that writeAll can put the same value back.
  employDate_ = x.text("cs_employdate");
  // A column that is missing or not a whole number reads as 0 and selects the first entry.
  for (auto it = lists_.cbegin(); it != lists_.cend(); ++it) it.value()->setCurrentIndex(x.integer(it.key()));
  for (auto it = checks_.cbegin(); it != checks_.cend(); ++it) it.value()->setChecked(x.bit(it.key()));
  // The two bindings are whole numbers; only a stored 1 ticks them.
  check("cs_cgyh")->setChecked(x.text("cs_cgyh").trimmed() == QLatin1String("1"));
  // Must follow the loop, which has already set both boxes by the general isTrue rule. A stored 2
  // leaves the box unticked here.
  check("cs_xsyh")->setChecked(x.text("cs_xsyh").trimmed() == QLatin1String("1"));
  tTax->setValue(x.number("cs_tax"));
  tzdzk->setValue(x.number("cs_zdzk"));
  tXsws->setValue(x.integer("cs_xsws"));
  tCbjs->setValue(x.integer("cs_cbjs"));
  chkZjews->setChecked(x.bit("cs_zjews"));
  tzjews->setValue(x.integer("cs_jews"));
  tXshbfh->setText(x.text("cs_hbfh"));
  chkXsdhs->setChecked(x.bit("cs_cs015"));
  txsdhs->setValue(x.integer("cs_cs005"));
  chkCgdhs->setChecked(x.bit("cs_cs019"));
  tcgdhs->setValue(x.integer("cs_cs006"));
  tPosfkws->setValue(x.integer("cs_posfkws"));
  chkSpcz->setChecked(x.bit("cs_spcz"));
  chkPossk->setChecked(x.bit("cs_possk"));
  chkWxzf->setChecked(x.bit("cs_wxzf"));
  tMchid->setText(x.text("cs_mchid"));
  // The box holds the revealed text; writeAll passes it through protectOver before storing it.
  tKey->setText(secret::reveal(x.text("cs_key")));
  // Read after the loop has set the boxes. saveValue compares against these two states to notice a
  // function being switched on.
  sprkAtLoad_ = check("cs_sprk")->isChecked();
  spckAtLoad_ = check("cs_spck")->isChecked();

  const Row p = firstRow(db, "qmx_poscs");
  comQxjk->setCurrentIndex(p.integer("pos_qxjk"));
  chkDkqx->setChecked(p.bit("pos_dkqx"));
  comKxjk->setCurrentIndex(p.integer("pos_kxjk"));
  comJkzl->setCurrentIndex(p.integer("pos_jkzl"));
  comTmlx->setCurrentIndex(p.integer("pos_tmlx"));
  tJzqz->setText(p.text("pos_jzqz"));
  tJsqz->setText(p.text("pos_jsqz"));
  tJews->setValue(p.integer("pos_jews"));
  tDjws->setValue(p.integer("pos_djws"));
  tZlws->setValue(p.integer("pos_zlws"));

  const Row e = firstRow(db, "qmx_email");
  // Emits the change signal only if the index differs from the current one, which is why the
  // visibility update is also called directly at the end.
  comLx->setCurrentIndex(e.integer("e_lx"));
  tsmtp->setText(e.text("e_smtp"));
  tsqpwd->setText(secret::reveal(e.text("e_sqpwd")));
  temail->setText(e.text("e_email"));
  chkFj1->setChecked(e.bit("e_fj1"));
  chkFj2->setChecked(e.bit("e_fj2"));
  chkFj3->setChecked(e.bit("e_fj3"));
  chkFj4->setChecked(e.bit("e_fj4"));
  chkTls->setChecked(e.bit("e_needtls"));
  comLxPropertiesChange();
  loading_ = false;
}

// Entry 2, the public mailbox, needs no server or code, so those fields are hidden. Their texts
// stay in the controls and are still saved.
void TF_Xtcs::comLxPropertiesChange() {
  const bool own = comLx->currentIndex() != 2;
  for (QWidget* w : std::initializer_list<QWidget*>{lsmtp, tsmtp, btnMenu, lsqpwd, tsqpwd}) w->setVisible(own);
}

// Together with chkShtcClick this keeps one rule: cs_shtc may be ticked only while cs_cgyh is.
// Clearing the narrower binding therefore clears the wider one.
void TF_Xtcs::chkCgyhClick() {
  if (!loading_ && !check("cs_cgyh")->isChecked()) check("cs_shtc")->setChecked(false);
}

// The other half of the rule: ticking the wider binding ticks the narrower one too. Unticking it
// leaves cs_cgyh alone.
void TF_Xtcs::chkShtcClick() {
  if (!loading_ && check("cs_shtc")->isChecked()) check("cs_cgyh")->setChecked(true);
}

// Describes the newest line that is not fully moved, or returns an empty string if there is none.
// A line is open while its quantity exceeds the moved plus the cancelled quantity: 10 ordered, 6
// received and 3 cancelled gives 10 > 9, so it is open. Without coalesce, a null quantity would
// make the comparison null and the line would be passed over.
QString TF_Xtcs::pendingLine(bool purchase) const {
  const char* sql = purchase
                        ? "select j_sn, g_sn from qmx_jhsp where coalesce(jh_sl,0)>coalesce(jh_rksl,0)+coalesce(jh_qxsl,0) "
                          "order by id desc limit 1"
                        : "select gl_djh, g_sn from qmx_lsxssp where coalesce(ls_sl,0)>coalesce(ls_cksl,0)+coalesce(ls_qxsl,0) "
                          "order by id desc limit 1";
  const db::ResultSet rs = dm().db().query(QLatin1String(sql));
  if (rs.empty()) return {};
  // The document number column differs between the two queries, so its name is chosen by the same
  // flag.
  return QStringLiteral("单据号：") + rs.text(0, purchase ? "j_sn" : "gl_djh") + QStringLiteral("，商品编号：") +
         rs.text(0, "g_sn");
}

// Returns true when the function must stay on because lines are still open, after telling the user
// which one. With resetHeaders the documents' finished flags are cleared as well; btnDefaultClick
// passes false and leaves them untouched.
bool TF_Xtcs::refuseUnfinished(bool purchase, bool resetHeaders) {
  const QString line = pendingLine(purchase);
  if (line.isEmpty()) return false;
  if (resetHeaders) {
    // Written even though the save is refused: these documents are not
    // finished and must show as such.
    if (purchase)
      dm().db().exec(
          "update qmx_jhd set j_crk=0 where j_sn in (select j_sn from qmx_jhsp "
          "where coalesce(jh_sl,0)>coalesce(jh_rksl,0)+coalesce(jh_qxsl,0))");
    else
      dm().db().exec(
          "update qmx_lsxsd set ls_crk=0 where gl_djh in (select gl_djh from qmx_lsxssp "
          "where coalesce(ls_sl,0)>coalesce(ls_cksl,0)+coalesce(ls_qxsl,0))");
  }
  // The same word fills both places in the message, so purchase and sale share one text.
  const QString what = purchase ? QStringLiteral("入库") : QStringLiteral("出库");
  msg::notify(QStringLiteral("至少有一种商品没有完成") + what + QStringLiteral("，\r\n\r\n") + line +
              QStringLiteral("\r\n\r\n") + QStringLiteral("不能取消商品") + what + QStringLiteral("功能！"));
  return true;
}

namespace {

// Builds the question asked before a stock function is switched on. The two-argument arg replaces
// both markers in one pass, and %1 is filled in at each place it occurs.
QString switchQuestion(const QString& what, const QString& effect) {
  return QStringLiteral("正常情况不需要【启用商品%1功能】，只有在仓库独立管理时才可以考虑启用本功能。\r\n\r\n"
                        "启用商品%1功能后，%2不会改变库存数量，必须经过【商品%1】操作才会改变库存数量。\r\n\r\n"
                        "不了解本功能工作过程的用户【不要启用商品%1功能】，以免增加您的工作量。\r\n\r\n"
                        "确认启用商品%1功能吗？")
      .arg(what, effect);
}

// The mail checks the save and the test mail share; empty when they pass.
QString mailRefusal(int type, const QString& address, const QString& host, const QString& code) {
  // With no mailbox type chosen nothing is sent, so incomplete fields are accepted.
  if (type == 0) return {};
  if (address.isEmpty()) return QStringLiteral("邮箱地址必须输入！");
  // A rough test: both characters must occur somewhere, in no particular order.
  if (!address.contains('@') || !address.contains('.')) return QStringLiteral("邮箱地址不对，请重新输入！");
  // Type 2 skips these tests because its server and code fields are hidden and the user could not
  // correct them.
  if (type == 1) {
    if (host.isEmpty() || code.isEmpty()) return QStringLiteral("SMTP邮件服务器和邮箱授权密码必须输入！");
    if (!host.contains('.')) return QStringLiteral("SMTP邮件服务器不正确，请重新输入！");
  }
  return {};
}

}  // namespace

// Runs the checks in order and stops at the first failure, leaving the dialog open and the
// settings tables unwritten. Plain field checks come first, then the questions and the stock
// lookups, so the user is not asked to confirm something that a blank name would refuse anyway.
bool TF_Xtcs::saveValue() {
  if (tname->text().trimmed().isEmpty() || tjc->text().trimmed().isEmpty()) {
    msg::notify(QStringLiteral("公司信息必须填写！"));
    return false;
  }
  // The boxes accept up to 9, so the tighter limit of 3 is enforced here.
  if (tJews->value() > 3 || tDjws->value() > 3 || tZlws->value() > 3) {
    msg::notify(QStringLiteral("POS金额小数位数、POS单价小数位数、\r\n\r\nPOS重量小数位数，不能超过3位"));
    return false;
  }
  // Compared as trimmed text, so two empty prefixes also count as equal and stop the save.
  if (tJzqz->text().trimmed() == tJsqz->text().trimmed()) {
    msg::notify(QStringLiteral("计重前缀和计数前缀不能相同！"));
    return false;
  }
  QCheckBox* sprk = check("cs_sprk");
  QCheckBox* spck = check("cs_spck");
  // Asks only when the function goes from off at load to on now; a function that was already on is
  // saved without a question. Answering no unticks the box and ends this save, so the user can
  // look over the form before pressing OK again.
  if (sprk->isChecked() && !sprkAtLoad_ &&
      !msg::ask(switchQuestion(QStringLiteral("入库"), QStringLiteral("采购进货")))) {
    sprk->setChecked(false);
    return false;
  }
  if (spck->isChecked() && !spckAtLoad_ &&
      !msg::ask(switchQuestion(QStringLiteral("出库"), QStringLiteral("商品销售")))) {
    spck->setChecked(false);
    return false;
  }
  // Applies whenever the box is off, even if it was off at load. The header updates happen before
  // writeAll opens its transaction, so they stay in place when the save is refused.
  if (!sprk->isChecked() && refuseUnfinished(true, true)) return false;
  if (!spck->isChecked() && refuseUnfinished(false, true)) return false;
  const QString refusal =
      mailRefusal(comLx->currentIndex(), temail->text().trimmed(), tsmtp->text().trimmed(), tsqpwd->text().trimmed());
  if (!refusal.isEmpty()) {
    msg::notify(refusal);
    return false;
  }
  // Accepting comes after the write, so an exception from writeAll leaves the dialog open with the
  // user's entries.
  writeAll();
  accept();
  return true;
}

// Writes the four tables under one transaction. It does no checking of its own and expects
// saveValue to have passed.
void TF_Xtcs::writeAll() {
  db::Database& db = dm().db();
  db::ScopedTransaction t(db);
  // Trims and sanitizes before cutting, so the limit applies to the text that is actually stored.
  const auto cleaned = [](const QLineEdit* box, int max) { return sanitizeTextKeepStar(box->text().trimmed()).left(max); };
  firstrow::write(db, "qmx_company",
           {{"c_name", cleaned(tname, 64)},
            {"c_jc", cleaned(tjc, 16)},
            {"c_tele", cleaned(ttele, 32)},
            {"c_lxr", cleaned(tlxr, 32)},
            {"c_address", cleaned(taddress, 128)}});

  Values x;
  // Relies on the entry order in the spec tables, since the bare index is stored.
  for (auto it = lists_.cbegin(); it != lists_.cend(); ++it) x.emplace_back(it.key(), it.value()->currentIndex());
  for (auto it = checks_.cbegin(); it != checks_.cend(); ++it) x.emplace_back(it.key(), bit(it.value()));
  const bool hs = check("cs_hs")->isChecked();
  const bool zk = check("cs_jhzk")->isChecked();
  // The rate counts only with cs_hs ticked: 13 entered while it is off is stored as 0.
  x.emplace_back("cs_tax", hs ? tTax->value() : 0.0);
  // Needs cs_jhzk ticked and a positive value. With it ticked, 0.8 is stored as 0.8 and -1 as 0;
  // with it off, both become 0.
  x.emplace_back("cs_zdzk", zk && tzdzk->value() > 0 ? tzdzk->value() : 0.0);
  x.emplace_back("cs_xsws", tXsws->value());
  x.emplace_back("cs_cbjs", tCbjs->value());
  x.emplace_back("cs_zjews", bit(chkZjews));
  // Stores 0 while the box is off, so the number typed beside it is not kept. The two fixed line
  // counts below follow the same pattern.
  x.emplace_back("cs_jews", chkZjews->isChecked() ? tzjews->value() : 0);
  x.emplace_back("cs_hbfh", tXshbfh->text().trimmed());
  x.emplace_back("cs_cs015", bit(chkXsdhs));
  x.emplace_back("cs_cs005", chkXsdhs->isChecked() ? txsdhs->value() : 0);
  x.emplace_back("cs_cs019", bit(chkCgdhs));
  x.emplace_back("cs_cs006", chkCgdhs->isChecked() ? tcgdhs->value() : 0);
  x.emplace_back("cs_posfkws", tPosfkws->value());
  x.emplace_back("cs_spcz", bit(chkSpcz));
  x.emplace_back("cs_possk", bit(chkPossk));
  x.emplace_back("cs_wxzf", bit(chkWxzf));
  x.emplace_back("cs_mchid", tMchid->text().trimmed());
  // Reads the key now in the table and hands it over with the typed one; this has to happen before
  // the write below replaces it.
  x.emplace_back("cs_key", secret::protectOver(tKey->text().trimmed(), firstRow(db, "qmx_xtcs").text("cs_key")));
  x.emplace_back("cs_employdate", employDate_);
  // No control stands behind this column, so a save resets it to 0.
  x.emplace_back("cs_barcode", 0);
  firstrow::write(db, "qmx_xtcs", x);

  // The hidden controls are included, which carries their loaded values through the save.
  firstrow::write(db, "qmx_poscs",
           {{"pos_qxjk", comQxjk->currentIndex()},
            {"pos_dkqx", bit(chkDkqx)},
            {"pos_kxjk", comKxjk->currentIndex()},
            {"pos_jkzl", comJkzl->currentIndex()},
            {"pos_tmlx", comTmlx->currentIndex()},
            {"pos_jzqz", tJzqz->text().trimmed()},
            {"pos_jsqz", tJsqz->text().trimmed()},
            {"pos_jews", tJews->value()},
            {"pos_djws", tDjws->value()},
            {"pos_zlws", tZlws->value()}});

  const int type = comLx->currentIndex();
  const QString host = tsmtp->text().trimmed();
  const QString code = tsqpwd->text().trimmed();
  const QString address = temail->text().trimmed();
  const bool on = type != 0;
  // Type 0 turns the four report flags off whatever the boxes show.
  const int fj[] = {on && chkFj1->isChecked(), on && chkFj2->isChecked(), on && chkFj3->isChecked(),
                    on && chkFj4->isChecked()};
  const bool anyReport = fj[0] || fj[1] || fj[2] || fj[3];
  // Sums up whether there is anything to send and a way to send it. Type 1 with address, server
  // and code but no report ticked gives 0; type 2 with an address and one report gives 1 even
  // without a server.
  const bool send = on && !address.isEmpty() && !(type == 1 && (host.isEmpty() || code.isEmpty())) && anyReport;
  // A save also blanks e_date and sets e_fj9 to 0, neither of which has a control here.
  firstrow::write(db, "qmx_email",
           {{"e_smtp", host},
            {"e_sqpwd", secret::protectOver(code, firstRow(db, "qmx_email").text("e_sqpwd"))},
            {"e_email", address},
            {"e_lx", type},
            {"e_date", QString()},
            {"e_fj1", fj[0]},
            {"e_fj2", fj[1]},
            {"e_fj3", fj[2]},
            {"e_fj4", fj[3]},
            {"e_fj9", 0},
            {"e_send", send ? 1 : 0},
            {"e_needtls", bit(chkTls)}});
  // Must stay the last step, so that a failure in one of the four writes leaves none of them
  // committed.
  t.commit();
}

// Reloads the parameters in memory after a successful save; a refused one leaves them as they
// were.
void TF_Xtcs::btnOKClick() {
  if (!saveValue()) return;
  settings::loadSystemParams(dm().db());
}

// Open purchase or sale lines block the reset before the user is even asked. After that the stored
// defaults are replaced, the form is reloaded from them and the parameters in memory follow.
void TF_Xtcs::btnDefaultClick() {
  if (refuseUnfinished(true, false) || refuseUnfinished(false, false)) return;
  if (!msg::ask(QStringLiteral("您的操作要恢复系统默认设置，确认吗？"))) return;
  {
    db::Database& db = dm().db();
    // The enclosing block ends the transaction before FormActivate reads the tables again.
    db::ScopedTransaction t(db);
    // Keeps the stored schema version, so the next login reruns no upgrade step.
    restoreDefaultSystemParams(db);
    schema::recreatePoscs(db);
    schema::recreateEmail(db);
    t.commit();
  }
  // Also renews the stock states noted at load, so the next save compares against the restored
  // defaults.
  FormActivate();
  // FormActivate goes to the first page, so the system page has to be selected after it.
  tabs->setCurrentIndex(1);
  settings::loadSystemParams(dm().db());
  msg::notify(QStringLiteral("默认系统设置已恢复！"));
}

// Sends with what is in the controls now, so an account can be tried before it is saved. The
// result comes back through the shared state::editMode.
void TF_Xtcs::btnEmailClick() {
  const int type = comLx->currentIndex();
  if (type == 0) return;
  const QString refusal = mailRefusal(type, temail->text().trimmed(), tsmtp->text().trimmed(), tsqpwd->text().trimmed());
  if (!refusal.isEmpty()) {
    msg::notify(refusal);
    return;
  }
  // Clears an earlier value, since a leftover ok would be reported as success.
  state::editMode.clear();
  TF_SendMail::Account a{temail->text(), tsmtp->text(), tsqpwd->text(), type, chkTls->isChecked()};
  // The mail form lives as long as the settings form; a failed connection
  // reaches the guard's handler.
  auto* mailer = findChild<TF_SendMail*>();
  // Parented to this dialog, so findChild returns the same form next time and it is destroyed
  // together with the dialog.
  if (!mailer) mailer = new TF_SendMail(this);
  try {
    mailer->testmail(a);
  } catch (...) {
    // The shared state is cleared on failure as well, before the exception travels on to the
    // guard.
    state::editMode.clear();
    throw;
  }
  // Anything other than ok counts as failure, including an editMode that was left empty.
  msg::notify(state::editMode == QLatin1String("ok") ? QStringLiteral("邮件发送成功！") : QStringLiteral("邮件发送失败！"));
  state::editMode.clear();
}

// Takes the same path as the OK button. This call does not come through connectGuarded, so it
// needs a guard of its own.
void TF_Xtcs::confirmKey() {
  ui::guard(this, [this] { btnOKClick(); });
}
