#include "tests/masterdata_prices/pricesfixture.h"

#include <QWidget>

#include "core/state/state.h"
#include "coreui/lists/listscreen.h"
#include "masterdata/prices/spjjxg_modi.h"
#include "masterdata/prices/spxxgl_tj.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

void PricesTest::SetUp() {
  ProgramFolderTest::SetUp();
  state::resetLogin();
  state::curOperatorName = "admin";
  state::curOperatorSn = "100001";
  state::curRoleSn = "100001";
  windowing::setModalRunner([this](QWidget& w) {
    const QString name = QString::fromLatin1(w.metaObject()->className());
    if (auto* l = qobject_cast<lists::ListScreen*>(&w)) l->FormActivate();
    if (auto* d = qobject_cast<TF_Spxxgl_Tj*>(&w)) d->FormActivate();
    if (auto* d = qobject_cast<TF_Spjjxg_Modi*>(&w)) d->FormActivate();
    if (scripts.contains(name)) scripts[name](w);
  });
}

void PricesTest::TearDown() {
  forms::destroyAll();
  windowing::setModalRunner(nullptr);
  ProgramFolderTest::TearDown();
}

void PricesTest::addGoods(const Goods& g) {
  db().exec(
      "insert into qmx_goods (g_sn,g_name,g_jm,g_jj,g_sj,g_sj1,g_sj2,g_sj3,g_sj4,g_sj5,g_dzll,g_jy,g_tjsp,g_tj,g_hyj,"
      "g_tjqx,g_scjj,g_pjjj,g_cbj,g_dxdz,gc_sn,gc_cid,dw_name,gg_name) "
      "values (?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0,0,0,0,?,2,'件','')",
      {g.sn, g.name, g.sn.right(3), g.jj, g.sj, g.sj + 1, g.sj + 2, g.sj + 3, g.sj + 4, g.sj + 5, g.dzll, int(g.jy),
       g.gcSn});
}

QString PricesTest::text(const QString& sql, const db::Params& params) {
  return db::valueText(db().scalar(sql, params));
}

double PricesTest::number(const QString& sql, const db::Params& params) { return db().scalar(sql, params).toDouble(); }
