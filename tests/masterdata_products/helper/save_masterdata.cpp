// A workstation saving master records while another does the same:
//
//   save_masterdata <where> <work> <count>
//
// <where> is --file <database file>, or --host <h> --port <p> --database <d>
// --user <u> [--passfile <f>] for a PostgreSQL database. <work>:
//   goods-proposed  products under the code automatic numbering proposes,
//                   read before the save as the add dialog does
//   goods-typed     products under the codes T0001, T0002, … typed by hand
//   units, brands, express   the names 名称1, 名称2, … of that list
// Each save is one call of the routine the dialogs use. Prints how many
// saves were refused because the other workstation had taken the name or
// code, and how many products moved on to another code; exit code 1 at any
// other failure, 2 for a wrong command line.
#include <QString>
#include <QStringList>
#include <cstdio>
#include <exception>

#include "core/db/database.h"
#include "core/services/codes.h"
#include "masterdata/codes/rules/smalllists.h"
#include "masterdata/products/rules/goods.h"
#include "platform/base/usererror.h"
#include "tests/concurrency/helper/workstation.h"

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: save_masterdata (--file F | --host H --port P --database D --user U [--passfile F]) "
               "(goods-proposed|goods-typed|units|brands|express) COUNT\n");
  return 2;
}

goods::Fields product(const QString& code) {
  goods::Fields f;
  f.gcSn = "10001";
  f.gcCid = 3;
  f.className = QStringLiteral("上衣");
  f.code = code;
  f.name = "商品" + code;
  f.unit = QStringLiteral("件");
  f.colorzSn = f.cmzSn = "100001";
  return f;
}

QString expectedRefusal(const QString& work) {
  if (work == "goods-typed") return goods::kCodeExists;
  if (work == "brands") return QStringLiteral("品牌厂商不能重复！");
  if (work == "express") return QStringLiteral("公司名称已经存在！");
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  QStringList args = workstation::arguments(argc, argv);
  const std::optional<workstation::Where> where = workstation::takeWhere(args);
  if (!where) return usage();
  bool countOk = false;
  const int count = args.size() == 2 ? args[1].toInt(&countOk) : 0;
  if (!countOk || count < 0) return usage();
  const QString work = args[0];

  int refused = 0, moved = 0, done = 0;
  try {
    db::Database db;
    where->open(db);
    for (; done < count; ++done) {
      const QString name = QStringLiteral("名称") + QString::number(done + 1);
      try {
        if (work == "goods-proposed") {
          goods::Fields f = product(newGoodsCode(db, "3"));
          f.proposedCode = f.code;
          const auto saved = goods::saveNew(db, f, [](const QString&) { return true; });
          if (saved && !saved->notice.isEmpty()) ++moved;
        } else if (work == "goods-typed") {
          goods::saveNew(db, product("T" + QString::number(done + 1).rightJustified(4, '0')),
                         [](const QString&) { return true; });
        } else if (work == "units") {
          smalllists::addUnit(db, name);
        } else if (work == "brands") {
          smalllists::addBrand(db, name);
        } else if (work == "express") {
          smalllists::addExpress(db, name);
        } else {
          return usage();
        }
      } catch (const UserError& e) {
        // Only the refusal of a name or code taken by the other workstation.
        if (e.text() != expectedRefusal(work)) throw;
        ++refused;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s %d failed: %s\n", qPrintable(work), done + 1, e.what());
    return 1;
  }
  std::printf("%d %d\n", refused, moved);
  return 0;
}
