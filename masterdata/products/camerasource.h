#pragma once
#include <functional>

class QImage;
class QWidget;

// The photo dialog's camera. Qt Multimedia and the audio stack it pulls in
// live in the module garmcamera, opened the first time the dialog looks
// for a camera instead of at every start of the programs.
namespace camera {

struct Events {
  std::function<void(const QImage&)> captured;  // a frame taken (null when it failed)
  std::function<void()> failed;                 // the camera refused to take one
};

class Source {
 public:
  virtual ~Source() = default;
  virtual void start() = 0;
  virtual void stop() = 0;
  // False when no frame can be taken now; a frame taken arrives later.
  virtual bool capture() = 0;
};

struct Api {
  bool (*hasCamera)();
  // The machine's first camera, its live picture filling `view`.
  Source* (*open)(QWidget* view, const Events& events);
};

// What the module's entry point is called.
inline constexpr const char* kModule = "garmcamera";
inline constexpr const char* kEntry = "garmCameraApi";
using Entry = const Api* (*)();

}  // namespace camera
