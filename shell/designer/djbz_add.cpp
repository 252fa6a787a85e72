/*
 * Edits one remark text, either as a new row or as a change to the chooser's current row,
 * depending on btnFlag. Activation loads the fields and remembers the row's serial; save
 * normalises the text, rejects blanks and duplicates, writes the row and refreshes the chooser.
 */
#include "shell/designer/djbz_add.h"

#include <QLineEdit>

#include "core/datamodule/datamodule.h"
#include "core/services/codes.h"
#include "core/services/text.h"
#include "platform/base/usererror.h"
#include "platform/ui/forms.h"
#include "platform/ui/inputfilter.h"
#include "shell/designer/djbz.h"

TF_Djbz_Add::TF_Djbz_Add(QWidget* parent)
    : EditDialog("TF_Djbz_Add", QStringLiteral("增加常用备注信息"), QStringLiteral("保存(F5)"),
                 QStringLiteral("退出(Esc)"), parent) {
  edtName = addField(QStringLiteral("内容："), new QLineEdit(this));
  edtName->setMaxLength(32);
  inputfilter::install(edtName);
}

void TF_Djbz_Add::FormActivate() {
  // Cleared before the branch, so that adding never carries a serial left from an earlier
  // modification.
  sn_.clear();
  if (btnFlag == QLatin1String("1")) {
    setWindowTitle(QStringLiteral("增加常用备注信息"));
    edtName->clear();
  } else {
    setWindowTitle(QStringLiteral("修改常用备注信息"));
    const TF_Djbz& list = forms::get<TF_Djbz>();
    sn_ = list.currentText("dj_sn");
    edtName->setText(list.currentText("dj_name"));
  }
  edtName->setFocus();
}

void TF_Djbz_Add::save() {
  const QString typed = edtName->text().trimmed();
  if (typed.isEmpty()) throw UserError(QStringLiteral("备注信息必须填写！"));
  // Compared as stored, so a text that differs only in what the
  // normalisation changes is a duplicate too.
  const QString name = sanitizeTextKeepStar(typed);
  saveIn(dm().db(), [&](db::Database& db) {
    // Whatever is not "1" counts as a modification, the same split as in FormActivate.
    const bool modify = btnFlag != QLatin1String("1");
    // A modification leaves its own serial out of the count, so saving an unchanged text finds 0
    // rows and passes, while the same text under another serial counts 1 and is refused.
    const QVariant taken = modify ? db.scalar("select count(*) from qmx_djbz where dj_name=? and dj_sn<>?", {name, sn_})
                                  : db.scalar("select count(*) from qmx_djbz where dj_name=?", {name});
    if (taken.toLongLong() > 0)
      throw UserError(QStringLiteral("备注信息不能重复！"));
    if (modify)
      db.exec("update qmx_djbz set dj_name=? where dj_sn=?", {name, sn_});
    else
      db.exec("insert into qmx_djbz (dj_sn,dj_name,dj_pl) values (?,?,0)", {nextSerial(db, "qmx_djbz", "dj_sn"), name});
  });
  if (forms::exists<TF_Djbz>()) forms::get<TF_Djbz>().reopen();
}
