/*
 * Edits a single rich text note that is stored as HTML. FormActivate loads the row with the lowest
 * id and resets the format controls; the controls' signals then pass through mergeFormat to the
 * editor. The find and clock buttons work on the editor's text cursor. Closing goes through done,
 * which saves with saveNote before the dialog may end.
 */
#include "shell/reminders/bqjl.h"

#include <QComboBox>
#include <QDateTime>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "platform/ui/guard.h"
#include "shell/rules/firstrow.h"
#include "core/state/dates.h"

namespace {

// FormActivate selects the first entry, so its place at the front makes black the starting colour.
// The colour travels as the combo item's data, and the index handler reads it back from there.
const std::pair<const char*, Qt::GlobalColor> kColors[] = {
    {"黑色", Qt::black}, {"红色", Qt::red},   {"蓝色", Qt::blue},    {"绿色", Qt::darkGreen},
    {"黄色", Qt::yellow}, {"紫色", Qt::magenta}, {"灰色", Qt::gray}, {"白色", Qt::white}};

QToolButton* toggle(QWidget* parent, const char* name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setCheckable(true);
  return b;
}

}  // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Bqjl");
  setWindowTitle(QStringLiteral("便签记录"));
  resize(720, 520);
  note = new QTextEdit(this);
  note->setObjectName("note");
  note->setAcceptRichText(true);
  tFind = new QLineEdit(this);
  tFind->setObjectName("tFind");
  btnFind = new QPushButton(QStringLiteral("查找(F5)"), this);
  btnFind->setObjectName("btnFind");
  // Without this, Enter in a dialog field could press the button by itself.
  btnFind->setAutoDefault(false);
  btnClock = new QToolButton(this);
  btnClock->setObjectName("btnClock");
  btnClock->setText(QStringLiteral("时间"));
  comFont = new QFontComboBox(this);
  comFont->setObjectName("comFont");
  tSize = new QSpinBox(this);
  tSize->setObjectName("tSize");
  tSize->setRange(6, 72);
  comColor = new QComboBox(this);
  comColor->setObjectName("comColor");
  for (const auto& [name, color] : kColors) comColor->addItem(QString::fromUtf8(name), QColor(color));
  btnB = toggle(this, "btnB", "B");
  btnI = toggle(this, "btnI", "I");
  btnU = toggle(this, "btnU", "U");

  auto* bar = new QHBoxLayout;
  bar->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
  bar->addWidget(tFind);
  bar->addWidget(btnFind);
  bar->addWidget(btnClock);
  bar->addWidget(new QLabel(QStringLiteral("字体"), this));
  bar->addWidget(comFont);
  bar->addWidget(new QLabel(QStringLiteral("大小"), this));
  bar->addWidget(tSize);
  bar->addWidget(comColor);
  bar->addWidget(btnB);
  bar->addWidget(btnI);
  bar->addWidget(btnU);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(bar);
  layout->addWidget(note);

  ui::connectGuarded(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
  connect(btnClock, &QToolButton::clicked, this, [this] { btnClockClick(); });
  connect(btnB, &QToolButton::toggled, this,
          [this](bool on) { mergeFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); }); });
  connect(btnI, &QToolButton::toggled, this,
          [this](bool on) { mergeFormat([on](QTextCharFormat& f) { f.setFontItalic(on); }); });
  connect(btnU, &QToolButton::toggled, this,
          [this](bool on) { mergeFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); }); });
  connect(comFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
    mergeFormat([&font](QTextCharFormat& f) { f.setFontFamilies({font.family()}); });
  });
  connect(tSize, &QSpinBox::valueChanged, this,
          [this](int size) { mergeFormat([size](QTextCharFormat& f) { f.setFontPointSize(size); }); });
  connect(comColor, &QComboBox::currentIndexChanged, this, [this](int index) {
    const QColor color = comColor->itemData(index).value<QColor>();
    mergeFormat([color](QTextCharFormat& f) { f.setForeground(color); });
  });
}


// Starts from an empty format in which the callback sets one property, so merging leaves the
// text's other properties alone: making a red word bold keeps it red. With a selection the
// selected text changes; otherwise the change applies to what is typed next.
void TF_Bqjl::mergeFormat(const std::function<void(QTextCharFormat&)>& change) {
  QTextCharFormat f;
  change(f);
  note->mergeCurrentCharFormat(f);
}

void TF_Bqjl::FormActivate() {
  const QVariant text = dm().db().scalar("select bq_txt from qmx_bqjl order by id limit 1");
  note->setHtml(db::valueText(text));
  // The controls are set after the note is loaded. One whose value really changes here emits its
  // signal, so the new setting also runs through mergeFormat.
  tSize->setValue(12);
  comFont->setCurrentFont(QFont(QStringLiteral("宋体")));
  comColor->setCurrentIndex(0);
  tFind->clear();
}

void TF_Bqjl::btnClockClick() {
  // Inserting through the cursor replaces selected text. The stamp uses the 24-hour clock, e.g.
  // 2024-05-01 16:30.
  note->textCursor().insertText(dates::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
}

void TF_Bqjl::btnFindClick() {
  const QString word = tFind->text().trimmed();
  if (word.isEmpty()) return;
  // The search starts at the top of the document and ignores case, so pressing the button again
  // returns to the same first occurrence.
  const QTextCursor found = note->document()->find(word);
  if (found.isNull()) return;
  // One character selected at the start of the first occurrence.
  QTextCursor c(note->document());
  c.setPosition(found.selectionStart());
  // The anchor stays at the start while the position moves on by one: a hit at 10 selects from 10
  // to 11.
  c.setPosition(found.selectionStart() + 1, QTextCursor::KeepAnchor);
  note->setTextCursor(c);
  note->setFocus();
}

void TF_Bqjl::confirmKey() {
  ui::guard(this, [this] { btnFindClick(); });
}

void TF_Bqjl::saveNote() {
  // A note of nothing but blanks is replaced by the placeholder text before it is written, and the
  // editor shows that text too.
  if (note->toPlainText().trimmed().isEmpty()) note->setPlainText(QStringLiteral("无内容"));
  db::Database& db = dm().db();
  db::ScopedTransaction t(db);
  firstrow::write(db, "qmx_bqjl", {{"bq_txt", note->toHtml()}});
  // Reached only when the write did not throw.
  t.commit();
}

// In a QDialog both accept and reject end in done, so this one override covers both ways of
// closing.
void TF_Bqjl::done(int result) {
  // The note is kept however the notepad closes; a failed save keeps it open.
  if (!ui::guard(this, [this] { saveNote(); })) return;
  BaseDialog::done(result);
}
