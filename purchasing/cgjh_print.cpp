/*
 * Supplies everything the shared template printer needs for a purchase receipt: the template
 * choice, a built-in layout, the values of the entry form and the pending list report. Values
 * reach a layout by name: entryValues fills bracketed names such as [ghsName], while row fields
 * come from the dataset frxDBDataset1. The callbacks are evaluated when called, so a printout
 * follows the form and settings of that moment.
 */
#include "purchasing/cgjh_print.h"

#include "core/documents/documents.h"

#include <QDateEdit>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/grid/gridview.h"
#include "platform/ui/codecombo.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"
#include "posting/store/linearith.h"
#include "coreui/documents/sided/pendinglist.h"
#include "purchasing/cgjh.h"
#include "shell/settings/prinsele.h"

namespace {

double boxNumber(const QString& text) { return docprint::shownAmount(text); }

QString numberText(double v) { return db::valueText(v); }

// The capitals of an amount written with two decimals.
QString capitals(double v) { return amountInCapitals(QString::number(roundTo(v, 2), 'f', 2)); }

// Gathers the header values of the receipt on screen. The keys are the names used in the layouts,
// so renaming one leaves its placeholder without a value.
QHash<QString, QString> entryValues(const TF_Cgjh& form) {
  QHash<QString, QString> v;
  v.insert("comName", settings::cName);
  v.insert("comTele", settings::cTele);
  v.insert("comLxr", settings::cLxr);
  v.insert("comAddress", settings::cAddress);
  v.insert("ghsName", form.partnerBox()->text().trimmed());
  // The contact data is not on the form and is read by the supplier's key. When no row is found
  // the three keys are still inserted, with empty text.
  const db::ResultSet s = dm().db().query(
      QStringLiteral("select ghs_lxr, ghs_tele, ghs_address from qmx_ghsxx where ghs_sn = ?"), {form.partnerSn()});
  v.insert("ghsLxr", s.size() > 0 ? s.text(0, QStringLiteral("ghs_lxr")) : QString());
  v.insert("ghsTele", s.size() > 0 ? s.text(0, QStringLiteral("ghs_tele")) : QString());
  v.insert("ghsAddress", s.size() > 0 ? s.text(0, QStringLiteral("ghs_address")) : QString());
  v.insert("ckName", form.warehouseBox()->currentText());
  v.insert("jhDate", form.dateBox()->date().toString(QStringLiteral("yyyy-MM-dd")));
  v.insert("Note", form.noteBox()->text());
  v.insert("aName", state::curOperatorName);
  v.insert("gldjh2", form.partnerNoBox()->text().trimmed());
  v.insert("uName", form.handlerBox()->currentText());
  v.insert("Kmmc", form.accountBox()->currentText());
  // The box text goes through a number and back, so that the value is printed in the common number
  // format and not as typed.
  v.insert("yunfei", numberText(boxNumber(form.freightBox()->text())));
  v.insert("baozfei", numberText(boxNumber(form.packingBox()->text())));
  v.insert("fpno", form.invoiceNoBox()->text().trimmed());
  // Not audited yet, and no discount before the audit.
  v.insert("checker", QString());
  v.insert("chkrq", QString());
  v.insert("xxyh", QString());
  // Each amount is inserted twice, as a number (xxyf, xxsf) and in capitals (yf, sf). Capitals are
  // made from two fixed decimals: 80.5 is passed on as "80.50".
  const double payable = boxNumber(form.payableBox()->text()), paid = boxNumber(form.paidBox()->text());
  v.insert("xxyf", numberText(payable));
  v.insert("xxsf", numberText(paid));
  v.insert("yf", capitals(payable));
  v.insert("sf", capitals(paid));
  return v;
}

report::Template builtInLayout() {
  using docprint::LayoutColumn;
  // Turns a column name into a dataset reference: g_name becomes [frxDBDataset1."g_name"].
  const auto line = [](const char* field) { return QStringLiteral("[frxDBDataset1.\"%1\"]").arg(QLatin1String(field)); };
  const QString money = QStringLiteral("#,##0.00"), qty = QStringLiteral("#,##0.##");
  docprint::DocumentLayout l;
  l.title = QStringLiteral("采购进货单");
  l.headerFields = {QStringLiteral("单号：") + line("j_sn"), QStringLiteral("仓库名称：[ckName]"),
                    QStringLiteral("经办人：[uName]"), QStringLiteral("开单日期：[jhDate]")};
  // The own company is the buyer and the supplier the seller.
  l.partners = {{QStringLiteral("购货单位"), {"[comName]", "[comAddress]", "[comTele]"}},
                {QStringLiteral("销货单位"), {"[ghsName]", "[ghsAddress]", "[ghsLxr]", "[ghsTele]"}}};
  // The print lines are one row per colour and size: quantity and amount
  // are the row's own, so that the sums count each piece once.
  l.columns = {
      {QStringLiteral("序号"), QStringLiteral("[Line#]"), 0.6, report::HAlign::Center},
      {QStringLiteral("商品名称"), line("g_name"), 2.2},
      {QStringLiteral("商品编号"), line("g_sn"), 1.4},
      {QStringLiteral("单位"), line("dw_name"), 0.7, report::HAlign::Center},
      {QStringLiteral("规格型号"), line("gg_name"), 1.3},
      {QStringLiteral("颜色"), line("color_name"), 1},
      {QStringLiteral("单价"), line("jh_dj"), 1, report::HAlign::Right, money},
      {QStringLiteral("数量"), line("t_sl"), 0.9, report::HAlign::Right, qty,
       QStringLiteral("[SUM(frxDBDataset1.\"t_sl\")]")},
      {QStringLiteral("总金额"), line("zje"), 1.2, report::HAlign::Right, money,
       QStringLiteral("[SUM(frxDBDataset1.\"zje\")]")},
  };
  // The amounts printed here are the ones in capitals, as yf and sf are used and not xxyf and
  // xxsf.
  l.footerLines = {QStringLiteral("备注：[Note]"), QStringLiteral("应付金额：[yf]    实付金额：[sf]"),
                   QStringLiteral("操作员：") + line("a_name") + QStringLiteral("    收货人：")};
  return docprint::documentLayout(l);
}

}  // namespace

void describePurchaseList(docprint::PrintDescription& d, const documents::TDocKind& k, const report::ListColumn& last) {
  // The supplier column is common to the purchase side; the caller chooses only the closing
  // column, which for the receipt is j_sn2.
  describePendingList(d, k, {QStringLiteral("供货商"), QStringLiteral("ghs_name"), 1.6}, last);
}

// The printer and its callbacks hold the form by reference, so the form must outlive the returned
// object.
std::unique_ptr<DocumentPrinter> makeCgjhPrinter(TF_Cgjh& form) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("cgjh");
  d.linePrefix = form.store().kind().prefix;
  // Without the right to see costs the receipt never shows prices.
  d.templateFile = [] {
    // The cost right is tested first, so a template set in purchaseReportFile cannot replace
    // cgjh2.fr3 for a user without it. With the right, an empty setting falls back to cgjh.fr3.
    if (!settings::canSeeCost) return QStringLiteral("cgjh2.fr3");
    return settings::purchaseReportFile.isEmpty() ? QStringLiteral("cgjh.fr3") : settings::purchaseReportFile;
  };
  d.asksStyle = [] { return settings::isTrue(settings::csCs011); };
  d.chooseStyle = [] {
    // Tells the style dialog which kind of document it is choosing for, and must live until the
    // modal run ends.
    state::HandOver h{{state::printStyleKind, QStringLiteral("cgjh")}};
    windowing::runModal(forms::get<TF_PrinSele>());
  };
  d.builtInLayout = builtInLayout;
  d.listTitle = QStringLiteral("采购审核单据清单");
  describePurchaseList(d, form.store().kind(), {QStringLiteral("原始单号"), QStringLiteral("j_sn2"), 1.2});
  docprint::bindEntry(d, form);
  // Captures the form, not its values: they are collected afresh at each call.
  d.entryValues = [&form] { return entryValues(form); };
  // The pending tab asks before a continuous run.
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), &form);
}
