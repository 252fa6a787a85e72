/*
 * Supplies the table of workbooks for the daily mail, each entry pairing a switch name and a file
 * name with a function that exports one day to a path. The report screens are created only when
 * such a function runs, and they are destroyed when it ends.
 */
#include "shell/dailymail/dailyworkbooks.h"

#include "reports/inout/inoutreport.h"
#include "reports/sales/spxstj.h"
#include "reports/salesperson/ywyxstj.h"
#include "sales/xscx.h"

namespace dailymail {

namespace {

// The goods sales statistics without the filter its dialog keeps.
void salesView(int view, const QDate& day, const QString& path) {
  // rowFilter() refers to state shared by all copies of the screen, so it is copied before being
  // emptied. Locals are destroyed in reverse order: the screen goes first, then restore puts the
  // filter back, even if the export throws.
  const reports::SaleRowFilter kept = TF_Spxstj::rowFilter();
  TF_Spxstj::rowFilter() = {};
  struct Restore {
    const reports::SaleRowFilter& kept;
    ~Restore() { TF_Spxstj::rowFilter() = kept; }
  } restore{kept};
  TF_Spxstj screen;
  screen.exportViewOf(view, day, day, path);
}

}  // namespace

std::vector<DailyWorkbook> workbooks() {
  // The switch e_fj3 governs two workbooks, so four switches give five entries. Passing the day as
  // both start and end limits each export to that one day.
  return {
      {"e_fj1", "商品销售汇总表.xls", [](const QDate& d, const QString& p) { salesView(TF_Spxstj::Goods, d, p); }},
      {"e_fj2", "商品销售分类统计表.xls", [](const QDate& d, const QString& p) { salesView(TF_Spxstj::Classes, d, p); }},
      {"e_fj3", "业务员业绩统计.xls",
       [](const QDate& d, const QString& p) {
         TF_Ywyxstj screen;  // every salesperson and kind, gifts counted
         screen.exportViewOf(TF_Ywyxstj::Summary, d, d, p);
       }},
      {"e_fj3", "销售退货单据表.xls",
       [](const QDate& d, const QString& p) {
         TF_Xsdjcx screen;
         screen.exportDocumentsOf(d, d, p);
       }},
      {"e_fj4", "入库日报.xls",
       [](const QDate& d, const QString& p) {
         TF_Rkrbyb screen;
         screen.exportViewOf(InOutReport::Daily, d, d, p);
       }},
  };
}

}  // namespace dailymail
