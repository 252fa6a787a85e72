/*
 * Shows one tip from qmx_mryt at a time and records in the table which one was shown last.
 * activateOn chooses the tip for the day, the two step buttons move by id from currentId_, and all
 * of them end in showTip, which marks the row and sets the text. showTip dates the row with
 * today_, so activateOn has to run before a step.
 */
#include "shell/reminders/mryt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "platform/ui/guard.h"

TF_Mryt::TF_Mryt(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Mryt");
  setWindowTitle(QStringLiteral("每日一贴"));
  auto* group = new QGroupBox(QStringLiteral("操作提示"), this);
  tip = new QLabel(group);
  tip->setObjectName("tip");
  tip->setWordWrap(true);
  tip->setFixedWidth(290);
  tip->setMinimumHeight(120);
  tip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* gl = new QVBoxLayout(group);
  gl->addWidget(tip);
  chkShow = new QCheckBox(QStringLiteral("启动时显示"), this);
  chkShow->setObjectName("chkShow");
  btnPrev = new QPushButton(QStringLiteral("上一贴"), this);
  btnPrev->setObjectName("btnPrev");
  btnNext = new QPushButton(QStringLiteral("下一贴"), this);
  btnNext->setObjectName("btnNext");
  btnExit = new QPushButton(QStringLiteral("退出"), this);
  btnExit->setObjectName("btnExit");
  for (QPushButton* b : {btnPrev, btnNext, btnExit}) b->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(chkShow);
  buttons->addStretch();
  buttons->addWidget(btnPrev);
  buttons->addWidget(btnNext);
  buttons->addWidget(btnExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addLayout(buttons);
  ui::connectGuarded(btnPrev, &QPushButton::clicked, this, [this] { btnPrevClick(); });
  ui::connectGuarded(btnNext, &QPushButton::clicked, this, [this] { btnNextClick(); });
  ui::connectGuarded(btnExit, &QPushButton::clicked, this, [this] { btnExitClick(); });
}

void TF_Mryt::activateOn(const QDate& today) {
  today_ = today;
  db::Database& db = dm().db();
  currentId_ = QStringLiteral("0");
  // The checkbox must be loaded before showTip runs, because showTip writes its state back;
  // loading it later would overwrite the stored switch with a stale one.
  chkShow->setChecked(db::valueText(db.scalar("select t_mryt from qmx_txdisp order by id limit 1")) ==
                      QLatin1String("1"));
  // The marked tip sorts behind the unmarked ones. With tips 1, 2 and 3 and tip 1 marked, the rows
  // are 2 and 3, and an undated 2 is shown. With 2 marked, 1 leads; if its date is an earlier day,
  // the second row, 3, is shown.
  const db::ResultSet r = db.query("select id, mr_ts, mr_rq from qmx_mryt order by mr_state, id limit 2");
  const QString day = today.toString(QStringLiteral("yyyy-MM-dd"));
  if (r.empty()) {
    tip->clear();
    return;
  }
  const QString firstDate = r.text(0, "mr_rq");
  if (firstDate.isEmpty() || firstDate == day) {
    showTip(r.text(0, "id"), r.text(0, "mr_ts"));
  } else if (r.size() > 1) {
    showTip(r.text(1, "id"), r.text(1, "mr_ts"));
  } else {
    // Reached when the table holds a single tip dated another day, which is then shown again.
    const db::ResultSet first = db.query("select id, mr_ts from qmx_mryt order by id limit 1");
    showTip(first.text(0, "id"), first.text(0, "mr_ts"));
  }
}

void TF_Mryt::showTip(const QString& id, const QString& text) {
  db::Database& db = dm().db();
  currentId_ = id;
  {
    // Clearing all marks and setting the new one belong together, so that no reader finds the
    // table between the two steps without a mark.
    db::ScopedTransaction t(db);
    db.exec("update qmx_mryt set mr_state='0'");
    db.exec("update qmx_mryt set mr_state='1', mr_rq=? where id=?",
            {today_.toString(QStringLiteral("yyyy-MM-dd")), id.toLongLong()});
    t.commit();
  }
  storeShowSwitch();
  tip->setText(text);
}

void TF_Mryt::storeShowSwitch() {
  dm().db().exec("update qmx_txdisp set t_mryt=?", {chkShow->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
}

void TF_Mryt::btnNextClick() {
  db::Database& db = dm().db();
  db::ResultSet r = db.query("select id, mr_ts from qmx_mryt where id>? order by id limit 1", {currentId_.toLongLong()});
  // Past the highest id it wraps to the lowest: with ids 1, 2 and 5, the step from 5 leads to 1.
  if (r.empty()) r = db.query("select id, mr_ts from qmx_mryt order by id limit 1");
  if (!r.empty()) showTip(r.text(0, "id"), r.text(0, "mr_ts"));
}

void TF_Mryt::btnPrevClick() {
  db::Database& db = dm().db();
  db::ResultSet r =
      db.query("select id, mr_ts from qmx_mryt where id<? order by id desc limit 1", {currentId_.toLongLong()});
  // The mirror case: before the lowest id it wraps to the highest.
  if (r.empty()) r = db.query("select id, mr_ts from qmx_mryt order by id desc limit 1");
  if (!r.empty()) showTip(r.text(0, "id"), r.text(0, "mr_ts"));
}

void TF_Mryt::btnExitClick() {
  // Stored here as well, since the box may have been changed after the last showTip.
  storeShowSwitch();
  reject();
}
