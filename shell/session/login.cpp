#include "shell/session/login.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <memory>
#include <utility>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "core/datamodule/datamodule.h"
#include "core/db/tolerated.h"
#include "core/services/oplog.h"
#include "core/state/maker.h"
#include "core/state/settings.h"
#include "core/state/state.h"
#include "core/upgrade/upgrade.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/base/messages.h"
#include "posting/kinds/recharge_gifts.h"
#include "shell/session/appexit.h"
#include "shell/session/artwork.h"
#include "shell/rules/operatorlogin.h"
#include "shell/session/skin.h"
#include "platform/ui/windowing.h"
#include "platform/ui/guard.h"

namespace {

// The first IPv4 address of an interface that is up, outside 127/8. Read
// from the system directly: Qt Network (and the Kerberos and proxy
// libraries it loads) would cost every start for this one address.
QString localAddress() {
  QString found;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) == 0) {
    for (const ifaddrs* a = list; a && found.isEmpty(); a = a->ifa_next) {
      if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET || !(a->ifa_flags & IFF_UP)) continue;
      const in_addr ip = reinterpret_cast<const sockaddr_in*>(a->ifa_addr)->sin_addr;
      if ((ntohl(ip.s_addr) >> 24) == 127) continue;
      char text[INET_ADDRSTRLEN] = {};
      if (::inet_ntop(AF_INET, &ip, text, sizeof text)) found = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
  }
  return found.isEmpty() ? QStringLiteral("127.0.0.1") : found;
}

}  // namespace

TF_Login::TF_Login(QWidget* parent) : QDialog(parent) {
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setModal(true);
  setFixedSize(520, 260);

  picture = new QLabel(this);
  picture->setObjectName("picture");
  picture->setFixedWidth(180);
  picture->setScaledContents(true);

  comAdmin = new QComboBox(this);
  comAdmin->setObjectName("comAdmin");
  comAdmin->setEditable(false);
  tpwd = artwork::passwordBox(this, "tpwd");
  lMsg = new QLabel(this);
  lMsg->setObjectName("lMsg");
  lMsg->setStyleSheet(QStringLiteral("color: #c0392b;"));
  btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);

  auto* form = new QGridLayout;
  form->addWidget(new QLabel(QStringLiteral("操作员："), this), 0, 0);
  form->addWidget(comAdmin, 0, 1);
  form->addWidget(new QLabel(QStringLiteral("密    码："), this), 1, 0);
  form->addWidget(tpwd, 1, 1);
  form->addWidget(lMsg, 2, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  form->addLayout(buttons, 3, 0, 1, 2);
  form->setRowStretch(4, 1);
  form->setContentsMargins(0, 36, 0, 0);
  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 16, 12);
  outer->addWidget(picture);
  outer->addSpacing(12);
  outer->addLayout(form, 1);

  ui::connectGuarded(comAdmin, &QComboBox::currentIndexChanged, this, [this] { comAdminPropertiesChange(); });
  ui::connectGuarded(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  ui::connectGuarded(f5, &QShortcut::activated, this, [this] { btnOKClick(); });
}

void TF_Login::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  FormActivate();
}

void TF_Login::FormActivate() {
  setWindowTitle(maker::makerShortName + QStringLiteral("Garmora管理系统 ---- 操作员登录"));
  // Drawn once: a login kept for the hand-over, or made under the splash,
  // shows the same picture again.
  if (picture->pixmap().isNull()) picture->setPixmap(artwork::loginPicture(QSize(180, 260)));
  btnOK->setEnabled(true);
  fillCombo(comAdmin, operatorlogin::loginOperators(dm().db()));
  if (comAdmin->count() > 0) comAdmin->setCurrentIndex(0);
  comAdminPropertiesChange();
  tpwd->clear();
  tpwd->setFocus();
  loginDone.clear();
  closed_ = false;
}

void TF_Login::comAdminPropertiesChange() {
  lMsg->clear();
  if (comAdmin->currentIndex() >= 0 && operatorlogin::hasEmptyPassword(dm().db(), comAdmin->currentText()))
    lMsg->setText(QStringLiteral("初始密码为空"));
}

bool TF_Login::waitForUpgrade() {
  db::Database& db = dm().db();
  if (!upgrade::upgradeRunning(db)) return true;
  const bool okEnabled = btnOK->isEnabled();
  btnOK->setEnabled(false);
  comAdmin->setEnabled(false);
  lMsg->setText(QStringLiteral("正在升级数据库，请稍候……"));
  while (!closed_ && upgrade::upgradeRunning(db)) {
    QEventLoop pause;
    QTimer::singleShot(200, &pause, &QEventLoop::quit);
    pause.exec();
  }
  comAdmin->setEnabled(true);
  btnOK->setEnabled(okEnabled);
  comAdminPropertiesChange();
  return !closed_;
}

bool TF_Login::retryAfterUpgrade(const std::function<void()>& step) {
  db::Database& db = dm().db();
  for (;;) {
    const auto failure = db::tolerated(db, step);
    if (!failure) return true;
    // Another workstation began upgrading after the check before it.
    if (!upgrade::upgradeRunning(db)) throw *failure;
    if (!waitForUpgrade()) return false;
  }
}

void TF_Login::btnOKClick() {
  if (!btnOK->isEnabled()) return;
  // Its writes would fail after the busy timeout.
  if (!waitForUpgrade()) return;
  db::Database& db = dm().db();
  std::optional<operatorlogin::Operator> op;
  // The check stores a clear password hashed.
  if (!retryAfterUpgrade([&] { op = operatorlogin::checkLogin(db, comAdmin->currentText(), tpwd->text()); }))
    return;
  if (!op) {
    msg::notify(QStringLiteral("用户密码不正确，请重新输入！"));
    tpwd->clear();
    tpwd->setFocus();
    return;
  }
  btnOK->setEnabled(false);

  state::localIp = localAddress();
  state::curOperatorName = op->name;
  state::curOperatorSn = op->sn;
  state::curRoleSn = op->roleSn;
  state::dbFileName = QStringLiteral("qmx.mdb");

  if (state::formParam != QLatin1String("PosLogin")) {
    if (!retryAfterUpgrade([&] { writeLog(db, QStringLiteral("登录系统")); })) return;
    try {
      // The upgrade below adds what an older database lacks.
      db::tolerated(db, [&] { settings::loadSystemParams(db); });
    } catch (const std::exception&) {
    }
    if (!retryAfterUpgrade([&] { upgradeDatabase(db); })) return;
  }
  posting::postMonthlyRechargeGifts();

  loginDone = QStringLiteral("1");
  forms::get<TF_Skin>().setAdminSkin();
  accept();
}

void TF_Login::btnCancelClick() {
  if (state::editMode == QLatin1String("hb")) loginDone = QStringLiteral("1");
  QDialog::reject();
}

void TF_Login::reject() { btnCancelClick(); }

void TF_Login::closeEvent(QCloseEvent* e) {
  // The close box is not Cancel: even a hand-over login ends the program.
  e->accept();
  done(QDialog::Rejected);
}

void TF_Login::done(int r) {
  closed_ = true;
  if (loginDone != QLatin1String("1")) appexit::terminate();
  QDialog::done(r);
}

void TF_Login::paintEvent(QPaintEvent* e) {
  QDialog::paintEvent(e);
  if (!afterFirstPaint_) return;
  // Queued: the painted dialog reaches the screen first.
  QTimer::singleShot(0, this, std::exchange(afterFirstPaint_, {}));
}

namespace {

bool startupSkinApplied = false;
// The start-up login, made under the splash with its skin.
std::unique_ptr<TF_Login> preparedLogin;

void applyFirstRowSkin() {
  try {
    db::tolerated(dm().db(), [] { forms::get<TF_Skin>().ChangeSkin(skins::firstRowSkin(dm().db())); });
  } catch (const std::exception&) {
  }
}

}  // namespace

void applyStartupSkin() {
  applyFirstRowSkin();
  startupSkinApplied = true;
}

void prepareStartupLogin() {
  preparedLogin = std::make_unique<TF_Login>();
  // Filled, polished, laid out and drawn once off the screen: the styles,
  // sizes, picture and glyphs its first showing needs are then at hand. Its
  // showing fills it again; a failure here is left for that to report.
  try {
    preparedLogin->FormActivate();
  } catch (const std::exception&) {
  }
  preparedLogin->ensurePolished();
  if (QLayout* l = preparedLogin->layout()) l->activate();
  QPixmap scratch(preparedLogin->size());
  preparedLogin->render(&scratch);
}

void discardStartupLogin() { preparedLogin.reset(); }

void runStartupLogin(const std::function<void()>& whileShown) {
  std::unique_ptr<TF_Login> login = std::exchange(preparedLogin, {});
  // A login made under another skin would keep that skin's look.
  if (!std::exchange(startupSkinApplied, false)) {
    login.reset();
    applyFirstRowSkin();
  }
  if (!login) login = std::make_unique<TF_Login>();
  if (whileShown) login->setAfterFirstPaint(whileShown);
  windowing::runModal(*login);
}
