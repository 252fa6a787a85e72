/*
 * Times the export of one list report to PDF. The rows and the report are built once before the
 * timed loop, so that only exportPdf counts, and each iteration writes to the same path in a
 * temporary directory.
 */
#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "platform/report/listreport.h"

// 1,000 rows of a six-column list to a PDF file.
static void BM_ListReportToPdf(benchmark::State& state) {
  QList<report::ListColumn> columns = {{"商品编号", "g_sn"}, {"商品名称", "g_name", 2}, {"颜色", "color_name"},
                                       {"尺码", "cm_name"},  {"数量", "sl"},          {"金额", "je", 1, report::HAlign::Right, "#,##0.00"}};
  report::DataSet rows;
  rows.columns = {"g_sn", "g_name", "color_name", "cm_name", "sl", "je"};
  // Quantity and amount repeat every seven rows: row 6 holds 7 and 696.5, row 7 is back at 1 and
  // 99.5.
  for (int i = 0; i < int(state.range(0)); ++i)
    rows.rows.push_back({QString::number(10000000 + i), QStringLiteral("男式休闲衬衫%1").arg(i), QStringLiteral("藏青"),
                         QStringLiteral("XL"), i % 7 + 1, 99.5 * (i % 7 + 1)});
  QTemporaryDir dir;
  report::Report r = report::makeListReport(QStringLiteral("商品库存表"), columns, rows);
  for (auto _ : state) r.exportPdf(dir.filePath("list.pdf"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ListReportToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  // Must come before QApplication, which reads the variable when constructed; a platform already
  // set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
