#pragma once
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "platform/ui/basedialog.h"

class PartnerPanel;
class QComboBox;
class QDialog;
class QLineEdit;
class QPushButton;
class QWidget;

// The body of the statistics' small filter dialogs: captioned fields one
// under the other and the right-aligned "确定(F5)" / "退出(Esc)" row;
// "退出" rejects, the caller connects "确定" (returned).
QPushButton* layOutFilterDialog(QDialog& dialog, const QList<QPair<QString, QWidget*>>& fields);

// The statistics' filter of their rows: warehouse, staff, document kind and
// partner, the fields a screen names in its order. Typing in the partner
// box shows the partner list filtered; its pick is the partner.
class PartnerFilterDialog : public BaseDialog {
  Q_OBJECT
 public:
  enum class Field { Warehouse, Staff, Kind, Partner };
  struct Config {
    QString objectName, title;
    QList<Field> fields;     // shown, in this order
    QStringList kinds;       // the kind combo, "所有单据" first
    QString staffFlag;       // the staff list's flag column (u_cg, u_xs)
    QString allStaff;        // the staff combo's first item
    bool customers = false;  // the partner list's side
    QString partnerCaption;
  };
  explicit PartnerFilterDialog(const Config& config, QWidget* parent = nullptr);
  void FormActivate() override;
  void confirmKey() override;
  // Esc hides the partner list before it closes the dialog.
  void closeKey() override;

  bool confirmed() const { return confirmed_; }
  // The picked partner's code; empty when none was picked.
  const QString& partnerSn() const { return partnerSn_; }
  // The partner box's typed text, checked.
  QString partnerText() const;
  // The chosen warehouse's code and name; empty for "所有仓库".
  QString warehouseSn() const;
  QString warehouseName() const;
  // The chosen staff member's name; empty for all.
  QString staffName() const;

  QComboBox* comCk = nullptr;
  QComboBox* comUser = nullptr;
  QComboBox* comDj = nullptr;
  QLineEdit* partnerBox = nullptr;
  PartnerPanel* partners = nullptr;

 private:
  Config config_;
  bool confirmed_ = false;
  QString partnerSn_;
};
