/*
 * Shows a product's six sale prices and copies the chosen one into an edit of the opener. The
 * opener calls setOpener first; FormActivate then loads the prices, and a button or a double-click
 * leads to choose(), which fills the edit and accepts the dialog. Leaving by the exit button
 * rejects it without writing anything.
 */
#include "masterdata/prices/price.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "coreui/formats.h"
#include "platform/base/numberformat.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/guard.h"

namespace {

// A double-click on a read-only price chooses it.
class DoubleClickFilter : public QObject {
 public:
  DoubleClickFilter(QObject* parent, std::function<void()> action) : QObject(parent), action_(std::move(action)) {}
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) {
      action_();
      // The event is consumed, so the edit does not also react to the double-click by selecting
      // text.
      return true;
    }
    return QObject::eventFilter(o, e);
  }

 private:
  std::function<void()> action_;
};

}  // namespace

TF_Price::TF_Price(QWidget* parent) : BaseDialog(parent) {
  setObjectName("TF_Price");
  setWindowTitle(QStringLiteral("商品售价选择"));
  auto* root = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("商品编号：")), 0, 0);
  lblCode = new QLabel;
  grid->addWidget(lblCode, 0, 1, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("商品名称：")), 1, 0);
  lblName = new QLabel;
  grid->addWidget(lblName, 1, 1, 1, 2);
  const char* captions[6] = {"0.预设售价：", "1.一级批发价：", "2.二级批发价：",
                             "3.三级批发价：", "4.四级批发价：", "5.五级批发价："};
  for (int i = 0; i < 6; ++i) {
    grid->addWidget(new QLabel(QString::fromUtf8(captions[i])), i + 2, 0);
    prices[i] = new grid::NumberEdit;
    prices[i]->setReadOnly(true);
    // The filter is a child of its edit and is destroyed with it. The index is captured by value,
    // since the loop variable is gone by the time of the click.
    prices[i]->installEventFilter(new DoubleClickFilter(prices[i], [this, i] { ui::guard(this, [&] { choose(i); }); }));
    grid->addWidget(prices[i], i + 2, 1);
    auto* b = new QPushButton(QStringLiteral("选择"));
    b->setObjectName(QStringLiteral("btnPrice%1").arg(i));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one
    // and choose a price unintentionally.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, i] { ui::guard(this, [&] { choose(i); }); });
    grid->addWidget(b, i + 2, 2);
  }
  root->addLayout(grid);
  auto* exit = new QPushButton(QStringLiteral("退出(Esc)"));
  exit->setAutoDefault(false);
  connect(exit, &QPushButton::clicked, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(exit);
  root->addLayout(row);
}

// Only remembers the values; labels and prices change at the next FormActivate. The edit is not
// owned and has to exist until a price is chosen.
void TF_Price::setOpener(const QString& goodsSn, const QString& goodsName, QLineEdit* priceEdit) {
  goodsSn_ = goodsSn;
  goodsName_ = goodsName;
  target_ = priceEdit;
}


void TF_Price::FormActivate() {
  lblCode->setText(goodsSn_);
  lblName->setText(goodsName_);
  // If several rows carry the code, the one with the lowest id counts.
  const db::ResultSet r = dm().db().query(
      "select g_sj, g_sj1, g_sj2, g_sj3, g_sj4, g_sj5 from qmx_goods where g_sn=? order by id limit 1", {goodsSn_});
  const char* fields[6] = {"g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"};
  for (int i = 0; i < 6; ++i) {
    formats::setAmountEditFormat(prices[i]);
    // A product that is not found shows 0 at every level.
    prices[i]->setValue(r.size() > 0 ? r.value(0, fields[i]).toDouble() : 0);
  }
}

void TF_Price::choose(int level) {
  // A level outside 0 to 5 is ignored and the dialog stays open; this also protects the array
  // access below.
  if (level < 0 || level > 5) return;
  const double value = prices[level]->value();
  // A NumberEdit takes the number itself, another line edit its plain text. The cast of a null
  // target yields null, so without a target the dialog just closes.
  if (auto* edit = qobject_cast<grid::NumberEdit*>(target_))
    edit->setValue(value);
  else if (target_)
    target_->setText(num::plainNumber(value));
  accept();
}
