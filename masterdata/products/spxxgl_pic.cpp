/*
 * Stores product pictures as JPEG files in the program's picture folder, takes them with a camera
 * and shows them. TF_Spxxgl_Pic reads the file name without extension from state::handOverText and
 * reports the picture's path in state::photoFilePath. A captured frame arrives through a callback
 * and stays in memory until it is saved. TF_Spxxgl_Pic2 just displays a file.
 */
#include "masterdata/products/spxxgl_pic.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/state/state.h"
#include "masterdata/products/camerasource.h"
#include "masterdata/products/rules/goods.h"
#include "platform/base/errorlog.h"
#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/base/systemlibrary.h"
#include "platform/ui/guard.h"

namespace photos {

// The name is checked before it becomes part of a path; the functions below build their picture
// paths through here.
QString picturePath(const QString& fileName) {
  goods::checkCodeAsFileName(fileName);
  return paths::inProgram("picture/" + fileName);
}

// Returns false for a file type it does not take and throws when an image cannot be read or
// written. The suffix is compared in lower case: "a.PNG" is converted, "a.jpeg" is refused.
bool savePic(const QString& source, const QString& targetFileName) {
  const QString target = picturePath(targetFileName);
  const QString ext = QFileInfo(source).suffix().toLower();
  if (ext != "jpg" && ext != "bmp" && ext != "gif" && ext != "png") return false;
  QDir().mkpath(paths::inProgram("picture"));
  if (ext == "jpg") {
    // Written unchanged, as the file was chosen.
    if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) return true;
    // QFile::copy does not overwrite, so the old picture has to go first. The check above keeps
    // this from deleting the source when both are the same file.
    QFile::remove(target);
    return QFile::copy(source, target);
  }
  QImageReader reader(source);
  // The content decides the format, so a PNG that was named .bmp can still be read.
  reader.setDecideFormatFromContent(true);
  const QImage image = reader.read();
  if (image.isNull()) throw std::runtime_error("cannot read image " + source.toStdString());
  // JPEG has no alpha: a transparent PNG gets a white background.
  QImage flat(image.size(), QImage::Format_RGB32);
  flat.fill(Qt::white);
  {
    QPainter p(&flat);
    p.drawImage(0, 0, image);
  }
  if (!flat.save(target, "JPG")) throw std::runtime_error("cannot write image " + target.toStdString());
  return true;
}

}  // namespace photos

namespace {

const QString kNoCapture = QStringLiteral("不能拍照，请检查摄像头！");

// The camera module, opened the first time a camera is looked for; a
// missing module is a machine without a camera.
const camera::Api* cameraApi() {
  // Runs once per program run. A failure is remembered as null too, so it is logged once and the
  // module is not tried again.
  static const camera::Api* api = [] {
    QString problem;
    const auto entry = reinterpret_cast<camera::Entry>(systemlib::moduleSymbol(camera::kModule, camera::kEntry, &problem));
    if (!entry) errorlog::append({}, QStringLiteral("camera module: ") + problem);
    return entry ? entry() : nullptr;
  }();
  return api;
}

}  // namespace

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Spxxgl_Pic");
  setWindowTitle(QStringLiteral("采集照片"));
  auto* layout = new QVBoxLayout(this);
  view_ = new QWidget;
  view_->setMinimumSize(320, 240);
  layout->addWidget(view_);
  imgPicture = new QLabel;
  imgPicture->setMinimumSize(160, 120);
  imgPicture->setScaledContents(true);
  layout->addWidget(imgPicture);
  auto* row = new QHBoxLayout;
  btnCapture = new QPushButton(QStringLiteral("拍照"));
  btnSave = new QPushButton(QStringLiteral("保存"));
  auto* btnExit = new QPushButton(QStringLiteral("退出"));
  row->addWidget(btnCapture);
  row->addWidget(btnSave);
  row->addWidget(btnExit);
  layout->addLayout(row);
  connect(btnCapture, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnCaptureClick(); }); });
  connect(btnSave, &QPushButton::clicked, this, [this] { ui::guard(this, [this] { btnSaveClick(); }); });
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

TF_Spxxgl_Pic::~TF_Spxxgl_Pic() = default;

// Stops the camera however the dialog is left; the object is kept and started again on the next
// activation.
void TF_Spxxgl_Pic::hideEvent(QHideEvent* e) {
  if (camera_) camera_->stop();
  BaseDialog::hideEvent(e);
}

void TF_Spxxgl_Pic::FormActivate() {
  imgPicture->clear();
  // The dialog is reused, so a frame taken for one product must not be saved under the next one's
  // name.
  frame_ = {};
  captured_ = false;
  const QString path = photos::picturePath(state::handOverText + ".jpg");
  if (QFile::exists(path)) {
    // An existing picture counts as the result from the start, so its path is reported even when
    // the user leaves without taking a new one.
    state::photoFilePath = path;
    imgPicture->setPixmap(QPixmap(path));
  }
  // Stays disabled on each early return below and is enabled once the camera has started.
  btnCapture->setEnabled(false);
  const camera::Api* api = cameraApi();
  if (!api || !api->hasCamera()) return;  // no camera: nothing to show, nothing to take
  if (!camera_) {
    // The frame callback holds this dialog's pointer, so the camera must not outlive the dialog.
    // Opening happens once; later activations reuse camera_.
    camera_.reset(api->open(view_, {[this](const QImage& img) { frameCaptured(img); },
                                    [] { msg::notify(kNoCapture); }}));
    if (!camera_) return;
  }
  camera_->start();
  btnCapture->setEnabled(true);
}

// capture() just tells whether the request was accepted; the image itself comes through
// frameCaptured.
void TF_Spxxgl_Pic::btnCaptureClick() {
  if (!camera_ || !camera_->capture()) msg::notify(kNoCapture);
}

// An empty frame is reported and leaves an earlier capture in place. A further good frame replaces
// the one before it.
void TF_Spxxgl_Pic::frameCaptured(const QImage& frame) {
  if (frame.isNull()) {
    msg::notify(kNoCapture);
    return;
  }
  frame_ = frame;
  captured_ = true;
  imgPicture->setPixmap(QPixmap::fromImage(frame));
}

// Without a new capture nothing is written and photoFilePath keeps what activation put there.
void TF_Spxxgl_Pic::btnSaveClick() {
  if (captured_) {
    const QString path = photos::picturePath(state::handOverText + ".jpg");
    QDir().mkpath(paths::inProgram("picture"));
    if (!frame_.save(path, "JPG")) throw std::runtime_error("cannot write image " + path.toStdString());
    state::photoFilePath = path;
  }
  accept();
}

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Spxxgl_Pic2");
  setWindowTitle(QStringLiteral("图片查看"));
  resize(480, 400);
  auto* layout = new QVBoxLayout(this);
  imgPicture = new QLabel;
  imgPicture->setScaledContents(true);
  layout->addWidget(imgPicture, 1);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  layout->addWidget(exit);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}


void TF_Spxxgl_Pic2::FormActivate() {
  imgPicture->clear();
  // Here handOverText is the whole file name with its extension, whereas TF_Spxxgl_Pic appends
  // ".jpg" itself.
  const QString path = photos::picturePath(state::handOverText);
  if (QFile::exists(path))
    imgPicture->setPixmap(QPixmap(path));
  else
    msg::notify(QStringLiteral("图片不存在！"));
}
