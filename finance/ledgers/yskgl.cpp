/*
 * Shows what customers owe or suppliers are owed, as a list of ledger rows with goods lines below
 * or as one line per partner. The constructor describes both views as columns and callbacks; on a
 * search the base screen's filters pass through ledgerFilter, which adds staff, partner and check
 * box choices before the finance queries run. Settling, viewing a document and recalculating start
 * from here, and the screen searches again after a settlement or recalculation that reports
 * success. The LedgerSide record decides titles, document prefixes and templates, so one class
 * serves both sides.
 */
#include "finance/ledgers/yskgl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "core/datamodule/datamodule.h"
#include "core/services/lookups.h"
#include "core/state/dates.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "finance/ledgers/settle.h"
#include "finance/ledgers/yskgl_js.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/usererror.h"
#include "platform/report/expression.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "posting/print/documentprint.h"
#include "shell/settings/prinsele.h"

namespace {

using stats::Column;
using stats::Kind;

// Amount columns are totalled unless sum is false.
Column amount(const QString& field, const QString& caption, bool sum = true) {
  return {field, caption, Kind::Amount, sum};
}

// Marks a balance cell of any nonzero value, negative ones included; other cells get a default
// QColor.
QColor redWhenOwing(const db::ResultSet& rows, int row, const QString& column, const QString& balanceColumn) {
  if (column == balanceColumn && rows.number(row, column) != 0) return Qt::red;
  return {};
}

}  // namespace

LedgerScreen::LedgerScreen(const QString& objectName, bool customer, QWidget* parent)
    : StatsScreen(objectName, finance::ledgerSide(customer).title,
                  {.partnerLabel = customer ? QStringLiteral("客户名称：") : QStringLiteral("供货商名称："),
                   .keyLabel = QStringLiteral("单据号/备注："),
                   .views = stats::Switch::Radios,
                   .resets = true,
                   // The supplier list is found by its code too.
                   .partnerMatchesCode = !customer},
                  parent),
      side_(finance::ledgerSide(customer)) {
  // These words are joined into the captions below: "期末" with "应收" gives "期末应收" for customers, and
  // with "应付" gives "期末应付" for suppliers.
  const QString a = customer ? QStringLiteral("应收") : QStringLiteral("应付");
  const QString b = customer ? QStringLiteral("已收") : QStringLiteral("已付");
  const QString who = customer ? QStringLiteral("客户") : QStringLiteral("供货商");
  const QString name = customer ? QStringLiteral("kh_name") : QStringLiteral("ghs_name");
  // On the supplier side the tax columns also need the right to see cost. It is handed to the
  // columns as a callback, so the settings are read when it is called, and customer is captured by
  // value because the callback outlives the constructor.
  const auto taxShown = [customer] {
    return settings::isTrue(settings::csHs) && (customer || settings::canSeeCost);
  };
  stats::View detail{.caption = QStringLiteral("明细表")};
  // The closing balance k_ljje is left out of the totals, while the other three amounts are
  // summed. In the summary below the closing balance is summed too.
  detail.main = {.columns = {{"k_ghskh", who + "编号"},
                             {name, who + "名称"},
                             {"gl_djh", "单据号"},
                             {"k_rq", "开单日期"},
                             {"k_fkfs", customer ? "收款方式" : "付款方式"},
                             {"k_djtxt", "单据类型"},
                             amount("k_qcje", "期初" + a),
                             amount("k_yfje", "本期" + a),
                             amount("k_sfje", "本期" + b),
                             amount("k_ljje", "期末" + a, false),
                             {"u_name", "经办人"},
                             {"k_note", "备注"}},
                 .layoutName = side_.layoutKey,
                 .title = side_.title,
                 .cellColor = [](const db::ResultSet& rows, int row, const QString& column) {
                   return redWhenOwing(rows, row, column, QStringLiteral("k_ljje"));
                 }};
  detail.main.popup = [this](QMenu& menu) {
    QAction* item = menu.addAction(side_.settlePopup, this, [this] { ui::guard(this, [this] { btn_FukuanClick(); }); });
    // The first two letters of a number tell the document's kind. With no current row the number
    // is empty, matches no prefix and leaves the item disabled.
    const QString prefix = currentDocNo().left(2);
    item->setEnabled(settings::isTrue(side_.settingKey) && side_.goodsPrefixes.contains(prefix));
  };
  const stats::Partners partners = customer ? stats::Partners::Customers : stats::Partners::Suppliers;
  detail.partners = partners;
  detail.query = [this](const stats::Filters& f) {
    // Kept so that listReport can query the same selection again with the printed columns. The
    // summary has no need of this, since it prints the rows already loaded.
    detailFilter_ = ledgerFilter(f);
    return finance::ledgerDetail(dm().db(), side_, detailFilter_);
  };
  // The callbacks at the end of a column tell whether it is shown: the discount rate follows its
  // own setting, the tax columns follow taxShown.
  detail.lower = {.columns = {{"g_sn", "商品编号"},
                              {"g_name", "商品名称"},
                              {"gg_name", "规格型号"},
                              {"color_name", "颜色"},
                              {"dw_name", "单位"},
                              {"gl_dj", "单价", Kind::Price},
                              {"gl_dzl", "打折率", Kind::Number, false, false, false,
                               [] { return settings::isTrue(settings::csJhzk); }},
                              {"gl_sl", "数量", Kind::Qty, true},
                              {"gl_je", "金额", Kind::Amount, true, false, false, taxShown},
                              {"gl_tax", "税率", Kind::Number, false, false, false, taxShown},
                              {"gl_taxdj", "含税单价", Kind::Price, false, false, false, taxShown},
                              {"gl_taxje", "税额", Kind::Amount, true, false, false, taxShown},
                              {"gl_zje", "总金额", Kind::Amount, true}}};
  detail.lowerQuery = [this](const stats::Filters&, const db::ResultSet& rows, int row) {
    // A row of -1 means no current row; its empty number fails the prefix test, so it takes the
    // same "-" path as rows that are not goods documents.
    const QString no = row < 0 ? QString() : rows.text(row, "gl_djh");
    // Other kinds (registrations, opening rows) show no lines.
    return finance::documentGoodsLines(side_.goodsPrefixes.contains(no.left(2)) ? no : QStringLiteral("-"));
  };
  // Returns an empty caption for the same rows that show no goods lines, so the caption and the
  // lower grid agree.
  detail.lowerCaption = [this, name](const db::ResultSet& rows, int row) {
    if (row < 0) return QString();
    const QString no = rows.text(row, "gl_djh");
    if (!side_.goodsPrefixes.contains(no.left(2))) return QString();
    return QStringLiteral("单据详细信息：") + no + QStringLiteral("  ") + rows.text(row, name);
  };
  // Ignores the row passed in, because btn_ChakanClick works on the current detail row.
  detail.drillDown = [this](int) { ui::guard(this, [this] { btn_ChakanClick(); }); };
  // The order of the addView calls must follow ViewIndex: the detail is view 0 and the summary
  // view 1.
  addView(detail);

  stats::View summary{.caption = QStringLiteral("汇总表")};
  summary.main = {.columns = {{"k_ghskh", who + "编号"},
                              {name, who + "名称"},
                              amount("qcje", "期初" + a),
                              amount("yfje", "本期" + a),
                              amount("sfje", "本期" + b),
                              amount("wfje", "期末" + a)},
                  .title = side_.title,
                  .cellColor = [](const db::ResultSet& rows, int row, const QString& column) {
                    return redWhenOwing(rows, row, column, QStringLiteral("wfje"));
                  }};
  summary.partners = partners;
  summary.query = [this](const stats::Filters& f) { return finance::ledgerSummary(dm().db(), side_, ledgerFilter(f)); };
  addView(summary);

  // Starts empty; prepare fills it. Until this line the pointer is null, which ledgerFilter allows
  // for.
  comUser_ = addChoice(QStringLiteral("经办人："), {});
  chkZero = new QCheckBox(side_.zeroText, this);
  chkAll = new QCheckBox(side_.allText, this);
  filterLayout()->addWidget(chkZero);
  filterLayout()->addWidget(chkAll);
  // Changes made while the screen is opening do not start a search.
  connect(chkZero, &QCheckBox::toggled, this, [this] {
    if (!activating()) search();
  });
  connect(chkAll, &QCheckBox::toggled, this, [this] {
    if (!activating()) search();
  });
  // Offers the all-partners box in the summary only. It is cleared on each change of visibility,
  // with signals blocked, because the handler above would start another search from within this
  // one.
  connect(this, &StatsScreen::searched, this, [this](int view) {
    const bool summaryMode = view == Summary;
    if (chkAll->isVisible() != summaryMode) {
      const QSignalBlocker block(chkAll);
      chkAll->setChecked(false);
      chkAll->setVisible(summaryMode);
    }
  });

  addButton(QStringLiteral("查看单据"), [this] { btn_ChakanClick(); }, QStringLiteral("btn_Chakan"));
  btnFukuan = addButton(side_.settleButton, [this] { btn_FukuanClick(); }, QStringLiteral("btn_Fukuan"));
  btnCxjs = addButton(QStringLiteral("重新计算"), [this] { btn_CxjsClick(); }, QStringLiteral("btn_Cxjs"));
  placeButtons();
  auto* note = new QLabel(side_.explanation, this);
  note->setObjectName(QStringLiteral("lblNote"));
  buttonLayout()->addWidget(note);
  onPrint = [this] { btnPrintClick(); };
  resize(1100, 650);
}

// Puts the filters back to their starting state without setting off their signals: the first staff
// entry is chosen and both boxes are cleared.
void LedgerScreen::prepare() {
  {
    // "所有经办人" only where lists are not bound to warehouses; a bound
    // operator sees the staff of the operator's warehouses.
    const QSignalBlocker block(comUser_);
    fillUserCombo(comUser_, {}, QStringLiteral("所有经办人"));
    comUser_->setCurrentIndex(comUser_->count() > 0 ? 0 : -1);
  }
  for (QCheckBox* box : {chkZero, chkAll}) {
    const QSignalBlocker block(box);
    box->setChecked(false);
  }
  // Shown again by the searched handler once the summary is on screen.
  chkAll->hide();
  btnFukuan->setVisible(settings::isTrue(side_.settingKey));
}

// The column names are built from the side's prefix, so for "ghs" the query compares ghs_name and
// ghs_jm, and the supplier branch adds ghs_sn. The typed text is bound as a parameter once for
// each placeholder, so both must grow together. If several partners match, the one with the lowest
// id wins.
QString LedgerScreen::pickedPartner(const QString& typed) const {
  const QString p = side_.partnerPrefix;
  QString sql = QStringLiteral("SELECT %1_sn FROM %2 WHERE %1_name=? OR %1_jm=?").arg(p, side_.partnerTable);
  db::Params params{typed, typed};
  if (!side_.customer) {
    sql += QStringLiteral(" OR ghs_sn=?");
    params.push_back(typed);
  }
  return db::valueText(dm().db().scalar(sql + QStringLiteral(" ORDER BY id LIMIT 1"), params));
}

// Translates the screen's choices for the finance queries; searching and recalculating both go
// through it, so they select partners alike.
finance::LedgerFilter LedgerScreen::ledgerFilter(const stats::Filters& f) const {
  finance::LedgerFilter l{.from = f.fromText(), .to = f.toText()};
  const QString staff = comUser_ ? comboCode(comUser_) : QString();
  // The code "-1" sets no staff restriction and leaves staffSn empty.
  if (staff != QStringLiteral("-1")) l.staffSn = staff;
  // The partner picked in the list, or the list's row for the typed text.
  l.partnerNamed = !f.partner.isEmpty();
  // A typed name that matches nobody gives partnerNamed true with an empty partnerSn, whereas no
  // name at all gives false. Callers need both fields to tell "nobody" from "everyone".
  if (l.partnerNamed) l.partnerSn = f.partnerSn.isEmpty() ? pickedPartner(f.partner) : f.partnerSn;
  l.key = f.key;
  l.zeroHidden = chkZero->isChecked();
  // Counts for the summary only, even if the box is still ticked when the detail is searched.
  l.allPartners = chkAll->isChecked() && currentView() == Summary;
  if (listsBoundToWarehouses()) l.boundOperatorSn = state::curOperatorSn;
  return l;
}

QString LedgerScreen::currentDocNo() const {
  const int r = currentMainRow(Detail);
  return r < 0 ? QString() : mainRows(Detail).text(r, "gl_djh");
}

// Collects the current detail row, has the rules check it, then opens the settlement. It returns
// true only after a save, and then the list is read again to show the new amounts.
bool LedgerScreen::btn_FukuanClick() {
  const int r = currentMainRow(Detail);
  const db::ResultSet& rows = mainRows(Detail);
  // Passes the view and the missing row on to checkSettleRow instead of deciding here, so number
  // and amounts keep their defaults when there is no row.
  finance::LedgerRowRef ref{.summaryMode = currentView() == Summary, .hasRow = r >= 0 && !rows.empty()};
  if (ref.hasRow) {
    ref.docNo = rows.text(r, "gl_djh");
    ref.due = rows.number(r, "k_yfje");
    ref.paid = rows.number(r, "k_sfje");
  }
  try {
    // A refusal comes in two ways: a plain false ends quietly, a UserError is shown to the
    // operator first.
    if (!finance::checkSettleRow(dm().db(), side_, ref)) return false;
  } catch (const UserError& e) {
    msg::notify(e.text());
    return false;
  }
  if (!finance::openDocumentSettlement(this, side_.customer, ref.docNo)) return false;
  search();
  return true;
}

void LedgerScreen::btn_ChakanClick() {
  if (currentView() != Detail) return;
  const QString no = currentDocNo();
  const QString prefix = no.left(2);
  // Rows that are not goods documents, and an empty number, do nothing.
  if (!side_.goodsPrefixes.contains(prefix)) return;
  // The order of goodsPrefixes matters: the first entry stands for the sale or purchase, and
  // another entry is treated as a return. It decides both the document kind and the template.
  const bool first = prefix == side_.goodsPrefixes.first();
  const QString kind = side_.customer ? (first ? QStringLiteral("spxs") : QStringLiteral("xsth"))
                                      : (first ? QStringLiteral("cgjh") : QStringLiteral("cgth"));
  // The sale or purchase template is chosen first when the setting asks.
  if (first && settings::isTrue(side_.customer ? settings::csCs010 : settings::csCs011)) {
    // The dialog needs to know which kind of document it chooses for, so the kind is handed over
    // before it runs.
    state::HandOver h{{state::printStyleKind, kind}};
    windowing::runModal(forms::get<TF_PrinSele>());
  }
  // Read after the template dialog has closed, so a file name changed there takes effect at once.
  QString file = side_.customer ? (first ? settings::salesReportFile : settings::returnReportFile)
                                : (first ? settings::purchaseReportFile : settings::purchaseReturnReportFile);
  // Without a configured file the kind names the template: a purchase return uses cgth.fr3.
  if (file.isEmpty()) file = kind + QStringLiteral(".fr3");
  // When showReport is set it takes the report in place of the preview.
  posting::showDocument(file, no, kind, [this](report::Report& r) { showReport ? showReport(r) : r.showPreview(this); });
}

bool LedgerScreen::btn_CxjsClick() {
  // The dialog reports through this shared global: a value left by another dialog must not count
  // as success, and the second clear keeps this one's flag from reaching the next dialog.
  state::editMode.clear();
  LedgerRecalcDialog& d = side_.customer ? static_cast<LedgerRecalcDialog&>(forms::get<TF_Yskgl_Js>())
                                         : static_cast<LedgerRecalcDialog&>(forms::get<TF_Yfkgl_Js>());
  // Set before the dialog runs, because its FormActivate takes the partner and start date from
  // this screen.
  d.screen = this;
  windowing::runModal(d);
  const bool done = !state::editMode.isEmpty();
  state::editMode.clear();
  if (done) search();
  return done;
}

// The detail is queried again with the filter of its last search, because the template needs
// columns the grid leaves out. The summary passes its loaded rows as they are.
report::Report LedgerScreen::listReport() const {
  const bool detail = currentView() == Detail;
  report::Report r;
  r.load(paths::inProgram(detail ? side_.detailTemplate : side_.summaryTemplate));
  // The detail's grid holds only the columns it shows.
  if (detail)
    r.setDataSet(side_.detailDataset, dm().db().query(finance::ledgerDetail(dm().db(), side_, detailFilter_,
                                                                            finance::DetailColumns::Printed)));
  else
    r.setDataSet(side_.summaryDataset, mainRows(currentView()));
  // Dates go in as quoted text, so the report takes them as strings and does not evaluate them as
  // expressions.
  r.setVariable(QStringLiteral("date1"), report::quoted(dates::dateText(fromBox()->date())));
  r.setVariable(QStringLiteral("date2"), report::quoted(dates::dateText(toBox()->date())));
  return r;
}

void LedgerScreen::btnPrintClick() {
  // An empty list prints nothing and gives no message.
  if (mainRows(currentView()).empty()) return;
  report::Report r = listReport();
  if (showReport) showReport(r);
  else r.showPreview(this);
}
