/*
 * Logs the operator in for the price tests and inserts products, deriving the short code from the
 * last three characters and five price levels from the sale price.
 */
#include "tests/masterdata_prices/pricesfixture.h"

void PricesTest::SetUp() {
  ScreenTest::SetUp();
  loginAs("admin", "100001", "100001");
}

void PricesTest::addGoods(const Goods& g) {
  db().exec(
      "insert into qmx_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_dzll,g_jy,g_tjsp,g_tj,g_hyj,"
      "g_tjqx,g_scjj,g_pjjj,g_cbj,g_dxdz,gc_sn,gc_cid,dw_name,gg_name) "
      "values (?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,?,2,'件','')",
      {g.sn, g.name, g.sn.right(3), g.jj, g.sj, g.sj + 1, g.sj + 2, g.sj + 3, g.sj + 4, g.sj + 5, g.dzll, int(g.jy),
       g.gcSn});
}
