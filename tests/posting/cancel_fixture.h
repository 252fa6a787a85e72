#pragma once
#include <map>

#include "core/state/state.h"
#include "posting/audit/cancelaudit.h"
#include "tests/posting/sales_fixture.h"

// Documents audited and cancelled on the sales fixture's shop (and 3 of G2
// at 9, red M, received on its day), with what
// the ledgers, stock and balances hold before and after. Values the audit
// sets and the cancel keeps are left out of the picture: the goods' last
// purchase price and supplier, the handlers' use counters, the lines' links
// and done quantities, and the log.
class CancelTest : public SalesTest {
 protected:
  using Picture = std::map<QString, QStringList>;

  void SetUp() override {
    SalesTest::SetUp();
    ctx.settings.invoiceLedger = true;
    // Nothing below zero in the cells unless a case allows it.
    ctx.settings.negativeStockAllowed = false;
    shirt("G2");
    receipt("CJ2603050002", {{"G2", 3, 9, {{"01", "M", 3}}}});
    audit("CJ2603050002");
    db().exec("UPDATE qmx_goods SET g_xspl=0");
  }

  Picture picture() {
    static const std::pair<const char*, const char*> queries[] = {
        {"goods ledger", "SELECT id, gl_djh, gl_sqsl, gl_sqje, gl_kc, gl_kczje, gl_pjjj FROM qmx_goodslist ORDER BY id"},
        {"size ledger", "SELECT id, gl_djh, gl_sl FROM qmx_goodslistmx ORDER BY id"},
        {"stock", "SELECT g_sn, ck_sn, kc_sl, kc_zsl, kc_xssl, kc_cbj FROM qmx_kcsp ORDER BY g_sn, ck_sn"},
        {"goods", "SELECT g_sn, g_kc, g_pjjj, g_cgpl, g_xspl FROM qmx_goods ORDER BY g_sn"},
        {"cells", "SELECT g_sn, ck_sn, color_sn, cm_sn, t_sl FROM qmx_tkc WHERE t_sl<>0 ORDER BY g_sn, color_sn, cm_sn"},
        {"month rows", "SELECT js_rq, ck_sn, js_sl, js_zje FROM qmx_kcjs ORDER BY js_rq, ck_sn"},
        {"cash", "SELECT id, gl_djh, xj_je, xj_ljje, xj_kmmc FROM qmx_xjyh ORDER BY id"},
        {"expenses", "SELECT id, gl_djh, fy_je FROM qmx_yyfy ORDER BY id"},
        {"partner ledger", "SELECT id, gl_djh, k_yfje, k_sfje, k_ljje FROM qmx_ysyfk ORDER BY id"},
        {"registrations", "SELECT id, gl_djh, gl_djh2, k_check FROM qmx_ysyfk_dj ORDER BY id"},
        {"invoice ledger", "SELECT id, gl_djh, fp_yfje, fp_ljje FROM qmx_fpdjb ORDER BY id"},
        {"balances", "SELECT 'kh', kh_lwje FROM qmx_khxx UNION ALL SELECT 'ghs', ghs_lwje FROM qmx_ghsxx"},
        {"receipts", "SELECT j_sn, j_status, j_checker, j_chkrq, j_hkje, coalesce(j_crk,0) FROM qmx_jhd ORDER BY id"},
        {"returns", "SELECT gl_djh, th_status, th_checker, th_chkrq, th_hkje FROM qmx_thd ORDER BY id"},
        {"sales", "SELECT gl_djh, ls_status, ls_checker, ls_chkrq, coalesce(ls_hkje,0), coalesce(ls_dhbz,0) FROM qmx_lsxsd ORDER BY id"},
        {"customer returns", "SELECT gl_djh, th_status, th_checker, th_chkrq, th_hkje, th_qk FROM qmx_xsthd ORDER BY id"},
        {"members", "SELECT hy_sn, hy_jf, hy_zjf, hy_zhje, hy_zje, hy_cs, hl_sn FROM qmx_hyxx ORDER BY hy_sn"},
        {"till", "SELECT gl_djh FROM qmx_posxsd UNION ALL SELECT gl_djh FROM qmx_posxssp"},
    };
    Picture p;
    for (const auto& [name, sql] : queries) {
      QStringList rows;
      for (const auto& r : db().query(sql).rows) {
        QStringList values;
        for (const QVariant& v : r)
          values << (v.isNull() ? QStringLiteral("null")
                     : v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong ||
                             v.typeId() == QMetaType::Int
                         ? QString::number(v.toDouble(), 'f', 4)
                         : v.toString());
        rows << values.join('|');
      }
      p[QString::fromLatin1(name)] = rows;
    }
    return p;
  }

  // The differences between two pictures, one line per table.
  static QStringList differences(const Picture& a, const Picture& b) {
    QStringList out;
    for (const auto& [name, rows] : a)
      if (b.at(name) != rows) out << name + ": " + rows.join("; ") + "  ->  " + b.at(name).join("; ");
    return out;
  }

  void auditAny(const QString& docNo) {
    posting::auditDocument(db(), kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
  }
  void cancelAny(const QString& docNo) {
    posting::cancelDocument(db(), kind(docNo.left(2).toLatin1().constData()), docNo, ctx);
  }
  int logCount() { return count("SELECT count(*) FROM qmx_log"); }
};
