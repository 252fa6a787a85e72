/*
 * Edits a report template in a dialog, with a canvas for the bands and objects beside a panel for
 * the selected object's properties. Both show the Designer's one model_, kept in millimetres, and
 * share the selection in band_ and object_. Mouse, keys and panel fields lead to methods that
 * alter the model and then call changed(), which resizes the canvas, refills the panel and emits
 * modelChanged. While the panel is being refilled, syncing_ keeps its signals from being taken for
 * input. Loading and saving replace or write the whole model.
 */
#include "platform/report/designer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "platform/report/report.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"

namespace report {

namespace {

// 96 pixels to an inch of 25.4 mm, about 3.78 per millimetre, so a 210 mm page is some 793 pixels
// wide.
const double kPixelsPerMm = 96.0 / 25.4;

// Rounds to half millimetres: 3.3 becomes 3.5 and 3.2 becomes 3.0.
double snap(double mm) { return std::round(mm * 2) / 2; }

QString bandCaption(const Band& b) {
  QString s = bandKindCaption(b.kind);
  if (!b.dataSet.isEmpty()) s += QStringLiteral("：") + b.dataSet;
  if (!b.condition.isEmpty()) s += QStringLiteral("：") + b.condition;
  return s;
}

}  // namespace

// The drawing surface: the page with its bands stacked as they are defined.
class DesignCanvas : public QWidget {
 public:
  explicit DesignCanvas(Designer* d) : QWidget(d), d_(d) {
    // Lets the canvas take the focus by click or Tab. It handles no keys itself, so they travel up
    // to Designer::keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
  }

  void updateSize() {
    const Template& t = d_->model_;
    // With the number of bands as index, bandTop gives the end of the last band plus one caption
    // strip.
    double h = d_->bandTop(int(t.bands.size())) + t.page.marginBottom;
    // A page is drawn whole, however little it holds yet; a roll is as
    // long as its bands.
    if (!t.page.rollPaper) h = std::max(h, t.page.height());
    // The extra pixel keeps the closing lines on the right and bottom edges inside the widget.
    setFixedSize(int(t.page.width() * kPixelsPerMm) + 1, int(h * kPixelsPerMm) + 1);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const Template& t = d_->model_;
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const double k = kPixelsPerMm, left = t.page.marginLeft, usable = t.page.width() - left - t.page.marginRight;
    p.setPen(QPen(QColor(215, 215, 215), 1, Qt::DotLine));
    p.drawRect(QRectF(left * k, t.page.marginTop * k, usable * k,
                      (height() / k - t.page.marginTop - t.page.marginBottom) * k));
    for (int i = 0; i < t.bands.size(); ++i) {
      const Band& b = t.bands[i];
      // bandTop is where a band's contents begin; its caption fills the strip just above.
      double top = d_->bandTop(i);
      QRectF caption(left * k, (top - Designer::kBandCaption) * k, usable * k, Designer::kBandCaption * k);
      p.fillRect(caption, i == d_->band_ ? QColor(200, 215, 240) : QColor(230, 230, 230));
      p.setPen(Qt::darkGray);
      p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 8));
      p.drawText(caption.adjusted(4, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(b));
      p.setPen(QPen(Qt::lightGray, 1, Qt::DashLine));
      p.drawRect(QRectF(left * k, top * k, usable * k, b.height * k));

      // Objects are placed relative to their band. Copies shifted to page positions go through
      // paintPage, so the model itself stays untouched.
      PreparedPage page;
      for (const ReportObject& o : b.objects) {
        PlacedObject placed{o};
        placed.object.x += left;
        placed.object.y += top;
        page.objects.push_back(placed);
      }
      paintPage(p, page, k);
      // A second pass, so that outlines and the selection lie above the drawn objects and an
      // object without visible content can still be found.
      for (int j = 0; j < b.objects.size(); ++j) {
        const ReportObject& o = b.objects[j];
        QRectF r((left + o.x) * k, (top + o.y) * k, o.width * k, o.height * k);
        bool sel = i == d_->band_ && j == d_->object_;
        p.setPen(QPen(sel ? Qt::blue : QColor(190, 190, 190), 1, sel ? Qt::SolidLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        // A 6-pixel square centred on the lower right corner, where a press starts resizing.
        if (sel) p.fillRect(QRectF(r.right() - 3, r.bottom() - 3, 6, 6), Qt::blue);
      }
    }
  }

  void mousePressEvent(QMouseEvent* e) override {
    // The focus has to move before select runs: a text field being edited then finishes and stores
    // its text in the object that is still selected.
    setFocus();
    const Template& t = d_->model_;
    // mx counts from the left margin, as object positions do, while my counts from the top of the
    // page and is made relative to the band in the loop.
    const double mx = e->position().x() / kPixelsPerMm - t.page.marginLeft, my = e->position().y() / kPixelsPerMm;
    for (int i = 0; i < t.bands.size(); ++i) {
      double top = d_->bandTop(i);
      // The caption strip belongs to its band, so a click on the caption selects the band.
      if (my < top - Designer::kBandCaption || my > top + t.bands[i].height) continue;
      const auto& objs = t.bands[i].objects;
      // Runs backwards because later objects are drawn on top: where objects 0 and 1 overlap, the
      // click goes to 1.
      for (int j = int(objs.size()) - 1; j >= 0; --j) {
        const ReportObject& o = objs[j];
        double ox = mx - o.x, oy = my - top - o.y;
        // One millimetre of tolerance on each side lets a line of zero height be hit.
        if (ox >= -1 && oy >= -1 && ox <= o.width + 1 && oy <= o.height + 1) {
          d_->select(i, j);
          // A press within 1.5 mm of the lower right corner resizes, any other moves: on a 20 x 10
          // mm object, (19, 9) resizes and (10, 5) moves.
          resizing_ = std::abs(ox - o.width) <= 1.5 && std::abs(oy - o.height) <= 1.5;
          dragging_ = true;
          start_ = e->position();
          startRect_ = QRectF(o.x, o.y, o.width, o.height);
          return;
        }
      }
      d_->select(i, -1);
      return;
    }
    d_->select(-1, -1);
  }

  // Works from the press point and the starting rectangle, not from the previous event. Small
  // steps would otherwise be lost: a single 0.2 mm snaps to 0, while five of them measured from
  // the start make 1.0. The distance is snapped rather than the position, so an object at 10.3
  // moves to 11.3.
  void mouseMoveEvent(QMouseEvent* e) override {
    if (!dragging_ || !d_->selected()) return;
    double dx = snap((e->position().x() - start_.x()) / kPixelsPerMm);
    double dy = snap((e->position().y() - start_.y()) / kPixelsPerMm);
    // While resizing, width and height stop at 1 mm, so the object cannot turn inside out.
    if (resizing_)
      d_->setSelectedGeometry(startRect_.x(), startRect_.y(), std::max(1.0, startRect_.width() + dx),
                              std::max(1.0, startRect_.height() + dy));
    else
      d_->setSelectedGeometry(startRect_.x() + dx, startRect_.y() + dy, startRect_.width(), startRect_.height());
  }

  void mouseReleaseEvent(QMouseEvent*) override { dragging_ = resizing_ = false; }

 private:
  Designer* d_;
  // resizing_ is meaningful only together with dragging_, which is set when a press hits an
  // object.
  bool dragging_ = false, resizing_ = false;
  // The press point in widget pixels.
  QPointF start_;
  // The object's rectangle at the press, in millimetres within its band.
  QRectF startRect_;
};

// Builds the buttons, canvas and panel, connects the fields, and loads an empty page last, since
// setModel already needs the canvas and all the panel fields.
Designer::Designer(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("报表设计"));
  // askPath calls this member instead of opening the dialog directly, so another function can be
  // put in its place.
  askSaveName = [this](const QString& caption, const QString& start) {
    return QFileDialog::getSaveFileName(this, caption, start, QStringLiteral("报表模板 (*.fr3)"));
  };
  auto* root = new QVBoxLayout(this);

  auto* bar = new QHBoxLayout;
  auto button = [&](const QString& caption, auto slot) {
    auto* b = new QPushButton(caption, this);
    // Buttons in a dialog answer the Enter key by default; without this, Enter in a property field
    // would also press one of them.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, slot);
    bar->addWidget(b);
    return b;
  };
  button(QStringLiteral("保存"), [this] { save(); });
  button(QStringLiteral("另存为"), [this] { saveAsAsked(); });
  button(QStringLiteral("页面设置"), [this] { editPage(); });
  button(QStringLiteral("文本"), [this] { addObject(ObjectKind::Text); });
  button(QStringLiteral("线条"), [this] { addObject(ObjectKind::Line); });
  button(QStringLiteral("矩形"), [this] { addObject(ObjectKind::Rect); });
  button(QStringLiteral("图片"), [this] { addObject(ObjectKind::Picture); });
  button(QStringLiteral("条码"), [this] { addObject(ObjectKind::Barcode); });
  button(QStringLiteral("删除"), [this] { deleteSelected(); });
  bandKind_ = new QComboBox(this);
  // Counts through the enumeration, so the kinds must be numbered from 0 without gaps and
  // ReportSummary must stay last. The preselection below relies on index and kind being the same
  // number.
  for (int i = 0; i <= int(BandKind::ReportSummary); ++i) bandKind_->addItem(bandKindCaption(BandKind(i)), i);
  bandKind_->setCurrentIndex(int(BandKind::MasterData));
  bar->addWidget(bandKind_);
  button(QStringLiteral("添加区域"), [this] { addBand(BandKind(bandKind_->currentData().toInt())); });
  button(QStringLiteral("删除区域"), [this] { removeBand(band_); });
  bar->addStretch();
  // Goes through reject so that unsaved changes are asked about.
  button(QStringLiteral("关闭"), [this] { reject(); });
  root->addLayout(bar);

  auto* body = new QHBoxLayout;
  auto* scroll = new QScrollArea(this);
  scroll->setBackgroundRole(QPalette::Dark);
  canvas_ = new DesignCanvas(this);
  scroll->setWidget(canvas_);
  body->addWidget(scroll, 1);

  // The properties scroll too, so that the window fits a 768-pixel screen.
  auto* panelScroll = new QScrollArea(this);
  panelScroll->setWidgetResizable(true);
  panelScroll->setFrameShape(QFrame::NoFrame);
  panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  panelScroll->setFixedWidth(320);
  auto* panel = new QWidget(panelScroll);
  auto* form = new QFormLayout(panel);
  text_ = new QLineEdit(panel);
  form->addRow(QStringLiteral("文本/表达式"), text_);
  const char* geo[4] = {"左边", "顶边", "宽度", "高度"};
  for (int i = 0; i < 4; ++i) {
    geometry_[i] = new QDoubleSpinBox(panel);
    // Positions may be negative, reaching outside the band; sizes start at 0.5.
    geometry_[i]->setRange(i < 2 ? -1000 : 0.5, 2000);
    geometry_[i]->setDecimals(1);
    geometry_[i]->setSuffix(QStringLiteral(" 毫米"));
    form->addRow(QString::fromUtf8(geo[i]), geometry_[i]);
  }
  font_ = new QFontComboBox(panel);
  size_ = new QDoubleSpinBox(panel);
  size_->setRange(4, 96);
  form->addRow(QStringLiteral("字体"), font_);
  form->addRow(QStringLiteral("字号"), size_);
  bold_ = new QCheckBox(QStringLiteral("粗体"), panel);
  italic_ = new QCheckBox(QStringLiteral("斜体"), panel);
  underline_ = new QCheckBox(QStringLiteral("下划线"), panel);
  wrap_ = new QCheckBox(QStringLiteral("自动换行"), panel);
  auto* styles = new QHBoxLayout;
  for (QCheckBox* c : {bold_, italic_, underline_, wrap_}) styles->addWidget(c);
  form->addRow(styles);
  halign_ = new QComboBox(panel);
  // The index is cast to HAlign and back, so the entries must keep the order of the enumerators.
  // The same holds for the vertical alignment, format and barcode lists below.
  halign_->addItems({QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")});
  valign_ = new QComboBox(panel);
  valign_->addItems({QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")});
  form->addRow(QStringLiteral("水平对齐"), halign_);
  form->addRow(QStringLiteral("垂直对齐"), valign_);
  auto* frames = new QHBoxLayout;
  const char* sides[4] = {"左", "上", "右", "下"};
  // Box i stands for bit 1 << i of the object's frame, so the order of the sides matters.
  for (int i = 0; i < 4; ++i) {
    frame_[i] = new QCheckBox(QString::fromUtf8(sides[i]), panel);
    frames->addWidget(frame_[i]);
  }
  form->addRow(QStringLiteral("边框"), frames);
  frameWidth_ = new QDoubleSpinBox(panel);
  frameWidth_->setRange(0, 5);
  frameWidth_->setSingleStep(0.1);
  form->addRow(QStringLiteral("线宽"), frameWidth_);
  format_ = new QComboBox(panel);
  format_->addItems({QStringLiteral("无"), QStringLiteral("数字"), QStringLiteral("日期")});
  formatString_ = new QLineEdit(panel);
  form->addRow(QStringLiteral("格式"), format_);
  form->addRow(QStringLiteral("格式串"), formatString_);
  symbology_ = new QComboBox(panel);
  symbology_->setObjectName(QStringLiteral("symbology"));
  symbology_->addItems({"Code 128", "Code 39", "EAN-13", "QR"});
  form->addRow(QStringLiteral("条码类型"), symbology_);
  bandHeight_ = new QDoubleSpinBox(panel);
  bandHeight_->setRange(1, 1000);
  bandHeight_->setSuffix(QStringLiteral(" 毫米"));
  form->addRow(QStringLiteral("区域高度"), bandHeight_);
  panelScroll->setWidget(panel);
  body->addWidget(panelScroll);
  root->addLayout(body, 1);

  // Stores the text on Enter or on leaving the field, not at each keystroke. It needs no syncing_
  // check, because setText does not emit editingFinished.
  connect(text_, &QLineEdit::editingFinished, this, [this] { setSelectedText(text_->text()); });
  for (QDoubleSpinBox* g : geometry_)
    connect(g, &QDoubleSpinBox::valueChanged, this, [this] {
      // All four values are written together. While syncPanel fills the boxes one by one, the
      // later ones still show the previous object, and without this check they would be written
      // into the new one.
      if (!syncing_)
        setSelectedGeometry(geometry_[0]->value(), geometry_[1]->value(), geometry_[2]->value(),
                            geometry_[3]->value());
    });
  auto fontChanged = [this] {
    if (!syncing_)
      setSelectedFont(font_->currentFont().family(), size_->value(), bold_->isChecked(), italic_->isChecked(),
                      underline_->isChecked());
  };
  connect(font_, &QFontComboBox::currentFontChanged, this, fontChanged);
  connect(size_, &QDoubleSpinBox::valueChanged, this, fontChanged);
  for (QCheckBox* c : {bold_, italic_, underline_}) connect(c, &QCheckBox::toggled, this, fontChanged);
  connect(wrap_, &QCheckBox::toggled, this, [this](bool on) {
    if (!syncing_ && selected()) {
      selected()->wordWrap = on;
      changed();
    }
  });
  auto alignChanged = [this] {
    if (!syncing_) setSelectedAlignment(HAlign(halign_->currentIndex()), VAlign(valign_->currentIndex()));
  };
  connect(halign_, &QComboBox::currentIndexChanged, this, alignChanged);
  connect(valign_, &QComboBox::currentIndexChanged, this, alignChanged);
  auto frameChanged = [this] {
    if (syncing_) return;
    // Left is 1, top 2, right 4 and bottom 8, so left and right together give 5.
    int sides = 0;
    for (int i = 0; i < 4; ++i)
      if (frame_[i]->isChecked()) sides |= 1 << i;
    setSelectedFrame(sides, frameWidth_->value());
  };
  for (QCheckBox* c : frame_) connect(c, &QCheckBox::toggled, this, frameChanged);
  connect(frameWidth_, &QDoubleSpinBox::valueChanged, this, frameChanged);
  auto formatChanged = [this] {
    if (!syncing_) setSelectedFormat(FormatKind(format_->currentIndex()), formatString_->text());
  };
  connect(format_, &QComboBox::currentIndexChanged, this, formatChanged);
  connect(formatString_, &QLineEdit::editingFinished, this, formatChanged);
  connect(symbology_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The list changes only the type; the object's own text setting is passed back unchanged.
    if (!syncing_ && selected()) setSelectedBarcode(BarcodeType(i), selected()->showText);
  });
  connect(bandHeight_, &QDoubleSpinBox::valueChanged, this, [this](double h) {
    if (!syncing_) setBandHeight(band_, h);
  });
  setModel(Template::emptyA4());

  QSize size(1200, 800);
  // Keeps 16 by 48 pixels free for the window frame: on 1366 x 768 available pixels the window
  // becomes 1200 x 720.
  if (QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size() - QSize(16, 48));
  resize(size);
}

// A file that loads becomes the model under its own path. If it is missing or cannot be loaded, an
// empty page is shown and the path is only proposed, so save asks before writing there.
void Designer::openFile(const QString& path, const QString& titleIfNew) {
  if (QFileInfo::exists(path)) {
    try {
      setModel(loadTemplate(path), path);
      return;
    } catch (const std::runtime_error& e) {
      msg::notify(QString::fromUtf8(e.what()));
    }
  }
  Template t = Template::emptyA4();
  t.title = titleIfNew;
  setModel(t);
  // Must follow setModel, which clears proposed_ and sets a title without a name.
  proposed_ = path;
  updateTitle();
}

// Replaces the model and starts afresh: unmodified, with the first band selected, or none if there
// is none. It does not go through changed(), so modelChanged is not emitted.
void Designer::setModel(const Template& t, const QString& fileName) {
  model_ = t;
  fileName_ = fileName;
  proposed_.clear();
  modified_ = false;
  band_ = model_.bands.isEmpty() ? -1 : 0;
  object_ = -1;
  canvas_->updateSize();
  syncPanel();
  updateTitle();
}

// Returns an empty path when the choice was cancelled, which save and saveAsAsked treat as not
// saved. A name without a suffix gets one: "bill" becomes "bill.fr3", while "bill.txt" stays.
QString Designer::askPath(const QString& caption, QString start) {
  if (start.isEmpty()) start = paths::inProgram(QStringLiteral("report")) + '/';
  QString path = askSaveName(caption, start);
  if (!path.isEmpty() && QFileInfo(path).suffix().isEmpty()) path += QLatin1String(".fr3");
  return path;
}

// Asks for a name only while the report has no file yet; true means it was written.
bool Designer::save() {
  if (!fileName_.isEmpty()) return saveAs(fileName_);
  const QString path = askPath(QStringLiteral("保存报表"), proposed_);
  return !path.isEmpty() && saveAs(path);
}

bool Designer::saveAsAsked() {
  const QString current = fileName_.isEmpty() ? proposed_ : fileName_;
  const QString path = askPath(QStringLiteral("另存为"), current);
  return !path.isEmpty() && saveAs(path);
}

void Designer::updateTitle() {
  const QString file = QFileInfo(fileName_.isEmpty() ? proposed_ : fileName_).fileName();
  setWindowTitle(file.isEmpty() ? QStringLiteral("报表设计") : QStringLiteral("报表设计 - ") + file);
}

// The new name and the unmodified state are taken over only after the file was written. After a
// failure the report still counts as changed and keeps its former path.
bool Designer::saveAs(const QString& path) {
  try {
    saveTemplate(model_, path);
  } catch (const std::runtime_error& e) {
    msg::notify(QString::fromUtf8(e.what()));
    return false;
  }
  fileName_ = path;
  proposed_.clear();
  modified_ = false;
  updateTitle();
  return true;
}

// Each band before this one adds a caption strip and its height. With a top margin of 10 and a
// first band of 20, band 1 begins at 30 plus two strips. An index past the end is taken as the
// number of bands.
double Designer::bandTop(int band) const {
  double y = model_.page.marginTop;
  for (int i = 0; i < band && i < model_.bands.size(); ++i) y += kBandCaption + model_.bands[i].height;
  return y + kBandCaption;
}

// Turns indexes out of range into -1, so (-1, -1) means nothing selected and (i, -1) a band alone.
// selected() depends on this, as it indexes the lists without checking their size.
void Designer::select(int band, int object) {
  if (band < 0 || band >= model_.bands.size()) band = -1, object = -1;
  if (band >= 0 && (object < -1 || object >= model_.bands[band].objects.size())) object = -1;
  band_ = band;
  object_ = object;
  syncPanel();
  canvas_->update();
}

// Points into the model's own lists, so the pointer must not be kept beyond adding or removing a
// band or object.
ReportObject* Designer::selected() {
  if (band_ < 0 || object_ < 0) return nullptr;
  return &model_.bands[band_].objects[object_];
}

int Designer::addBand(BandKind kind) {
  Band b = newBand(kind, bandKindName(kind) + QString::number(model_.bands.size() + 1),
                   kind == BandKind::MasterData ? 6 : 10);
  if (kind == BandKind::MasterData) b.dataSet = QStringLiteral("frxDBDataset1");
  // Keep the bands in the order they print.
  int at = 0;
  while (at < model_.bands.size() && int(model_.bands[at].kind) <= int(kind)) ++at;
  // A new band goes behind those of its own kind: with kinds 0, 3, 3 another 3 lands at index 3,
  // and a 1 at index 1. This counts on the list being in order already.
  model_.bands.insert(at, b);
  band_ = at;
  object_ = -1;
  changed();
  return at;
}

void Designer::removeBand(int index) {
  if (index < 0 || index >= model_.bands.size()) return;
  model_.bands.removeAt(index);
  // Selects the band that moved into the gap, or the new last one: removing index 2 of three bands
  // selects index 1.
  band_ = model_.bands.isEmpty() ? -1 : std::min<int>(index, model_.bands.size() - 1);
  object_ = -1;
  changed();
}

// Finds the lowest free number for the kind, looking through all bands so that the new name is
// unique in the report. With 1 and 3 taken it gives 2, so numbers of deleted objects come back
// into use.
QString Designer::newObjectName(ObjectKind kind) const {
  QString stem = objectKindName(kind);
  stem[0] = stem[0].toUpper();
  for (int n = 1;; ++n) {
    QString name = stem + QString::number(n);
    bool taken = false;
    for (const Band& b : model_.bands)
      for (const ReportObject& o : b.objects) taken = taken || o.name == name;
    if (!taken) return name;
  }
}

int Designer::addObject(ObjectKind kind) {
  // A title band prints once whatever the data, so what is put on an empty
  // report shows.
  if (model_.bands.isEmpty()) addBand(BandKind::ReportTitle);
  // Without a selected band the object goes into the first.
  if (band_ < 0) band_ = 0;
  ReportObject o;
  o.kind = kind;
  o.name = newObjectName(kind);
  if (kind == ObjectKind::Text) o.text = QStringLiteral("文本");
  if (kind == ObjectKind::Line) o.height = 0;
  if (kind == ObjectKind::Barcode) o.height = 12;
  // Keeps the new object within its band: a barcode of 12 mm added to a band of 6 mm becomes 6 mm
  // high.
  o.height = std::min(o.height, model_.bands[band_].height);
  model_.bands[band_].objects.append(o);
  object_ = int(model_.bands[band_].objects.size()) - 1;
  changed();
  return object_;
}

void Designer::deleteSelected() {
  if (!selected()) return;
  model_.bands[band_].objects.removeAt(object_);
  // Cleared before changed(), whose syncPanel would otherwise look up an object that may no longer
  // exist.
  object_ = -1;
  changed();
}

void Designer::moveSelected(double dx, double dy) {
  if (ReportObject* o = selected()) setSelectedGeometry(o->x + dx, o->y + dy, o->width, o->height);
}

// Height may shrink to 0, so a flat line stays flat, while width stops at 0.5.
void Designer::resizeSelected(double dw, double dh) {
  if (ReportObject* o = selected())
    setSelectedGeometry(o->x, o->y, std::max(0.5, o->width + dw), std::max(0.0, o->height + dh));
}

// Sets no limits of its own; the mouse, the keys and the panel each apply theirs before calling.
void Designer::setSelectedGeometry(double x, double y, double w, double h) {
  ReportObject* o = selected();
  if (!o) return;
  o->x = x;
  o->y = y;
  o->width = w;
  o->height = h;
  changed();
}

void Designer::setSelectedText(const QString& text) {
  // editingFinished also comes when the field is left untouched; the comparison keeps that from
  // marking the report as modified.
  if (ReportObject* o = selected(); o && o->text != text) {
    o->text = text;
    changed();
  }
}

void Designer::setSelectedFont(const QString& family, double size, bool bold, bool italic, bool underline) {
  ReportObject* o = selected();
  if (!o) return;
  o->fontFamily = family;
  o->fontSize = size;
  o->bold = bold;
  o->italic = italic;
  o->underline = underline;
  changed();
}

void Designer::setSelectedAlignment(HAlign h, VAlign v) {
  if (ReportObject* o = selected()) {
    o->halign = h;
    o->valign = v;
    changed();
  }
}

void Designer::setSelectedFrame(int sides, double width) {
  if (ReportObject* o = selected()) {
    // Bits that belong to no side are dropped.
    o->frame = sides & FrameAll;
    o->frameWidth = width;
    changed();
  }
}

void Designer::setSelectedFormat(FormatKind kind, const QString& formatString) {
  if (ReportObject* o = selected()) {
    o->format = kind;
    o->formatString = formatString;
    changed();
  }
}

void Designer::setSelectedBarcode(BarcodeType type, bool showText) {
  if (ReportObject* o = selected()) {
    o->barcode = type;
    o->showText = showText;
    changed();
  }
}

void Designer::setBandHeight(int band, double height) {
  // Also catches -1, the value of band_ when no band is selected.
  if (band < 0 || band >= model_.bands.size()) return;
  model_.bands[band].height = std::max(1.0, height);
  changed();
}

void Designer::setPage(const PageSetup& page) {
  model_.page = page;
  changed();
}

// The common end of an edit. The signal comes last, so its receivers find canvas and panel already
// matching the model.
void Designer::changed() {
  modified_ = true;
  canvas_->updateSize();
  syncPanel();
  emit modelChanged();
}

void Designer::syncPanel() {
  // Filling the fields fires their change signals. Without this mark the handlers would write
  // half-filled values back to the object and call changed() again, which leads back here.
  syncing_ = true;
  const ReportObject* o = selected();
  for (QWidget* w : std::initializer_list<QWidget*>{text_, font_, size_, bold_, italic_, underline_, wrap_, halign_,
                                                     valign_, frameWidth_, format_, formatString_, symbology_})
    w->setEnabled(o != nullptr);
  for (int i = 0; i < 4; ++i) {
    geometry_[i]->setEnabled(o != nullptr);
    frame_[i]->setEnabled(o != nullptr);
  }
  // With no object selected the fields keep their last values but are disabled.
  if (o) {
    text_->setText(o->text);
    geometry_[0]->setValue(o->x);
    geometry_[1]->setValue(o->y);
    geometry_[2]->setValue(o->width);
    geometry_[3]->setValue(o->height);
    font_->setCurrentFont(QFont(o->fontFamily));
    size_->setValue(o->fontSize);
    bold_->setChecked(o->bold);
    italic_->setChecked(o->italic);
    underline_->setChecked(o->underline);
    wrap_->setChecked(o->wordWrap);
    halign_->setCurrentIndex(int(o->halign));
    valign_->setCurrentIndex(int(o->valign));
    for (int i = 0; i < 4; ++i) frame_[i]->setChecked(o->frame & (1 << i));
    frameWidth_->setValue(o->frameWidth);
    format_->setCurrentIndex(int(o->format));
    formatString_->setText(o->formatString);
    symbology_->setCurrentIndex(int(o->barcode));
  }
  // The height belongs to the band, so it can be edited with or without a selected object.
  bandHeight_->setEnabled(band_ >= 0);
  if (band_ >= 0) bandHeight_->setValue(model_.bands[band_].height);
  syncing_ = false;
}

// Edits a copy of the page setup, so cancelling leaves the model as it was. The fields belong to
// the dialog and go with it when the method returns.
void Designer::editPage() {
  QDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("页面设置"));
  auto* form = new QFormLayout(&dialog);
  PageSetup p = model_.page;
  auto* title = new QLineEdit(model_.title, &dialog);
  form->addRow(QStringLiteral("报表标题"), title);
  // Adds one millimetre field to the form and returns it, so that its value can be read after the
  // dialog closes.
  auto spin = [&](const QString& caption, double value, double max) {
    auto* s = new QDoubleSpinBox(&dialog);
    s->setRange(0, max);
    s->setDecimals(1);
    s->setSuffix(QStringLiteral(" 毫米"));
    s->setValue(value);
    form->addRow(caption, s);
    return s;
  };
  auto* w = spin(QStringLiteral("纸张宽度"), p.paperWidth, 2000);
  auto* h = spin(QStringLiteral("纸张高度"), p.paperHeight, 5000);
  auto* landscape = new QCheckBox(QStringLiteral("横向"), &dialog);
  landscape->setChecked(p.landscape);
  form->addRow(landscape);
  auto* roll = new QCheckBox(QStringLiteral("卷纸(高度随内容)"), &dialog);
  roll->setChecked(p.rollPaper);
  form->addRow(roll);
  auto* ml = spin(QStringLiteral("左边距"), p.marginLeft, 100);
  auto* mt = spin(QStringLiteral("上边距"), p.marginTop, 100);
  auto* mr = spin(QStringLiteral("右边距"), p.marginRight, 100);
  auto* mb = spin(QStringLiteral("下边距"), p.marginBottom, 100);
  auto* copies = new QSpinBox(&dialog);
  copies->setRange(1, 99);
  copies->setValue(p.copies);
  form->addRow(QStringLiteral("份数"), copies);
  auto* buttons = new QDialogButtonBox(&dialog);
  buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
  buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  if (dialog.exec() != QDialog::Accepted) return;
  // The fields start at 0, so the smallest paper of 10 mm is enforced here.
  p.paperWidth = std::max(10.0, w->value());
  p.paperHeight = std::max(10.0, h->value());
  p.landscape = landscape->isChecked();
  p.rollPaper = roll->isChecked();
  p.marginLeft = ml->value();
  p.marginTop = mt->value();
  p.marginRight = mr->value();
  p.marginBottom = mb->value();
  p.copies = copies->value();
  // Set before setPage, whose call of changed() then announces title and page together.
  model_.title = title->text().trimmed();
  setPage(p);
}

// Arrow keys move the selection by 1 mm, or by 0.1 mm with Ctrl; with Shift they resize it
// instead. Ctrl+Shift+Right thus widens the object by 0.1 mm. Without a selected object the arrows
// do nothing.
void Designer::keyPressEvent(QKeyEvent* event) {
  const bool shift = event->modifiers() & Qt::ShiftModifier;
  const double step = event->modifiers() & Qt::ControlModifier ? 0.1 : 1.0;
  double dx = 0, dy = 0;
  switch (event->key()) {
    case Qt::Key_Delete: deleteSelected(); return;
    case Qt::Key_Left: dx = -step; break;
    case Qt::Key_Right: dx = step; break;
    case Qt::Key_Up: dy = -step; break;
    case Qt::Key_Down: dy = step; break;
    case Qt::Key_F5: save(); return;
    // Leaves other keys to the dialog, among them Escape, which calls reject.
    default: QDialog::keyPressEvent(event); return;
  }
  if (shift)
    resizeSelected(dx, dy);
  else
    moveSelected(dx, dy);
}

// The close button, Escape and closing the window all end up here, so this one question covers
// them.
void Designer::reject() {
  if (modified_) {
    msg::Answer a = msg::askCancel(QStringLiteral("报表已修改，是否保存？"));
    if (a == msg::Answer::Cancel) return;
    // A save that failed or was cancelled keeps the window open with its changes. Answering no
    // falls through and closes without them.
    if (a == msg::Answer::Yes && !save()) return;
  }
  QDialog::reject();
}

}  // namespace report
