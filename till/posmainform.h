#pragma once
#include <QMainWindow>

// The till window of garmtill, its one main window.
class TF_PosMainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_PosMainForm(QWidget* parent = nullptr);
};
