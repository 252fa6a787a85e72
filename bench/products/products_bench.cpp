// The product list of a large shop: 100,000 products with 30 SKUs each,
// through the real screen and its grid on the offscreen platform.
//
// Prints, side by side in one run (medians of GARM_BENCH_RUNS, default 5):
//   - the bare SELECT of the list, the model fill (compact rows and the
//     search index), and opening the screen until its grid is painted;
//   - each keystroke of a typed search and the clearing, key press to
//     painted grid;
//   - the memory the opened list holds;
// and the same steps the way the list worked before (every column of the
// product as QVariants, a copy of the shown rows and a model reset per
// keystroke) for comparison. GARM_BENCH_SCALE scales the product count.
// Then the first open in a process, where the screen is built and the
// fonts, style and statements are met for the first time: each run is a
// fresh process of this program (the arguments --first <folder> open|floor)
// that paints a small window first, as the programs have painted their
// login and main window before any screen opens; the floor does the rows'
// work (SELECT and model fill) in such a process. Both are interleaved.
#include <malloc.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/datamodule/datamodule.h"
#include "core/db/database.h"
#include "core/schema/schema.h"
#include "core/state/maker.h"
#include "coreui/lists/rules/columnstore.h"
#include "masterdata/products/rules/goods.h"
#include "masterdata/products/spxxgl.h"
#include "purchasing/cgjh_add.h"
#include "platform/base/paths.h"
#include "platform/grid/gridview.h"
#include "platform/grid/resultmodel.h"
#include "platform/ui/forms.h"

namespace {

int productCount() {
  const char* env = std::getenv("GARM_BENCH_SCALE");
  const double f = env ? std::atof(env) : 1.0;
  return f > 0 ? int(100000 * f) : 100000;
}

int runs() {
  const char* env = std::getenv("GARM_BENCH_RUNS");
  const int n = env ? std::atoi(env) : 5;
  return n > 0 ? n : 5;
}

void check(int rc, sqlite3* h) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) throw std::runtime_error(sqlite3_errmsg(h));
}

// Fills the products and their SKU rows with one prepared statement each.
void fill(const QString& file, int products) {
  sqlite3* h = nullptr;
  check(sqlite3_open(file.toUtf8().constData(), &h), h);
  check(sqlite3_exec(h, "begin", nullptr, nullptr, nullptr), h);
  sqlite3_stmt* g = nullptr;
  sqlite3_stmt* t = nullptr;
  check(sqlite3_prepare_v2(h,
                           "insert into qmx_goods (g_sn, g_name, g_jm, g_sptm, gg_name, color_name, gc_sn, gc_cid, "
                           "g_kc, g_zhxs, g_jy, dw_name) values (?,?,?,?,?,?,'1000',2,?,1,0,'件')",
                           -1, &g, nullptr),
        h);
  check(sqlite3_prepare_v2(h, "insert into qmx_tm (g_sn, tm_tm, color_sn, cm_sn, tm_sl, tm_dy) values (?,?,?,?,1,1)",
                           -1, &t, nullptr),
        h);
  const char* kinds[] = {"衬衫", "夹克", "长裤", "连衣裙", "毛衣", "T恤", "风衣", "短裙"};
  for (int i = 0; i < products; ++i) {
    const std::string sn = std::to_string(20000000 + i);
    const std::string name = std::string(kinds[i % 8]) + std::to_string(i);
    const std::string jm = "JM" + std::to_string(i);
    const std::string tm = "69" + std::to_string(1000000 + i);
    const std::string style = "款" + std::to_string(i % 500);
    sqlite3_bind_text(g, 1, sn.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 2, name.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 3, jm.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 4, tm.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 5, style.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(g, 6, "基本色", -1, SQLITE_STATIC);
    sqlite3_bind_double(g, 7, i % 37);
    check(sqlite3_step(g), h);
    sqlite3_reset(g);
    for (int k = 0; k < 30; ++k) {
      const std::string sku = tm + std::to_string(10 + k);
      const std::string color = std::to_string(100001 + k / 6), size = std::to_string(100001 + k % 6);
      sqlite3_bind_text(t, 1, sn.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(t, 2, sku.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(t, 3, color.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(t, 4, size.c_str(), -1, SQLITE_TRANSIENT);
      check(sqlite3_step(t), h);
      sqlite3_reset(t);
    }
  }
  sqlite3_finalize(g);
  sqlite3_finalize(t);
  check(sqlite3_exec(h, "commit", nullptr, nullptr, nullptr), h);
  sqlite3_close(h);
}

// Resident memory in MB, with what the allocator holds free given back.
double residentMb() {
  malloc_trim(0);
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double msSince(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double medianOf(const std::function<double()>& once) {
  std::vector<double> v;
  for (int i = 0; i < runs(); ++i) v.push_back(once());
  return median(v);
}

// Counts the paints of a widget, so a figure never times a grid that did
// not draw.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Key press to painted window: the key goes to the box as the operator's
// would, then the event loop runs until the frame is drawn. The box draws
// in every frame a keystroke makes, with the grid when its rows changed.
double typeKey(QLineEdit* box, PaintCounter& painted, int key, const QString& text) {
  const int before = painted.paints;
  QElapsedTimer t;
  t.start();
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(box, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(box, &release);
  while (painted.paints == before) QCoreApplication::processEvents();
  return msSince(t);
}

const QString kTyped = QStringLiteral("衬衫1234");

// The list the way it worked before, for comparison: every column of the
// product held as QVariants, one folded text per row to search, the shown
// rows copied into the grid's own model with a reset each keystroke.
struct FormerList {
  db::ResultSet rows;
  std::vector<QString> haystacks;
  grid::GridView grid;
  PaintCounter painted;

  FormerList() {
    grid.resize(1000, 560);
    grid.view()->viewport()->installEventFilter(&painted);
    grid.show();
  }
  void open(db::Database& db) {
    rows = goods::queryGoods(db, {}, 2);
    haystacks.clear();
    std::vector<int> fields;
    for (const char* f : {"g_sn", "g_name", "g_jm", "g_sptm", "gg_name", "color_name"})
      fields.push_back(rows.columnIndex(QLatin1String(f)));
    for (int r = 0; r < rows.size(); ++r) {
      QString h;
      for (int c : fields) h += db::valueText(rows.value(r, c)).toCaseFolded() + QChar(0x1f);
      haystacks.push_back(std::move(h));
    }
    show({});
  }
  void show(const QString& text) {
    const QString folded = text.toCaseFolded();
    std::vector<QVariantList> shown;
    for (size_t r = 0; r < haystacks.size(); ++r)
      if (folded.isEmpty() || haystacks[r].contains(folded)) shown.push_back(rows.rows[r]);
    const int before = painted.paints;
    grid.model()->setTable(rows.columns, std::move(shown));
    grid.view()->viewport()->update();
    while (painted.paints == before) QCoreApplication::processEvents();
  }
};

void row(const char* what, double now, double before, const char* unit = "ms") {
  std::printf("%-44s %12.2f %12.2f %s\n", what, now, before, unit);
}

// The screen's columns, as the floor reads them: the parent hands over
// what the opened screen loaded.
const char* const kColumnsVariable = "GARM_BENCH_LIST_COLUMNS";

// One fresh process: a small window painted first (fonts met), then the
// first open of the list to its painted grid, or the floor's SELECT and
// model fill. Prints the milliseconds.
int firstOpenChild(const QString& folder, const QString& what) {
  paths::setProgramFolder(folder);
  dm().connectDB("qmx.mdb");
  {
    QDialog before;
    auto* row = new QHBoxLayout(&before);
    row->addWidget(new QLabel(QStringLiteral("操作员：商品信息管理 0123456789.")));
    row->addWidget(new QLineEdit(QStringLiteral("商品合计")));
    PaintCounter painted;
    before.installEventFilter(&painted);
    before.show();
    while (painted.paints == 0) QCoreApplication::processEvents();
  }
  db::Database& db = dm().db();
  QElapsedTimer t;
  t.start();
  if (what == QLatin1String("floor")) {
    goods::ListQuery q;
    q.columns = qEnvironmentVariable(kColumnsVariable).split(',');
    auto rows = db.query(goods::selectGoods(db, q, 2));
    const lists::ColumnStore store(std::move(rows));
    const goods::LiveFilter filter(store);
    std::printf("%.3f\n", msSince(t));
    if (store.size() != productCount()) return 1;
  } else {
    TF_Spxxgl& screen = forms::get<TF_Spxxgl>();
    screen.resize(1366, 740);
    PaintCounter painted;
    screen.grid->view()->viewport()->installEventFilter(&painted);
    // Shown as the programs open it: the showing activates it, once.
    screen.show();
    while (painted.paints == 0) QCoreApplication::processEvents();
    std::printf("%.3f\n", msSince(t));
    if (screen.loadedRows().size() != productCount()) return 1;
  }
  std::fflush(stdout);
  dm().ADOConn.close();
  return 0;
}

// Median of fresh processes' first opens and of their floors, interleaved.
std::pair<double, double> firstOpen(const QString& folder, const QStringList& columns) {
  qputenv(kColumnsVariable, columns.join(',').toUtf8());
  const auto once = [&](const char* what) {
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--first"), folder, QLatin1String(what)});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) throw std::runtime_error("first open run failed");
    return p.readAllStandardOutput().trimmed().toDouble();
  };
  std::vector<double> opens, floors;
  for (int i = 0; i < runs(); ++i) {
    // The other one goes first every other run.
    if (i % 2) opens.push_back(once("open"));
    floors.push_back(once("floor"));
    if (i % 2 == 0) opens.push_back(once("open"));
  }
  return {median(opens), median(floors)};
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Paint as soon as asked: the platform's pacing of updates (5 ms) is
  // no work of the list's.
  if (qEnvironmentVariableIsEmpty("QT_QPA_UPDATE_IDLE_TIME")) qputenv("QT_QPA_UPDATE_IDLE_TIME", "0");
  QApplication app(argc, argv);
  maker::setMakerInfo();
  if (argc == 4 && QLatin1String(argv[1]) == QLatin1String("--first"))
    return firstOpenChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
  QTemporaryDir dir;
  paths::setProgramFolder(dir.path());
  paths::ensureProgramFolders();
  const QString file = paths::dataFile("qmx.mdb");
  {
    db::Database made;
    made.open(file, true);
    schema::createAllTables(made);
    made.close();
  }
  QElapsedTimer filling;
  filling.start();
  fill(file, productCount());
  std::fprintf(stderr, "filled %d products, %d SKU rows in %lld ms\n", productCount(), productCount() * 30,
               filling.elapsed());
  dm().connectDB("qmx.mdb");
  db::Database& db = dm().db();
  db.query("select count(*) from qmx_goods");  // the file in the page cache before any clock runs

  // Memory first, while nothing else has been allocated: the screen opened
  // once, its list held.
  TF_Spxxgl& screen = forms::get<TF_Spxxgl>();
  screen.resize(1366, 740);
  PaintCounter painted, typed;
  screen.grid->view()->viewport()->installEventFilter(&painted);
  screen.edtSearch->installEventFilter(&typed);
  const double rssBefore = residentMb();
  screen.FormActivate();
  screen.show();
  while (painted.paints == 0) QCoreApplication::processEvents();
  const double rssOpen = residentMb() - rssBefore;
  if (screen.loadedRows().size() != productCount()) throw std::runtime_error("rows missing");
  // GARM_BENCH_SHOT names a folder for pictures of the screens as opened.
  const QString shots = qEnvironmentVariable("GARM_BENCH_SHOT");
  if (!shots.isEmpty()) {
    screen.grab().save(shots + "/products_list.png");
    screen.edtSearch->setText(QStringLiteral("衬衫12"));
    screen.hcjSx();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    screen.grab().save(shots + "/products_search.png");
    TF_Cgjh_Add& picker = forms::get<TF_Cgjh_Add>();
    picker.setOpener({"CJ26121610001", "2026-12-16", 0, "100001", "100001"});
    picker.resize(1366, 740);
    picker.prepare();
    picker.show();
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    picker.grab().save(shots + "/picker_list.png");
    picker.tkey->setText(QStringLiteral("夹克12"));
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    picker.grab().save(shots + "/picker_search.png");
    picker.hide();
    screen.edtSearch->clear();
    screen.FormActivate();
  }

  goods::ListQuery q;
  q.columns = screen.loadedRows().columns();
  const double select = medianOf([&] {
    QElapsedTimer t;
    t.start();
    const auto rows = db.query(goods::selectGoods(db, q, 2));
    return msSince(t);
  });
  const double fillModel = medianOf([&] {
    auto rows = db.query(goods::selectGoods(db, q, 2));
    QElapsedTimer t;
    t.start();
    const lists::ColumnStore store(std::move(rows));
    const goods::LiveFilter filter(store);
    return msSince(t);
  });
  const double open = medianOf([&] {
    const int before = painted.paints;
    QElapsedTimer t;
    t.start();
    screen.FormActivate();
    screen.grid->view()->viewport()->update();
    while (painted.paints == before) QCoreApplication::processEvents();
    return msSince(t);
  });

  // Typed prefix by prefix, then cleared, each median over the runs.
  std::vector<std::vector<double>> keys(size_t(kTyped.size()) + 1);
  std::vector<int> shownAfter(keys.size());
  for (int run = 0; run < runs(); ++run) {
    screen.edtSearch->setFocus();
    for (int i = 0; i < kTyped.size(); ++i) {
      keys[size_t(i)].push_back(typeKey(screen.edtSearch, typed, 0, kTyped.mid(i, 1)));
      shownAfter[size_t(i)] = int(screen.shownRows().size());
    }
    screen.edtSearch->selectAll();
    keys.back().push_back(typeKey(screen.edtSearch, typed, Qt::Key_Backspace, {}));
    shownAfter.back() = int(screen.shownRows().size());
  }
  screen.hide();
  // The children open the same file; this process holds no write lock.
  const auto [firstOpenMs, firstFloorMs] = firstOpen(dir.path(), q.columns);
  if (qEnvironmentVariableIsSet("GARM_BENCH_NOW_ONLY")) {
    std::printf("first open in a process: %.2f ms, floor %.2f ms, ratio %.2f\n", firstOpenMs, firstFloorMs,
                firstOpenMs / firstFloorMs);
    for (size_t i = 0; i < keys.size(); ++i) std::printf("key %zu: %.2f ms\n", i, median(keys[i]));
    std::fflush(stdout);
    dm().ADOConn.close();
    dir.remove();
    return 0;
  }

  // The former way, in the same run.
  FormerList former;
  const double formerRssBefore = residentMb();
  former.open(db);
  const double formerRss = residentMb() - formerRssBefore;
  const double formerSelect = medianOf([&] {
    QElapsedTimer t;
    t.start();
    const auto rows = goods::queryGoods(db, {}, 2);
    return msSince(t);
  });
  const double formerOpen = medianOf([&] {
    QElapsedTimer t;
    t.start();
    former.open(db);
    return msSince(t);
  });
  std::vector<std::vector<double>> formerKeys(keys.size());
  for (int run = 0; run < runs(); ++run) {
    for (int i = 0; i < kTyped.size(); ++i) {
      QElapsedTimer t;
      t.start();
      former.show(kTyped.left(i + 1));
      formerKeys[size_t(i)].push_back(msSince(t));
    }
    QElapsedTimer t;
    t.start();
    former.show({});
    formerKeys.back().push_back(msSince(t));
  }

  std::printf("product list, %d products x 30 SKUs, medians of %d\n", productCount(), runs());
  std::printf("%-44s %12s %12s\n", "", "now", "before");
  row("bare SELECT of the list", select, formerSelect);
  row("model fill (compact rows, search index)", fillModel, formerOpen - formerSelect);
  row("open to painted", open, formerOpen);
  std::printf("%-44s %12.2f %12s\n", "open / (SELECT + fill), at most 1.5", open / (select + fillModel), "");
  std::printf("%-44s %12.2f %12s\n", "first open in a process to painted", firstOpenMs, "");
  std::printf("%-44s %12.2f %12s\n", "  its floor: SELECT + fill, fresh process", firstFloorMs, "");
  std::printf("%-44s %12.2f %12s\n", "first open / floor, at most 1.5", firstOpenMs / firstFloorMs, "");
  for (size_t i = 0; i < keys.size(); ++i) {
    const QString label = i + 1 < keys.size() ? QStringLiteral("key \"%1\" (%2 rows)").arg(kTyped.left(int(i) + 1)).arg(shownAfter[i])
                                              : QStringLiteral("clearing (%1 rows)").arg(shownAfter[i]);
    row(label.toUtf8().constData(), median(keys[i]), median(formerKeys[i]));
  }
  double worst = 0;
  for (const auto& k : keys) worst = std::max(worst, median(k));
  std::printf("%-44s %12.2f %12s\n", "slowest key or clearing, at most 16.7", worst, "");
  row("memory held by the opened list", rssOpen, formerRss, "MB");
  std::fflush(stdout);
  dm().ADOConn.close();
  dir.remove();  // the shop's file is large: gone even if the exit stumbles
  return 0;
}
