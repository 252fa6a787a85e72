/*
 * Runs the entry dialog for a new member, from blank form to saved record. The constructor builds
 * the widgets and their signals, FormActivate sets the starting values, and input() turns the form
 * into one NewMember. btnOKClick then works in a fixed order: check, collect payment, write, and
 * only afterwards photo, SMS and receipt, because those need what the write returned. Photo
 * handling shares cameraWaiting_, which tells a fresh camera picture from a browsed file. Data
 * passes to and from the other dialogs through the global state strings, so these are cleared
 * around each use.
 */
#include "members/hygl_add.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/datamodule/datamodule.h"
#include "core/state/state.h"
#include "coreui/combofill.h"
#include "coreui/formats.h"
#include "masterdata/products/spxxgl_pic.h"
#include "members/hygl_sf.h"
#include "members/topupreceipt.h"
#include "members/rules/levels.h"
#include "members/rules/sms.h"
#include "platform/base/messages.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/combobox.h"
#include "platform/ui/forms.h"
#include "platform/ui/guard.h"
#include "platform/ui/windowing.h"
#include "core/state/dates.h"

namespace {
const QString kLevelsWrong = QStringLiteral("会员卡级别设置有误，会员卡升级没有成功！");
// Must equal the default cameraName_ plus ".jpg": clearPhoto builds the name from cameraName_,
// while btnOKClick looks for this constant.
const QString kCameraFile = QStringLiteral("qmx.jpg");
}  // namespace

TF_Hygl_Add::TF_Hygl_Add(QWidget* parent) : TF_Hygl_Add("TF_Hygl_Add", QStringLiteral("增加会员信息"), parent) {}

// Title and object name are parameters so a derived dialog can reuse the same form. The widgets
// are parented to the dialog and are deleted with it.
TF_Hygl_Add::TF_Hygl_Add(const QString& objectName, const QString& title, QWidget* parent) : BaseDialog(parent) {
  setObjectName(objectName);
  setWindowTitle(title);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QFormLayout;
  auto* right = new QVBoxLayout;
  layout->addLayout(left, 1);
  layout->addLayout(right);
  // Rows appear in the order these helpers are called, so moving a call moves the field on screen.
  auto line = [&](const char* caption, int length) {
    auto* e = new QLineEdit(this);
    e->setMaxLength(length);
    left->addRow(QString::fromUtf8(caption), e);
    return e;
  };
  auto date = [&](const char* caption) {
    auto* d = new QDateEdit(this);
    d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    d->setCalendarPopup(true);
    left->addRow(QString::fromUtf8(caption), d);
    return d;
  };
  hy_bh = line("会员卡号：", 32);
  hy_name = line("会员姓名：", 32);
  hy_mm = line("会员密码：", 16);
  hy_mm1 = line("确认密码：", 16);
  for (QLineEdit* e : {hy_mm, hy_mm1}) e->setEchoMode(QLineEdit::Password);
  hy_jf = line("会员积分：", 8);
  // The limits fit the eight characters allowed above: -9999999 and 99999999 are both exactly
  // eight long.
  hy_jf->setValidator(new QIntValidator(-9999999, 99999999, hy_jf));
  comHyfl = new QComboBox(this);
  left->addRow(QStringLiteral("会员等级："), comHyfl);
  comHyyh = new QComboBox(this);
  left->addRow(QStringLiteral("优惠方式："), comHyyh);
  hy_zhje = new grid::NumberEdit(this);
  left->addRow(QStringLiteral("储值金额："), hy_zhje);
  chkStatus = new QCheckBox(QStringLiteral("启用该会员卡"), this);
  chkSj = new QCheckBox(QStringLiteral("该会员卡按积分自动升级"), this);
  chkQx = new QCheckBox(QStringLiteral("该会员有失效日期"), this);
  for (QCheckBox* c : {chkStatus, chkSj, chkQx}) left->addRow(QString(), c);
  hy_dqrq = date("失效日期：");
  comSex = new QComboBox(this);
  comSex->addItems({QStringLiteral("男"), QStringLiteral("女")});
  left->addRow(QStringLiteral("会员性别："), comSex);
  hy_sr = date("会员生日：");
  hy_jrrq = date("加入日期：");
  hy_mobile = line("移动电话：", 16);
  hy_tele = line("固定电话：", 32);
  // Accepts digits only, so a plus sign, space or dash cannot be typed; an empty field is still
  // valid. One validator serves both phone fields.
  const auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);
  hy_mobile->setValidator(digits);
  hy_tele->setValidator(digits);
  hy_note = line("备注信息：", 64);

  Image_Pic = new QLabel(this);
  Image_Pic->setFixedSize(180, 220);
  Image_Pic->setFrameShape(QFrame::Box);
  Image_Pic->setScaledContents(true);
  right->addWidget(new QLabel(QStringLiteral("会员照片："), this));
  right->addWidget(Image_Pic);
  tpic = new QLineEdit(this);
  tpic->setMaxLength(100);
  tpic->setReadOnly(true);
  right->addWidget(tpic);
  btnPhoto = new QPushButton(QStringLiteral("操作"), this);
  auto* menu = new QMenu(btnPhoto);
  menu->addAction(QStringLiteral("拍照(&X)"), this, [this] { ui::guard(this, [this] { takePhoto(); }); });
  menu->addAction(QStringLiteral("浏览(&Y)"), this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("(*.bmp *.jpg *.png)"));
    if (!path.isEmpty()) browsePhoto(path);
  });
  menu->addAction(QStringLiteral("清除(&Z)"), this, [this] { clearPhoto(); });
  btnPhoto->setMenu(menu);
  right->addWidget(btnPhoto);
  right->addStretch(1);
  btnOK = new QPushButton(QStringLiteral("保存(F5)"), this);
  btnClose = new QPushButton(QStringLiteral("退出(Esc)"), this);
  for (QPushButton* b : {btnOK, btnClose}) {
    // Keeps Enter in a field from pressing one of these buttons, which a dialog would otherwise do
    // with auto-default buttons.
    b->setAutoDefault(false);
    right->addWidget(b);
  }
  // The call is virtual, so a derived dialog's own save runs from this button as well.
  connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
  connect(btnClose, &QPushButton::clicked, this, [this] { closeKey(); });
  // textChanged also fires when code sets the text, which is why FormActivate has to raise
  // filling_.
  connect(hy_jf, &QLineEdit::textChanged, this, [this] { pointsChanged(); });
  connect(chkSj, &QCheckBox::toggled, this, [this] { pointsChanged(); });
  connect(chkQx, &QCheckBox::toggled, hy_dqrq, &QWidget::setEnabled);
}

void TF_Hygl_Add::FormActivate() {
  // Ticking chkSj and setting the points below both signal pointsChanged. The flag holds it off
  // until the form is consistent; otherwise it could change the level or show its message during
  // filling.
  filling_ = true;
  for (QLineEdit* e : {hy_bh, hy_name, hy_mm, hy_mm1, hy_mobile, hy_tele, hy_note, tpic}) e->clear();
  fillCodeCombo(comHyyh, QStringLiteral("qmx_hyyh"), QStringLiteral("hh_name"), QStringLiteral("hh_sn"),
                QStringLiteral("id"), QString());
  fillCodeCombo(comHyfl, QStringLiteral("qmx_hyfl"), QStringLiteral("hl_name"), QStringLiteral("hl_sn"),
                QStringLiteral("id"), QString());
  comHyyh->setCurrentIndex(0);
  comHyfl->setCurrentIndex(0);
  formats::setAmountEditFormat(hy_zhje);
  hy_zhje->setValue(0);
  chkStatus->setChecked(true);
  chkSj->setChecked(true);
  chkQx->setChecked(false);
  const QDate today = dates::currentDate();
  hy_dqrq->setDate(today.addMonths(12));
  // Needed explicitly: toggled fires only on a change, so unticking an already unticked box would
  // leave the date enabled.
  hy_dqrq->setEnabled(false);
  hy_sr->setDate(today.addMonths(-360));
  hy_jrrq->setDate(today);
  Image_Pic->clear();
  cameraWaiting_ = false;
  // Starts the points at the hl_jfxx value of the preselected level, so the combo must be filled
  // and selected first. Going through double turns 100.00 into "100", and a null result gives 0.
  const QVariant low = dm().db().scalar(QStringLiteral("select hl_jfxx from qmx_hyfl where hl_sn=? order by id limit 1"),
                                        {comboCode(comHyfl)});
  hy_jf->setText(QString::number(qlonglong(low.toDouble())));
  filling_ = false;
  hy_bh->setFocus();
}

// Looks up the level for the typed points and selects it in the combo. Text that is not a number,
// such as an empty field, counts as 0. When no level is found, the user is told and the selection
// stays as it was.
void TF_Hygl_Add::pointsChanged() {
  if (filling_ || !chkSj->isChecked()) return;
  const QString level = members::rangeLevel(dm().db(), hy_jf->text().toLongLong());
  if (level.isEmpty()) {
    msg::notify(kLevelsWrong);
    hy_jf->setFocus();
    return;
  }
  for (int i = 0; i < comHyfl->count(); ++i)
    if (comboCode(comHyfl, i) == level) comHyfl->setCurrentIndex(i);
}

members::NewMember TF_Hygl_Add::input() const {
  members::NewMember m;
  m.cardNo = hy_bh->text();
  m.name = hy_name->text();
  m.password = hy_mm->text();
  m.password2 = hy_mm1->text();
  m.levelSn = comboCode(comHyfl);
  m.methodSn = comboCode(comHyyh);
  m.enabled = chkStatus->isChecked();
  m.autoUpgrade = chkSj->isChecked();
  m.hasExpiry = chkQx->isChecked();
  m.expiry = hy_dqrq->date().toString(QStringLiteral("yyyy-MM-dd"));
  m.sex = comSex->currentText();
  m.birthday = hy_sr->date().toString(QStringLiteral("yyyy-MM-dd"));
  m.joinDate = hy_jrrq->date().toString(QStringLiteral("yyyy-MM-dd"));
  m.points = hy_jf->text().toLongLong();
  bool ok = false;
  // Grouping commas are removed before parsing, so "1,234.50" gives 1234.5. Text that does not
  // parse, such as an empty field, falls back to the editor's own value.
  const double typed = hy_zhje->text().remove(',').toDouble(&ok);
  m.opening = ok ? typed : hy_zhje->value();
  m.mobile = hy_mobile->text();
  m.tele = hy_tele->text();
  m.note = hy_note->text();
  return m;
}

// Returns false and leaves the dialog open, with its input intact, if the check, the payment or
// the write does not succeed.
bool TF_Hygl_Add::btnOKClick() {
  const members::NewMember m = input();
  if (!ui::guard(this, [&] { members::checkNewMember(m); })) return false;
  members::Tenders paid;
  int receipts = 0;
  if (m.opening > 0) {
    // The window only collects the split; what it collected is written below.
    state::editMode.clear();
    state::docFormTag.clear();
    TF_Hygl_Sf& pay = forms::get<TF_Hygl_Sf>();
    pay.setAmountDue(m.opening);
    pay.setPrintShown(true);
    windowing::runModal(pay);
    // editMode was emptied before the window opened, so "1" here can only come from this payment,
    // not from an earlier dialog.
    if (state::editMode != QLatin1String("1")) return false;
    state::editMode.clear();
    paid = pay.tenders();
    if (pay.chkXp->isChecked()) receipts = pay.copies();
  }
  members::NewMemberResult saved;
  // The tenders live only in this call, so after a failed write the next attempt asks for the
  // payment again.
  if (!ui::guard(this, [&] { saved = members::addMember(dm().db(), m, paid, members::TopUpContext::fromSettings()); }))
    return false;
  // The photo follows the row; a camera picture wins over a browsed one.
  const QString target = QStringLiteral("HY") + saved.memberSn + QStringLiteral(".jpg");
  // takePhoto also fills tpic, so the text alone does not prove a browsed file; the flag decides.
  if (!tpic->text().isEmpty() && !cameraWaiting_) photos::savePic(tpic->text(), target);
  const QString camera = photos::picturePath(kCameraFile);
  if (cameraWaiting_ && QFile::exists(camera)) {
    photos::savePic(camera, target);
    // Removed once copied, so this picture is not left behind for the next member.
    QFile::remove(camera);
  }
  if (saved.sms) members::sendSms(members::smsAccount(dm().db()), saved.sms->mobile, saved.sms->text);
  // Set before accept(), so the opener finds it as soon as the dialog closes.
  state::openerTag = QStringLiteral("ok");
  if (receipts > 0 && !saved.docNo.isEmpty()) members::printTopUpReceipt(dm().db(), saved.docNo, receipts);
  accept();
  return true;
}

// An empty path or an unreadable image gives a null pixmap, which blanks the photo box instead of
// keeping the previous picture.
void TF_Hygl_Add::showPicture(const QString& path) {
  const QPixmap p(path);
  if (p.isNull())
    Image_Pic->clear();
  else
    Image_Pic->setPixmap(p);
}

// dialogParam carries the file name to the capture dialog and handOverText brings back its answer.
// The answer is copied before both are cleared. An empty answer means no picture is waiting, and
// it empties the path and the preview.
void TF_Hygl_Add::takePhoto() {
  state::dialogParam = cameraName_;
  state::handOverText.clear();
  windowing::runModal(forms::get<TF_Spxxgl_Pic>());
  const QString answer = state::handOverText;
  state::dialogParam.clear();
  state::handOverText.clear();
  cameraWaiting_ = !answer.isEmpty();
  tpic->setText(answer);
  showPicture(answer);
}

void TF_Hygl_Add::browsePhoto(const QString& path) {
  // The newest choice wins: without this reset, saving would take the earlier camera picture
  // instead of the browsed file.
  cameraWaiting_ = false;
  tpic->setText(path);
  showPicture(path);
}

void TF_Hygl_Add::clearPhoto() {
  // A new member's waiting picture, or an existing member's own file.
  const QString camera = photos::picturePath(cameraName_ + QStringLiteral(".jpg"));
  const bool ownFile = cameraName_ != QLatin1String("qmx");
  // A file is deleted only if it was captured in this session or belongs to an existing member,
  // and only after a yes; a no leaves everything unchanged. A browsed source file is never
  // deleted, only its path is cleared.
  if ((cameraWaiting_ || ownFile) && QFile::exists(camera)) {
    if (!msg::ask(QStringLiteral("您确定要删除当前会员的照片吗？"))) return;
    QFile::remove(camera);
    cameraWaiting_ = false;
  }
  tpic->clear();
  Image_Pic->clear();
}
