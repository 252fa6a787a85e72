/*
 * Prepares what a customer return prints, both as a filled template and as the list of pending
 * returns. xsthEntryValues gathers the template's variables from the form's fields, the shop
 * settings, the customer's record and the customer's balance. makeXsthPrinter ties them to the
 * form and takes the list's column names from the store's document kind, so that they follow the
 * table.
 */
#include "sales/xsth_print.h"

#include <QDateEdit>
#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/text.h"
#include "core/state/settings.h"
#include "platform/base/rounding.h"
#include "platform/base/usererror.h"
#include "platform/ui/codecombo.h"
#include "posting/store/linearith.h"
#include "posting/ledgers/partnerledger.h"
#include "sales/xsth.h"

namespace {

// Reads an amount as displayed: "1,234.50" loses its comma and gives 1234.5. Empty text gives 0.
// The field itself is unchanged, since text() returns a copy.
double shown(const QLineEdit* e) {
  try {
    return posting::typedNumber(e->text().remove(QLatin1Char(','))).value_or(0);
  } catch (const UserError&) {
    // Unreadable input counts as 0, so printing goes on.
    return 0;
  }
}

}  // namespace

QHash<QString, QString> xsthEntryValues(const TF_Xsth& form) {
  db::Database& db = dm().db();
  QHash<QString, QString> v{{"comName", settings::cName},   {"comTele", settings::cTele},
                            {"comLxr", settings::cLxr},     {"comAddress", settings::cAddress},
                            {"checker", QString()},         {"chkrq", QString()},
                            {"khName", form.partnerBox()->text().trimmed()}};
  const db::ResultSet k = db.query(
      QStringLiteral("select kh_lxr, kh_tele, kh_address from qmx_khxx where kh_sn=?"), {form.partnerSn()});
  // Without a customer record the three contact variables are still inserted, as blanks.
  v.insert("khLxr", k.size() ? k.text(0, "kh_lxr") : QString());
  v.insert("khTele", k.size() ? k.text(0, "kh_tele") : QString());
  v.insert("khAddress", k.size() ? k.text(0, "kh_address") : QString());
  v.insert("ckName", form.warehouseBox()->currentText());
  v.insert("jhDate", form.dateBox()->date().toString(QStringLiteral("yyyy-MM-dd")));
  v.insert("Note", form.noteBox()->text());
  v.insert("uName", form.handlerBox()->currentText());
  v.insert("Kmmc", form.accountBox()->currentText());
  const double due = shown(form.payableBox()), paid = shown(form.paidBox());
  // The amount is brought to exactly two decimals before it is spelled out, so 12.3 is passed on
  // as "12.30".
  const auto capitals = [](double x) { return amountInCapitals(QString::number(roundTo(x, 2), 'f', 2)); };
  v.insert("yf", capitals(due));
  v.insert("sf", capitals(paid));
  const double balance =
      posting::typedNumber(posting::partnerBalance(db, form.partnerSn(), QStringLiteral("kh"), settings::totalDecimals))
          .value_or(0);
  v.insert("khqk", roundedText(balance, 6));
  // The entry fields hold the return's amounts as positive numbers, so what is due lowers the debt
  // and what is paid out raises it again: a balance of 500 with 200 due and 50 paid gives 350.
  v.insert("ljqkje", roundedText(balance - due + paid, 6));
  return v;
}

std::unique_ptr<DocumentPrinter> makeXsthPrinter(TF_Xsth& form) {
  docprint::PrintDescription d;
  d.printKind = QStringLiteral("xsth");
  d.linePrefix = form.store().kind().prefix;
  // A function rather than a value, so the setting is read when the template is asked for.
  d.templateFile = [] { return settings::returnReportFile; };
  d.templateRequired = true;
  d.listTitle = QStringLiteral("销售退货待审核单据清单");
  const documents::Header& h = form.store().kind().header;
  const QString money = QStringLiteral("#,##0.00");
  d.listColumns = {{QStringLiteral("单据号"), h.number, 1.5},
                   {QStringLiteral("开单日期"), h.date, 1.1},
                   {QStringLiteral("客户名称"), QStringLiteral("kh_name"), 1.6},
                   {QStringLiteral("仓库"), QStringLiteral("ck_name"), 1},
                   {QStringLiteral("应收金额"), h.payable, 1.1, report::HAlign::Right, money},
                   {QStringLiteral("实收金额"), h.paid, 1.1, report::HAlign::Right, money},
                   {QStringLiteral("经办人"), QStringLiteral("u_name"), 0.8},
                   {QStringLiteral("操作员"), h.operatorName, 0.8}};
  d.listSums = {h.payable, h.paid};
  docprint::bindEntry(d, form);
  // The form is captured by reference, so the printer must not outlive it.
  d.entryValues = [&form] { return xsthEntryValues(form); };
  return std::make_unique<docprint::TemplatePrinter>(std::move(d), &form);
}
