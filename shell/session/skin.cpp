#include "shell/session/skin.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "platform/base/paths.h"
#include "platform/ui/guard.h"

namespace skins {

namespace {
QString lastApplied;

// Password boxes show "*" whatever the skin. A skin's own rule for it only
// reaches the boxes that exist when the skin is applied; under the style
// sheet every box asks this style instead.
class StarPasswordStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_LineEdit_PasswordCharacter) return '*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
}  // namespace

const QStringList& names() {
  static const QStringList list = {
      "Black", "Blue", "Blueprint", "Caramel", "Coffee", "DarkRoom", "DarkSide",
      "DevExpressDarkStyle", "DevExpressStyle", "Foggy", "GlassOceans", "HighContrast",
      "iMaginary", "Lilian", "LiquidSky", "LondonLiquidSky", "McSkin", "Metropolis",
      "MetropolisDark", "MoneyTwins", "Office2007Black", "Office2007Blue", "Office2007Green",
      "Office2007Pink", "Office2007Silver", "Office2010Black", "Office2010Blue",
      "Office2010Silver", "Office2013DarkGray", "Office2013LightGray", "Office2013White",
      "Office2016Colorful", "Office2016Dark", "Pumpkin", "Seven", "SevenClassic", "Sharp",
      "SharpPlus", "Silver", "SpringTime", "Stardust", "Summer2008", "TheAsphaltWorld",
      "Valentine", "VisualStudio2013Blue", "VisualStudio2013Dark", "VisualStudio2013Light",
      "VS2010", "Whiteprint", "Xmas2008Blue"};
  return list;
}

QString firstRowSkin(db::Database& db) {
  return db::valueText(db.scalar("select skin_name from qmx_skin order by id limit 1"));
}

QString operatorSkin(db::Database& db, const QString& operatorName) {
  const db::ResultSet rs = db.query("select skin_name from qmx_skin where a_name=? order by id limit 1", {operatorName});
  if (!rs.empty()) return db::valueText(rs.value(0, 0));
  db.exec("insert into qmx_skin (skin_name,a_name) values (?,?)", {kDefaultSkin, operatorName});
  return kDefaultSkin;
}

void storeOperatorSkin(db::Database& db, const QString& operatorName, const QString& skin) {
  db.exec("update qmx_skin set skin_name=? where a_name=?", {skin, operatorName});
}

QString skinFile(const QString& name) { return paths::inProgram("skinfiles/" + name + ".skinres"); }

QString appliedSkin() { return lastApplied; }

void installPasswordStyle() {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
  // Under a skin the application's style is the sheet's, with this one
  // beneath it (its child). Setting it again would polish every window anew
  // for the same look: at each login that was most of its time.
  static QPointer<QStyle> installed;
  QStyle* current = QApplication::style();
  if (installed && (installed == current || installed->parent() == current)) return;
  installed = new StarPasswordStyle;
  QApplication::setStyle(installed);
}

}  // namespace skins

TF_Skin::TF_Skin(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("更换皮肤"));
  comSkin = new QComboBox(this);
  comSkin->setObjectName("comSkin");
  comSkin->setEditable(false);
  comSkin->setMaxVisibleItems(20);
  comSkin->addItems(skins::names());
  comSkin->setMinimumWidth(220);
  btnOK = new QPushButton(QStringLiteral("确定更换"), this);
  btnOK->setObjectName("btnOK");

  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("请选择皮肤："), this));
  row->addWidget(comSkin, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(btnOK, 0, Qt::AlignRight);

  ui::connectGuarded(comSkin, &QComboBox::currentIndexChanged, this, [this] { comSkinChange(); });
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
}

bool TF_Skin::ChangeSkin(const QString& name) {
  skins::installPasswordStyle();
  QFile f(skins::skinFile(name));
  if (name.isEmpty() || !f.open(QIODevice::ReadOnly)) return false;
  QString sheet = QString::fromUtf8(f.readAll());
  if (f.error() != QFileDevice::NoError) return false;
  // A skin names its pictures relative to the program folder, wherever the
  // program was started from.
  sheet.replace(QStringLiteral("url(skinfiles/"), QStringLiteral("url(") + paths::inProgram(QStringLiteral("skinfiles/")));
  // Setting the sheet again repolishes every window; the login sets the
  // operator's skin, mostly the one the start already applied.
  if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()); app && app->styleSheet() != sheet)
    app->setStyleSheet(sheet);
  skins::lastApplied = name;
  return true;
}

void TF_Skin::setAdminSkin() { ChangeSkin(skins::operatorSkin(dm().db(), state::curOperatorName)); }

void TF_Skin::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormActivate();
}

void TF_Skin::FormActivate() {
  const QString skin = skins::operatorSkin(dm().db(), state::curOperatorName);
  filling_ = true;
  comSkin->setCurrentIndex(int(skins::names().indexOf(skin)));
  filling_ = false;
}

void TF_Skin::comSkinChange() {
  if (filling_ || comSkin->currentIndex() < 0) return;
  ChangeSkin(comSkin->currentText());
}

void TF_Skin::btnOKClick() {
  if (comSkin->currentIndex() >= 0) skins::storeOperatorSkin(dm().db(), state::curOperatorName, comSkin->currentText());
  accept();
}
