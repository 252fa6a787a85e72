// The sale's product picker on a shop of 100,000 products, each held in
// the warehouse, through the real dialog on the offscreen platform:
// opening to a painted list, each keystroke of a typed search to a painted
// list, a header sort by name, and the confirmation of 100 picked lines
// into the sale. Medians of GARM_BENCH_RUNS (default 5); GARM_BENCH_SCALE
// scales the product count. With GARM_PG_HOST, GARM_PG_PORT and
// GARM_PG_USER naming a server the same runs there too, on a copy of the shop.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "bench/paintcount.h"
#include "bench/scale.h"
#include "bench/servercopy.h"
#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/schema/schema.h"
#include "core/state/maker.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/ui/forms.h"
#include "posting/store/documentstore.h"
#include "sales/spxs_add.h"

namespace {

int productCount() { return int(100000 * bench::scale()); }

int runs() {
  const int n = qEnvironmentVariableIntValue("GARM_BENCH_RUNS");
  return n > 0 ? n : 5;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// Products with a stock row and one colour x size cell each, written by
// the database itself from a counter.
void fill(db::Database& db, int products) {
  db::ScopedTransaction t(db);
  const QString counter =
      QStringLiteral("with recursive n(i) as (select 0 union all select i+1 from n where i<%1) ").arg(products - 1);
  db.exec(counter + QStringLiteral(
                        "insert into qmx_goods (g_sn, g_name, g_jm, g_sptm, gg_name, color_name, gc_sn, g_kc, g_jy, "
                        "dw_name, g_sj, g_lsj, g_xspl, cmz_sn, colorz_sn) "
                        "select cast(20000000+i as text), case i%4 when 0 then '衬衫' when 1 then '夹克' when 2 then "
                        "'长裤' else '毛衣' end || i, 'JM' || i, '69' || (1000000+i), '款' || (i%500), '基本色', "
                        "'1000', 5, 0, '件', 100, '120', i%97, 'S1', 'C1' from n"));
  db.exec(counter + QStringLiteral("insert into qmx_kcsp (g_sn, ck_sn, kc_sl, kc_zsl) "
                                   "select cast(20000000+i as text), '100001', 5, 5 from n"));
  db.exec(counter + QStringLiteral("insert into qmx_tkc (g_sn, ck_sn, color_sn, cm_sn, t_sl) "
                                   "select cast(20000000+i as text), '100001', '01', 'M', 5 from n"));
  db.exec("insert into qmx_color (color_sn, color_name) values ('01', '红')");
  db.exec("insert into qmx_colorz2 (colorz_sn, color_sn) values ('C1', '01')");
  db.exec("insert into qmx_cm (cm_sn, cm_name) values ('M', 'M')");
  db.exec("insert into qmx_cmz2 (cmz_sn, cm_sn) values ('S1', 'M')");
  t.commit();
  db.exec("ANALYZE");
}

// The step's time to the next paint; a step that painted nothing (the rows
// shown stayed the same) counts its own time only, negated.
double timed(const Painted& painted, const std::function<void()>& step) {
  const int before = painted.paints;
  QElapsedTimer t;
  t.start();
  step();
  const double own = msSince(t);
  painted.waitFor(before, 2000);
  return painted.paints == before ? -own : msSince(t);
}

const QString kTyped = QStringLiteral("12345");

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QApplication app(argc, argv);
  maker::setMakerInfo();
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  {
    db::Database made;
    made.open(paths::dataFile("qmx.mdb"), true);
    schema::createAllTables(made);
    fill(made, productCount());
    made.close();
  }
  state::curOperatorName = QStringLiteral("bench");
  settings::csKc = "0";
  settings::csSpck = "0";
  settings::canSeeSalePrice = true;
  // One engine's figures: the picker opened, typed into and sorted, then
  // 100 picked lines confirmed.
  const auto measure = [](const char* engine) {
    db::Database& db = dm().db();

    TF_Spxs_Add& picker = forms::get<TF_Spxs_Add>();
    picker.resize(1366, 740);
    Painted painted(picker.gridGoodsJh->viewport());
    std::vector<double> opens, sorts;
    std::vector<std::vector<double>> keys(size_t(kTyped.size()) + 1);
    int docNo = 10000;
    for (int run = 0; run < runs(); ++run) {
      picker.setOpener({QStringLiteral("XS261216%1").arg(++docNo), "2026-12-16", 0, "100001", "100001"});
      opens.push_back(timed(painted, [&] {
        picker.prepare();
        picker.show();
      }));
      picker.tkey->setFocus();
      for (int i = 0; i < kTyped.size(); ++i)
        keys[size_t(i)].push_back(timed(painted, [&] {
          QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, kTyped.mid(i, 1));
          QCoreApplication::sendEvent(picker.tkey, &press);
        }));
      keys.back().push_back(timed(painted, [&] { picker.tkey->clear(); }));
      sorts.push_back(timed(painted, [&] { picker.sortBy(ProductPicker::SortKey::Name, run % 2 == 0); }));
      picker.hide();
    }

    // 100 picked lines, one cell each, confirmed into a sale being entered.
    std::vector<double> confirms;
    posting::DocumentStore store = posting::DocumentStore::forPrefix(db, "XS");
    for (int run = 0; run < runs(); ++run) {
      picker.setOpener({QStringLiteral("XS261216%1").arg(++docNo), "2026-12-16", 0, "100001", "100001"});
      picker.prepare();
      for (int l = 0; l < 100; ++l) {
        posting::LineInput line;
        line.goodsSn = QString::number(20000000 + run * 100 + l);
        line.amounts = {100, 0, 100, 1, 1, 100, 0, 100};
        line.received = 1;
        line.cells = {{"01", "M", 1}};
        line.extra = {{"ls_cbj", 5}, {"ls_cbj2", 5}, {"ls_zcb", 5}, {"t_zp", QString()}};
        store.addScratch(line);
      }
      QElapsedTimer t;
      t.start();
      picker.btnOKClick();
      confirms.push_back(msSince(t));
    }

    std::printf("%s: sale's product picker, %d products held in the warehouse, medians of %d\n", engine, productCount(), runs());
    std::printf("%-40s %10.2f ms (aim under 1000)%s\n", "open to painted list", std::abs(median(opens)),
                median(opens) < 0 ? " (no paint)" : "");
    double worst = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
      const QString label = i + 1 < keys.size() ? QStringLiteral("key \"%1\"").arg(kTyped.left(int(i) + 1))
                                                : QStringLiteral("clearing");
      const double m = median(keys[i]);
      std::printf("%-40s %10.2f ms%s\n", label.toUtf8().constData(), std::abs(m), m < 0 ? " (list unchanged, no paint)" : "");
      worst = std::max(worst, std::abs(m));
    }
    std::printf("%-40s %10.2f ms (aim under 50)\n", "slowest keystroke", worst);
    std::printf("%-40s %10.2f ms (aim under 1000)\n", "header sort by name", median(sorts));
    std::printf("%-40s %10.2f ms\n", "confirmation of 100 lines", median(confirms));
    std::fflush(stdout);
    picker.close();
  };
  // The server's copy is made before the file's runs change it.
  QString server;
  if (benchpg::serverGiven()) server = benchpg::copyToServer(paths::dataFile("qmx.mdb"), QStringLiteral("garm_bench_picker_"));
  dm().connectDB("qmx.mdb");
  measure("sqlite");
  if (!server.isEmpty()) {
    dm().closeConnections();
    dm().setServer(benchpg::serverFor(server));
    dm().connectDB("qmx.mdb");
    measure("postgresql");
    dm().closeConnections();
    benchpg::dropDatabase(server);
  }
  dir.remove();
  return 0;
}
