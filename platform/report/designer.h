#pragma once
#include <QDialog>
#include <functional>

#include "platform/report/template.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;

namespace report {

class DesignCanvas;

// The template designer: bands and objects drawn to scale; objects are
// added, selected, moved, resized and deleted with mouse and keys, their
// properties edited in the side panel; bands added and removed; the page
// set up; the template saved. Every edit goes through the model methods.
class Designer : public QDialog {
  Q_OBJECT
 public:
  explicit Designer(QWidget* parent = nullptr);

  // A missing file opens an empty A4 report (titled titleIfNew) without a
  // file name; saving it then proposes that path.
  void openFile(const QString& path, const QString& titleIfNew = {});
  void setModel(const Template& t, const QString& fileName = {});
  const Template& model() const { return model_; }
  const QString& fileName() const { return fileName_; }
  // Where a report without a file name is saved unless the operator picks
  // another place.
  const QString& proposedFileName() const { return proposed_; }
  bool isModified() const { return modified_; }

  // Saves to the file, asking for a name when there is none; false when
  // the operator cancelled or writing failed (the reason is shown).
  bool save();
  // "另存为": asks for a name, starting in the report folder.
  bool saveAsAsked();
  bool saveAs(const QString& path);

  // Asks for the file to save to (caption, proposed path); "" = cancelled.
  // Tests replace the file dialog.
  std::function<QString(const QString&, const QString&)> askSaveName;

  // Selection: band index and object index within it (-1 = none).
  void select(int band, int object);
  int selectedBand() const { return band_; }
  int selectedObject() const { return object_; }
  ReportObject* selected();

  int addBand(BandKind kind);
  void removeBand(int index);
  // Into the selected band (the first if none); a report without bands
  // gets a report-title band for it.
  int addObject(ObjectKind kind);
  void deleteSelected();
  void moveSelected(double dx, double dy);
  void resizeSelected(double dw, double dh);
  void setSelectedGeometry(double x, double y, double w, double h);
  void setSelectedText(const QString& text);
  void setSelectedFont(const QString& family, double size, bool bold, bool italic, bool underline);
  void setSelectedAlignment(HAlign h, VAlign v);
  void setSelectedFrame(int sides, double width);
  void setSelectedFormat(FormatKind kind, const QString& formatString);
  void setSelectedBarcode(BarcodeType type, bool showText);
  void setBandHeight(int band, double height);
  void setPage(const PageSetup& page);

  // Geometry of the canvas: band area tops in mm from the page top, as drawn.
  double bandTop(int band) const;
  static constexpr double kBandCaption = 5;  // mm strip above each band

  // Closing with unsaved changes asks whether to save them.
  void reject() override;

 signals:
  void modelChanged();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void changed();
  void syncPanel();
  void editPage();
  QString newObjectName(ObjectKind kind) const;
  QString askPath(const QString& caption, QString start);
  void updateTitle();

  Template model_;
  QString fileName_;
  QString proposed_;
  bool modified_ = false;
  int band_ = -1, object_ = -1;
  bool syncing_ = false;

  DesignCanvas* canvas_ = nullptr;
  QLineEdit* text_ = nullptr;
  QFontComboBox* font_ = nullptr;
  QDoubleSpinBox* size_ = nullptr;
  QCheckBox *bold_ = nullptr, *italic_ = nullptr, *underline_ = nullptr, *wrap_ = nullptr;
  QComboBox *halign_ = nullptr, *valign_ = nullptr, *format_ = nullptr, *symbology_ = nullptr, *bandKind_ = nullptr;
  QLineEdit* formatString_ = nullptr;
  QCheckBox* frame_[4] = {};
  QDoubleSpinBox* frameWidth_ = nullptr;
  QDoubleSpinBox* geometry_[4] = {};
  QDoubleSpinBox* bandHeight_ = nullptr;

  friend class DesignCanvas;
};

}  // namespace report
