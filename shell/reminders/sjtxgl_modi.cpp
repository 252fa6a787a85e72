/*
 * Reuses the add dialog to edit a stored reminder: the caller sets reminderId before activation,
 * which loads the record into the widgets, and OK writes them back under that id.
 */
#include "shell/reminders/sjtxgl_modi.h"

#include <QComboBox>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"

TF_Sjtxgl_Modi::TF_Sjtxgl_Modi(QWidget* parent) : TF_Sjtxgl_Add(parent) {
  setObjectName("TF_Sjtxgl_Modi");
  setWindowTitle(QStringLiteral("修改商品提醒"));
}

void TF_Sjtxgl_Modi::FormActivate() {
  fillLists();
  show(reminders::load(dm().db(), reminderId));
}

void TF_Sjtxgl_Modi::btnOKClick() {
  reminders::modify(dm().db(), reminderId, fields(), state::curOperatorName);
  accept();
}
