#pragma once
#include <QHash>
#include <QString>
#include <vector>

#include "platform/report/expression.h"
#include "platform/report/template.h"

class QPainter;
class QPrinter;
class QWidget;

namespace report {

// One object placed on a prepared page, its texts already evaluated.
struct PlacedObject {
  ReportObject object;  // x, y absolute on the page in mm
};

struct PreparedPage {
  double width = 210, height = 297;  // mm
  std::vector<PlacedObject> objects;
};

struct PreparedReport {
  std::vector<PreparedPage> pages;
  int copies = 1;
};

// Draws one prepared page at the given scale (device pixels per mm).
void paintPage(QPainter& painter, const PreparedPage& page, double pixelsPerMm);

// Lays out a template with its variables and data sets into pages.
PreparedReport prepareReport(const Template& t, const QHash<QString, QString>& variables,
                             const QHash<QString, DataSet>& dataSets);

// The report component a printing screen holds: a template, its variables
// and the data sets handed over by name ("frxDBDataset1").
class Report {
 public:
  // Empties the report, then reads the file when it exists. False when the
  // file is missing; throws std::runtime_error when it is not a template.
  bool load(const QString& path);
  const QString& fileName() const { return fileName_; }
  bool templateMissing() const { return missing_; }

  // The title a PDF carries: as set, else the template's own, else the
  // file's name without its extension.
  void setTitle(const QString& title) { title_ = title; }
  QString title() const;

  Template& layout() { return template_; }
  const Template& layout() const { return template_; }
  void setLayout(const Template& t);

  // Variables start as the template's own; a value is an expression.
  void setVariable(const QString& name, const QString& expression);
  void clearVariables() { variables_.clear(); }
  bool hasVariable(const QString& name) const { return variables_.contains(name); }
  QString variable(const QString& name) const { return variables_.value(name); }
  const QHash<QString, QString>& variables() const { return variables_; }

  void setDataSet(const QString& name, DataSet data);
  void clearDataSets() { dataSets_.clear(); }

  PreparedReport prepare() const;

  // Writes the prepared report as a PDF file; throws on failure.
  void exportPdf(const QString& path) const;
  // Prints on a printer set up by the caller (copies taken from the page
  // unless copies > 0).
  void print(QPrinter& printer, int copies = 0) const;
  // Printer by name ("" = default printer); false when it is not available.
  bool printTo(const QString& printerName, int copies = 0) const;
  // The system print dialog; false when cancelled.
  bool printWithDialog(QWidget* parent = nullptr) const;
  // Modal preview window; a missing template is reported first.
  void showPreview(QWidget* parent = nullptr) const;

 private:
  bool reportMissing() const;

  Template template_;
  QString fileName_;
  QString title_;
  bool missing_ = false;
  QHash<QString, QString> variables_;
  QHash<QString, DataSet> dataSets_;
};

}  // namespace report
