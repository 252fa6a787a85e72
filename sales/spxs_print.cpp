/*
 * Describes how a sale is printed and supplies the values its report needs. makeSpxsPrinter fills
 * a PrintDescription with lambdas that are run later, so settings and form contents are read when
 * printing happens and not when the printer is made. spxsEntryValues turns the entry form into
 * named report variables, and builtInLayout refers to those names in square brackets, so the two
 * must be changed together. Customer contact data and balance come from the database by
 * state::curCustomerSn, while the amounts come from the form's boxes.
 */
#include "sales/spxs_print.h"

#include <QDateEdit>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/linearith.h"
#include "posting/ledgers/partnerledger.h"
#include "coreui/documents/sided/pendinglist.h"
#include "sales/spxs.h"
#include "shell/settings/prinsele.h"

namespace {

double shown(const QLineEdit* e) { return docprint::shownAmount(e->text()); }

// Rounds first and then writes exactly two decimals, so 1234.5 reaches the conversion as
// "1234.50".
QString capitals(double v) { return amountInCapitals(QString::number(roundTo(v, 2), 'f', 2)); }

// A bracketed name such as [khLxr] must match a key of the entry values exactly. The columns print
// in the order they are appended: the goods, then the three price columns, then the sums.
report::Template builtInLayout() {
  using docprint::lineField;
  docprint::DocumentLayout l;
  l.title = QStringLiteral("商品销售单");
  l.headerFields = {QStringLiteral("单号：") + lineField("gl_djh"), QStringLiteral("仓库名称：[ckName]"),
                    QStringLiteral("经办人：[uName]"), QStringLiteral("开单日期：[jhDate]")};
  l.partners = {{QStringLiteral("购货单位"),
                 {"客户名称：[khName]", "联系地址：[khAddress]", "联系人：[khLxr]", "联系电话：[khTele]"}},
                {QStringLiteral("销货单位"), {"单位名称：[comName]", "联系地址：[comAddress]", "联系电话：[comTele]"}}};
  const QString money = QStringLiteral("#,##0.00");
  l.columns = docprint::goodsColumns(true);
  l.columns << docprint::LayoutColumn{QStringLiteral("零售价"), lineField("g_lsj"), 1, report::HAlign::Right, money}
            << docprint::LayoutColumn{QStringLiteral("单价"), lineField("ls_taxdj"), 1, report::HAlign::Right, money}
            << docprint::LayoutColumn{QStringLiteral("折扣"), lineField("ls_dzl"), 0.8, report::HAlign::Right};
  l.columns << docprint::sumColumns(QStringLiteral("总计金额"));
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("应收金额：[yf]    实收金额：[sf]"),
                   QStringLiteral("操作员：") + lineField("a_name") + QStringLiteral("    收货人：    单据说明：")};
  return docprint::documentLayout(l);
}

}  // namespace

QHash<QString, QString> spxsEntryValues(const TF_Spxs& form) {
  db::Database& db = dm().db();
  QHash<QString, QString> v = docprint::formValues(form);
  v.insert("khName", form.partnerBox()->text().trimmed());
  // The name above is taken from the box, but this lookup goes by the current customer, so both
  // must mean the same customer when printing starts.
  const db::ResultSet k = db.query(
      QStringLiteral("select kh_lxr, kh_tele, kh_address, kh_note from qmx_khxx where kh_sn=?"), {state::curCustomerSn});
  // With no customer row each name still gets an empty text, so the variable exists for the
  // layout.
  for (const auto& [column, name] : std::vector<std::pair<QString, QString>>{
           {"kh_lxr", "khLxr"}, {"kh_tele", "khTele"}, {"kh_address", "khAddress"}, {"kh_note", "khNote"}})
    v.insert(name, k.size() > 0 ? k.text(0, column) : QString());
  const double balance = posting::typedNumber(posting::partnerBalance(db, state::curCustomerSn, QStringLiteral("kh"),
                                                                      settings::totalDecimals))
                             .value_or(0);
  const double payable = shown(form.payableBox()), paid = shown(form.paidBox());
  v.insert("khqk", db::valueText(balance));
  v.insert("xxyf", db::valueText(payable));
  v.insert("xxsf", db::valueText(paid));
  // The debt after this sale: an old balance of 500, 300 payable and 200 paid give 600. Rounding
  // to six decimals removes floating-point residue.
  v.insert("ljqkje", db::valueText(roundTo(balance + payable - paid, 6)));
  // yf and sf carry the amounts in capitals, while xxyf and xxsf above carry the same two amounts
  // as numbers.
  v.insert("yf", capitals(payable));
  v.insert("sf", capitals(paid));
  return v;
}

std::unique_ptr<DocumentPrinter> makeSpxsPrinter(TF_Spxs& form) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("spxs");
  d.linePrefix = form.store().kind().prefix;
  d.templateFile = [] { return settings::salesReportFile; };
  d.asksStyle = [] { return settings::isTrue(settings::csCs010); };
  d.chooseStyle = [] {
    // The hand-over stays in scope until the chooser closes, so the chooser can read which kind of
    // document it serves.
    state::HandOver h{{state::printStyleKind, QStringLiteral("spxs")}};
    windowing::runModal(forms::get<TF_PrinSele>());
  };
  d.builtInLayout = builtInLayout;
  // A style whose file is missing never prints in the layout of another.
  d.builtInWhenMissing = true;
  d.listTitle = QStringLiteral("销售审核单据清单");
  describePendingList(d, form.store().kind(), {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 1.6},
                      {QStringLiteral("原始单号"), QStringLiteral("gl_djh2"), 1.2});
  // The lambda below keeps a reference to the form, so the form must outlive the printer.
  docprint::bindEntry(d, form);
  d.entryValues = [&form] { return spxsEntryValues(form); };
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), &form);
}
