#include "tests/masterdata_partners/partnersfixture.h"

#include <QWidget>

#include "core/state/settings.h"
#include "core/state/state.h"
#include "coreui/lists/editdialog.h"
#include "coreui/lists/listscreen.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

void PartnersTest::SetUp() {
  ProgramFolderTest::SetUp();
  db().exec("insert into qmx_user (u_sn,u_name,u_jy) values ('100002','张三',0)");
  db().exec("insert into qmx_user (u_sn,u_name,u_jy) values ('100003','李四',1)");
  state::resetLogin();
  state::curOperatorName = "admin";
  state::curOperatorSn = "100001";
  state::curRoleSn = "100001";
  settings::resetDefaults();
  windowing::setModalRunner([this](QWidget& w) {
    const QString name = QString::fromLatin1(w.metaObject()->className());
    if (auto* l = qobject_cast<lists::ListScreen*>(&w)) l->FormActivate();
    if (auto* d = qobject_cast<lists::EditDialog*>(&w)) d->FormActivate();
    if (scripts.contains(name)) scripts[name](w);
  });
}

void PartnersTest::TearDown() {
  forms::destroyAll();
  windowing::setModalRunner(nullptr);
  ProgramFolderTest::TearDown();
}

QString PartnersTest::text(const QString& sql, const db::Params& params) {
  return db::valueText(db().scalar(sql, params));
}

qint64 PartnersTest::count(const QString& sql, const db::Params& params) { return db().scalar(sql, params).toLongLong(); }

partners::PartnerInput PartnersTest::named(const QString& name, double amount) {
  partners::PartnerInput in;
  in.name = name;
  in.amount = amount;
  in.typeSn = "1001";
  in.typeName = "一级";
  return in;
}
