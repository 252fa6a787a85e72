// The module behind camerasource.h: the only code of the programs that
// links Qt Multimedia.
#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPointer>
#include <QVBoxLayout>
#include <QVideoWidget>

#include "masterdata/products/camerasource.h"

namespace {

// One opened camera with its live picture. The objects hang on the video widget, which itself is a
// child of the dialog's view.
class Capture final : public camera::Source {
 public:
  Capture(QWidget* view, const camera::Events& events) {
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 0);
    video_ = new QVideoWidget(view);
    layout->addWidget(video_);
    session_ = new QMediaCaptureSession(video_);
    // value(0) gives an empty device rather than failing when the list is empty; open() has
    // checked for a camera before.
    camera_ = new QCamera(QMediaDevices::videoInputs().value(0), video_);
    capture_ = new QImageCapture(video_);
    session_->setVideoOutput(video_.data());
    session_->setCamera(camera_);
    session_->setImageCapture(capture_);
    // The callbacks are copied into the lambdas, so `events` need not outlive the constructor, and
    // with video_ as context the connections end with the widget.
    QObject::connect(capture_, &QImageCapture::imageCaptured, video_,
                     [f = events.captured](int, const QImage& img) { f(img); });
    QObject::connect(capture_, &QImageCapture::errorOccurred, video_,
                     [f = events.failed](int, QImageCapture::Error, const QString&) { f(); });
  }
  // If the view went first, video_ is null by now and the delete does nothing.
  ~Capture() override { delete video_.data(); }

  void start() override { camera_->start(); }
  void stop() override { camera_->stop(); }
  // QImageCapture::capture() returns a negative id when it cannot take the picture.
  bool capture() override { return capture_->isReadyForCapture() && capture_->capture() >= 0; }

 private:
  // Owns the camera, capture and session; the dialog may be gone first.
  QPointer<QVideoWidget> video_;
  QMediaCaptureSession* session_;
  QCamera* camera_;
  QImageCapture* capture_;
};

bool hasCamera() { return !QMediaDevices::videoInputs().isEmpty(); }

camera::Source* open(QWidget* view, const camera::Events& events) {
  if (!hasCamera()) return nullptr;
  return new Capture(view, events);
}

const camera::Api kApi{hasCamera, open};

}  // namespace

// C linkage keeps the name unmangled, so it can be looked up by the text in kEntry.
extern "C" __attribute__((visibility("default"))) const camera::Api* garmCameraApi() { return &kApi; }
