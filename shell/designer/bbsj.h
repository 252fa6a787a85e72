#pragma once
#include <QDialog>
#include <QList>
#include <functional>

namespace report {
class Designer;
}

// "报表设计": one button per user-editable template; each opens its file
// from the report folder in the designer.
class TF_Bbsj : public QDialog {
  Q_OBJECT
 public:
  struct TemplateButton {
    QString caption;
    QString file;
  };
  static const QList<TemplateButton>& templateButtons();

  explicit TF_Bbsj(QWidget* parent = nullptr);

  // Loads program folder + "report/" + file into the designer and shows
  // it modally; a missing file opens an empty A4 report titled with the
  // button's caption, which is saved to that file unless the operator picks
  // another.
  void openTemplate(const QString& file);

  // How the designer is shown (tests replace the modal run).
  std::function<void(report::Designer&)> showDesigner;
};
