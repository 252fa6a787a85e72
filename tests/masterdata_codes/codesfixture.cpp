/*
 * Writes colour and size groups and products straight into the tables, so that barcode tests start
 * from known fragments. Each group builder adds the group row, then one new code and one
 * membership per fragment, in the order given. The codes come from counters that run on through a
 * test, so two groups never share a code made here. skuCodes reads back what a rebuild has stored.
 */
#include "tests/masterdata_codes/codesfixture.h"

QStringList CodesTest::makeColorGroup(const QString& sn, const QStringList& fragments) {
  db().exec("insert into qmx_colorz (colorz_sn, colorz_name, colorz_note) values (?, ?, '')", {sn, "组" + sn});
  QStringList codes;
  for (const QString& f : fragments) {
    // With fragments "1" and "12" the first group gets 200001 named c1 and 200002 named c12.
    const QString code = QString::number(nextColor_++);
    db().exec("insert into qmx_color (color_sn, color_name, color_jm, color_tm, color_click) values (?, ?, '', ?, 0)",
              {code, "c" + f, f});
    db().exec("insert into qmx_colorz2 (colorz_sn, color_sn) values (?, ?)", {sn, code});
    codes << code;
  }
  return codes;
}

QStringList CodesTest::makeSizeGroup(const QString& sn, const QStringList& fragments) {
  db().exec("insert into qmx_cmz (cmz_sn, cmz_name, cmz_note, cm_sn) values (?, ?, '', '')", {sn, "组" + sn});
  QStringList codes;
  for (const QString& f : fragments) {
    const QString code = QString::number(nextSize_++);
    db().exec("insert into qmx_cm (cm_sn, cm_name, cm_jm, cm_tm) values (?, ?, '', ?)", {code, "s" + f, f});
    db().exec("insert into qmx_cmz2 (cmz_sn, cm_sn) values (?, ?)", {sn, code});
    codes << code;
  }
  return codes;
}

void CodesTest::makeProduct(const QString& sn, const QString& name, const QString& barcode, const QString& colorz,
                            const QString& cmz, int format) {
  // The group names are built from the codes just as the group builders do, so code and name
  // agree. Nothing here checks that the groups exist.
  db().exec(
      "insert into qmx_goods (g_sn, g_name, g_jm, g_sptm, g_tmtype, colorz_sn, cmz_sn, g_jy, g_sj, gg_name, "
      "dw_name, color_name, cmz_name, gc_sn) values (?, ?, '', ?, ?, ?, ?, 0, 12.5, '款', '件', ?, ?, '1000')",
      {sn, name, barcode, format, colorz, cmz, "组" + colorz, "组" + cmz});
}

QStringList CodesTest::skuCodes(const QString& goodsSn) {
  // Ordering by id makes the order of insertion part of what the tests compare.
  const auto rows = db().query("select tm_tm from qmx_tm where g_sn = ? order by id", {goodsSn});
  QStringList codes;
  for (int i = 0; i < rows.size(); ++i) codes << rows.text(i, "tm_tm");
  return codes;
}
