#pragma once
#include <QMainWindow>

// The back office's main window.
class TF_MainForm : public QMainWindow {
  Q_OBJECT
 public:
  explicit TF_MainForm(QWidget* parent = nullptr);
};
