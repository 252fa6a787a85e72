#pragma once
#include <QString>
#include <functional>
#include <memory>

class QProgressDialog;
class QWidget;

namespace kccx {

// A progress window for a long repair, shown once it takes a moment; gone
// with the object.
class Progress {
 public:
  Progress(QWidget* owner, const QString& caption);
  ~Progress();
  std::function<void(int done, int total)> callback();

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace kccx
