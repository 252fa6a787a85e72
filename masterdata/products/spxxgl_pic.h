#pragma once
#include <QImage>
#include <QString>
#include <memory>

#include "platform/ui/basedialog.h"

class QLabel;
class QPushButton;
namespace camera {
class Source;
}

// Photos beside the program: picture/<name>.jpg.
namespace photos {
// picture/<fileName> for a name that passed the file-name check.
QString picturePath(const QString& fileName);
// Stores the image of `source` (.jpg, .bmp, .gif, .png, any case) as
// JPEG under picture/<targetFileName>; any other extension writes nothing.
// False when nothing was written.
bool savePic(const QString& source, const QString& targetFileName);
}  // namespace photos

// "采集照片": a live camera; "拍照" takes a frame, "保存" writes it as
// picture/<handOverText>.jpg and hands the path back in photoFilePath.
class TF_Spxxgl_Pic : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Pic(QWidget* parent = nullptr);
  ~TF_Spxxgl_Pic() override;
  void FormActivate() override;
  void btnCaptureClick();
  // A frame as the camera would hand it (tests give one directly).
  void frameCaptured(const QImage& frame);
  void btnSaveClick();
  void savePic(const QString& source, const QString& targetFileName) { photos::savePic(source, targetFileName); }

  QLabel* imgPicture;
  QPushButton* btnCapture;
  QPushButton* btnSave;
  bool captured() const { return captured_; }

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  QWidget* view_;  // the camera's live picture, once there is one
  std::unique_ptr<camera::Source> camera_;
  QImage frame_;
  bool captured_ = false;
};

// "图片查看": picture/<handOverText>.
class TF_Spxxgl_Pic2 : public BaseDialog {
  Q_OBJECT
 public:
  explicit TF_Spxxgl_Pic2(QWidget* parent = nullptr);
  void FormActivate() override;
  QLabel* imgPicture;
};
