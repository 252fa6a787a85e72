/*
 * Shows a report's pages one at a time as images and hands printing and PDF export back to the
 * report. The pages are laid out once, when the window is built; a change of page or zoom goes
 * through refresh, which draws the current page afresh. Printing and export lay the report out
 * again from its current data and don't use the pages held here. The report is held by reference
 * and must outlive the window.
 */
#include "platform/report/preview.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "platform/base/messages.h"

namespace report {

namespace {
const double kScreenDpi = 96.0;
}

PreviewWindow::PreviewWindow(const Report& report, QWidget* parent)
    : QDialog(parent), report_(report), prepared_(report.prepare()) {
  setWindowTitle(QStringLiteral("打印预览"));
  resize(900, 700);
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* prev = new QPushButton(QStringLiteral("上一页"), this);
  auto* next = new QPushButton(QStringLiteral("下一页"), this);
  pageLabel_ = new QLabel(this);
  zoomBox_ = new QComboBox(this);
  // Each entry carries its factor as item data, 0.75 for 75%. Index 2 is 100%, matching the
  // initial zoom_ of 1.0, and is chosen before the signal is connected, so no redraw runs while
  // the window is half built.
  for (int z : {50, 75, 100, 150, 200}) zoomBox_->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
  zoomBox_->setCurrentIndex(2);
  auto* print = new QPushButton(QStringLiteral("打印"), this);
  auto* pdf = new QPushButton(QStringLiteral("导出PDF"), this);
  auto* close = new QPushButton(QStringLiteral("关闭"), this);
  for (QWidget* w : std::initializer_list<QWidget*>{prev, next, pageLabel_, zoomBox_, print, pdf}) bar->addWidget(w);
  bar->addStretch();
  bar->addWidget(close);
  layout->addLayout(bar);
  scroll_ = new QScrollArea(this);
  scroll_->setAlignment(Qt::AlignCenter);
  scroll_->setBackgroundRole(QPalette::Dark);
  pageView_ = new QLabel;
  scroll_->setWidget(pageView_);
  layout->addWidget(scroll_, 1);

  connect(prev, &QPushButton::clicked, this, &PreviewWindow::previousPage);
  connect(next, &QPushButton::clicked, this, &PreviewWindow::nextPage);
  connect(zoomBox_, &QComboBox::currentIndexChanged, this,
          [this](int i) { setZoom(zoomBox_->itemData(i).toDouble()); });
  connect(print, &QPushButton::clicked, this, &PreviewWindow::printReport);
  connect(pdf, &QPushButton::clicked, this, [this] { exportPdf(); });
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  refresh();
}

void PreviewWindow::setZoom(double zoom) {
  zoom_ = std::clamp(zoom, 0.1, 8.0);
  refresh();
}

void PreviewWindow::showPage(int index) {
  // The paging buttons rely on this check: a step before the first page or past the last is
  // dropped.
  if (index < 0 || index >= pageCount()) return;
  page_ = index;
  refresh();
}

QImage PreviewWindow::pageImage(int index) const {
  if (index < 0 || index >= pageCount()) return {};
  const PreparedPage& page = prepared_.pages[size_t(index)];
  // Pixels per mm: 96 / 25.4 is about 3.78 at zoom 1, so a 210 x 297 mm page becomes 794 x 1123
  // pixels.
  double k = kScreenDpi * zoom_ / 25.4;
  QImage img(QSize(int(page.width * k + 0.5), int(page.height * k + 0.5)), QImage::Format_RGB32);
  // Font sizes are in points, which Qt turns into pixels by the image's resolution; without the
  // zoom here, text would keep its size while the boxes grew.
  img.setDotsPerMeterX(int(kScreenDpi * zoom_ / 0.0254));
  img.setDotsPerMeterY(int(kScreenDpi * zoom_ / 0.0254));
  img.fill(Qt::white);
  QPainter painter(&img);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  paintPage(painter, page, k);
  return img;
}

void PreviewWindow::refresh() {
  pageLabel_->setText(QStringLiteral("第 %1 页 / 共 %2 页").arg(pageCount() ? page_ + 1 : 0).arg(pageCount()));
  QImage img = pageImage(page_);
  pageView_->setPixmap(QPixmap::fromImage(img));
  // The scroll area doesn't resize its widget, so the label has to take the new size itself.
  pageView_->resize(img.size());
}

void PreviewWindow::printReport() { report_.printWithDialog(this); }

void PreviewWindow::exportPdf(const QString& fileName) {
  QString path = fileName;
  if (path.isEmpty())
    path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QString(), QStringLiteral("PDF (*.pdf)"));
  // Still empty here means the file dialog was cancelled.
  if (path.isEmpty()) return;
  if (!path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive)) path += QLatin1String(".pdf");
  try {
    report_.exportPdf(path);
  } catch (const std::runtime_error& e) {
    msg::notify(QString::fromUtf8(e.what()));
    return;
  }
  msg::notify(msg::writtenText(path));
}

}  // namespace report
