#pragma once
#include <QDialog>

#include "platform/report/report.h"

class QLabel;
class QComboBox;
class QScrollArea;

namespace report {

// The print preview: pages one at a time at a chosen zoom, paging, print
// and export to PDF.
class PreviewWindow : public QDialog {
  Q_OBJECT
 public:
  explicit PreviewWindow(const Report& report, QWidget* parent = nullptr);

  int pageCount() const { return int(prepared_.pages.size()); }
  int currentPage() const { return page_; }  // 0-based
  double zoom() const { return zoom_; }
  void setZoom(double zoom);
  void showPage(int index);
  void nextPage() { showPage(page_ + 1); }
  void previousPage() { showPage(page_ - 1); }
  // The page as shown (for tests and the widget).
  QImage pageImage(int index) const;

  void printReport();
  // Asks for a file name unless one is given.
  void exportPdf(const QString& fileName = {});

 private:
  void refresh();

  const Report& report_;
  PreparedReport prepared_;
  int page_ = 0;
  double zoom_ = 1.0;
  QLabel* pageLabel_ = nullptr;
  QLabel* pageView_ = nullptr;
  QComboBox* zoomBox_ = nullptr;
  QScrollArea* scroll_ = nullptr;
};

}  // namespace report
