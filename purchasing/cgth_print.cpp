/*
 * Supplies printing for the purchase return. makeCgthPrinter joins a template file, a built-in
 * layout, the list of pending documents and a callback for the header values. returnValues reads
 * these from settings, database and form, and the bracketed names in returnLayout refer to its
 * keys, so both have to be changed together.
 */
#include "purchasing/cgth_print.h"

#include <QDateEdit>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/store/linearith.h"
#include "purchasing/cgjh_print.h"
#include "purchasing/cgth.h"

namespace {

// Reads an amount from its box for printing. Thousands separators are removed first, so "1,234.50"
// gives 1234.5. An empty box or text that is no number counts as 0, which keeps a typing error
// from stopping the print.
double shown(const QLineEdit* e) {
  try {
    return posting::typedNumber(e->text().remove(QLatin1Char(','))).value_or(0);
  } catch (const UserError&) {
    return 0;
  }
}

QHash<QString, QString> returnValues(const TF_Cgth& form) {
  // checker and chkrq are entered with empty text, so a template that names them finds a value.
  QHash<QString, QString> v{{"comName", settings::cName},       {"comTele", settings::cTele},
                            {"comLxr", settings::cLxr},         {"comAddress", settings::cAddress},
                            {"checker", QString()},             {"chkrq", QString()}};
  const db::ResultSet s = dm().db().query(
      QStringLiteral("select ghs_name, ghs_lxr, ghs_tele, ghs_address from qmx_ghsxx where ghs_sn=?"), {form.partnerSn()});
  for (const char* c : {"ghs_name", "ghs_lxr", "ghs_tele", "ghs_address"}) {
    // Maps database columns to the names used in templates; a column added to the loop needs an
    // entry here too.
    static const QHash<QString, QString> names{
        {"ghs_name", "ghsName"}, {"ghs_lxr", "ghsLxr"}, {"ghs_tele", "ghsTele"}, {"ghs_address", "ghsAddress"}};
    v.insert(names.value(QString::fromLatin1(c)), s.size() > 0 ? s.text(0, QString::fromLatin1(c)) : QString());
  }
  v.insert("ckName", form.warehouseBox()->currentText());
  v.insert("jhDate", form.dateBox()->date().toString(QStringLiteral("yyyy-MM-dd")));
  v.insert("Note", form.noteBox()->text());
  v.insert("uName", form.handlerBox()->currentText());
  v.insert("Kmmc", form.accountBox()->currentText());
  // Rounds to two places and writes both of them before converting, so 1234.5 is passed on as
  // "1234.50".
  const auto capitals = [](double x) { return amountInCapitals(QString::number(roundTo(x, 2), 'f', 2)); };
  v.insert("yf", capitals(shown(form.payableBox())));
  v.insert("sf", capitals(shown(form.paidBox())));
  return v;
}

report::Template returnLayout() {
  const auto line = [](const char* field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)); };
  const QString money = QStringLiteral("#,##0.00");
  docprint::DocumentLayout l;
  l.title = QStringLiteral("采购退货单");
  // The number comes from the line data, while the other header fields are values from
  // returnValues.
  l.headerFields = {QStringLiteral("单号：") + line("gl_djh"), QStringLiteral("仓库名称：[ckName]"),
                    QStringLiteral("经办人：[uName]"), QStringLiteral("开单日期：[jhDate]")};
  // Although goods go back, the roles stay those of the purchase: the own company is the buyer and
  // the supplier the seller.
  l.partners = {{QStringLiteral("购货单位"), {"[comName]", "[comAddress]", "[comTele]"}},
                {QStringLiteral("销货单位"), {"[ghsName]", "[ghsAddress]", "[ghsLxr]", "[ghsTele]"}}};
  l.columns = {
      {QStringLiteral("商品名称"), line("g_name"), 2.2},
      {QStringLiteral("商品编号"), line("g_sn"), 1.4},
      {QStringLiteral("单位"), line("dw_name"), 0.7, report::HAlign::Center},
      {QStringLiteral("规格型号"), line("gg_name"), 1.3},
      {QStringLiteral("颜色"), line("color_name"), 1},
      {QStringLiteral("单价"), line("th_dj"), 1, report::HAlign::Right, money},
      {QStringLiteral("数量"), line("t_sl"), 0.9, report::HAlign::Right, QStringLiteral("#,##0.##"),
       QStringLiteral("[SUM(frxDBDataset1.\"t_sl\")]")},
      {QStringLiteral("总金额"), line("zje"), 1.2, report::HAlign::Right, money,
       QStringLiteral("[SUM(frxDBDataset1.\"zje\")]")},
  };
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("应付金额：[yf]    实付金额：[sf]"),
                   QStringLiteral("操作员：") + line("a_name") + QStringLiteral("    收货人：")};
  return docprint::documentLayout(l);
}

}  // namespace

std::unique_ptr<DocumentPrinter> makeCgthPrinter(TF_Cgth& form) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("cgth");
  d.linePrefix = form.store().kind().prefix;
  // The choice is made when the template is asked for, so it follows the current right to see
  // cost; users without it get a file of their own.
  d.templateFile = [] { return settings::canSeeCost ? QStringLiteral("cgth.fr3") : QStringLiteral("cgth2.fr3"); };
  d.builtInLayout = returnLayout;
  d.listTitle = QStringLiteral("采购退货审核单据清单");
  // The shared purchase description fills in the list, and the settlement method is passed as the
  // column particular to this document.
  describePurchaseList(d, form.store().kind(), {QStringLiteral("结算方式"), QStringLiteral("th_kmmc"), 1});
  docprint::bindEntry(d, form);
  // Holds the form by reference and reads its boxes at each call, so the printer must not outlive
  // the form.
  d.entryValues = [&form] { return returnValues(form); };
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), &form);
}
