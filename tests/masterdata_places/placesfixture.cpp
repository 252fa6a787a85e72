#include "tests/masterdata_places/placesfixture.h"

#include <QWidget>

#include "core/state/state.h"
#include "coreui/lists/editdialog.h"
#include "coreui/lists/listscreen.h"
#include "platform/ui/forms.h"
#include "platform/ui/windowing.h"

void PlacesTest::SetUp() {
  ProgramFolderTest::SetUp();
  db().exec("delete from qmx_admin");
  const char* op = "insert into qmx_admin (a_sn,a_name,r_sn,a_pwd,a_zreoje,a_pos,a_jy,a_jyt) values (?,?,?,'',0,0,0,0)";
  db().exec(op, {"100001", "admin", "100001"});
  db().exec(op, {"100002", "zhang", "100003"});
  db().exec(op, {"100003", "li", "100002"});
  state::resetLogin();
  state::curOperatorName = "admin";
  state::curOperatorSn = "100001";
  state::curRoleSn = "100001";
  windowing::setModalRunner([this](QWidget& w) {
    const QString name = QString::fromLatin1(w.metaObject()->className());
    if (auto* l = qobject_cast<lists::ListScreen*>(&w)) l->FormActivate();
    if (auto* d = qobject_cast<lists::EditDialog*>(&w)) d->FormActivate();
    if (scripts.contains(name)) scripts[name](w);
  });
}

void PlacesTest::TearDown() {
  forms::destroyAll();
  windowing::setModalRunner(nullptr);
  ProgramFolderTest::TearDown();
}

QString PlacesTest::text(const QString& sql, const db::Params& params) { return db::valueText(db().scalar(sql, params)); }

qint64 PlacesTest::count(const QString& sql, const db::Params& params) { return db().scalar(sql, params).toLongLong(); }
