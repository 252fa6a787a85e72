/*
 * Drives the new-member dialog and the change dialog against a test database and reads the saved
 * rows back with SQL. Windows that open on top are played by entries in scripts, keyed by window
 * class name, so an entry has to be in place before the click that opens its window. What such a
 * window hands back travels through the shared values in state. After each test the ledgers must
 * agree.
 */
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>

#include "core/state/state.h"
#include "masterdata/products/spxxgl_pic.h"
#include "members/hygl_add.h"
#include "members/hygl_modi.h"
#include "members/hygl_sf.h"
#include "platform/grid/numberedit.h"
#include "platform/ui/forms.h"
#include "tests/members/membersfixture.h"
#include "tests/support/ledger_check.h"

namespace {

class HyglAddTest : public MembersTest {
 protected:
  void TearDown() override {
    testsupport::expectLedgersAgree(db());
    MembersTest::TearDown();
  }
  TF_Hygl_Add& fill(const QString& card, double opening) {
    TF_Hygl_Add& d = forms::get<TF_Hygl_Add>();
    d.FormActivate();
    d.hy_bh->setText(card);
    d.hy_name->setText("赵六");
    d.hy_zhje->setValue(opening);
    return d;
  }
  QString image(const QString& name, Qt::GlobalColor colour, const char* format) {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(colour);
    const QString path = folder->file("tmp/" + name);
    img.save(path, format);
    return path;
  }
  // JPEG is lossy, so callers compare the sampled colour with a threshold: pure red has a red
  // value of 255 and the test asks for more than 200.
  static QColor centre(const QString& path) { return QImage(path).pixelColor(4, 4); }
};

// The first save fails because the payment window closes unpaid, so neither the member nor the
// payment may be written. The second click reuses the fields still in the dialog, which shows that
// a refused save can be repeated.
TEST_F(HyglAddTest, ACancelledPaymentWritesNothingAndASecondSaveWorks) {
  TF_Hygl_Add& d = fill("9001", 100);
  EXPECT_EQ(d.hy_jf->text(), "0");  // the lowest points of "普通会员"
  scripts["TF_Hygl_Sf"] = [](QWidget& w) { static_cast<TF_Hygl_Sf&>(w).closeKey(); };
  EXPECT_FALSE(d.btnOKClick());
  EXPECT_EQ(count("select count(*) from qmx_hyxx where hy_bh='9001'"), 0);
  EXPECT_EQ(count("select count(*) from qmx_hyxf"), 0);
  EXPECT_EQ(d.hy_bh->text(), "9001");

  scripts["TF_Hygl_Sf"] = [](QWidget& w) {
    auto& p = static_cast<TF_Hygl_Sf&>(w);
    EXPECT_EQ(p.yfje->text(), "100.00");
    EXPECT_TRUE(p.btnOKClick());
  };
  // Cleared so that the "ok" checked below can come from the second save alone.
  state::openerTag.clear();
  EXPECT_TRUE(d.btnOKClick());
  EXPECT_EQ(state::openerTag, "ok");
  EXPECT_EQ(number("select hy_zhje from qmx_hyxx where hy_bh='9001'"), 100);
  EXPECT_EQ(count("select count(*) from qmx_xjyh where xj_dlx='会员开户时充值'"), 1);
}

// Setting the text alone must move the level. The final comparison expects exactly one message, so
// the edits to 500 and 0 have to stay silent.
TEST_F(HyglAddTest, TypedPointsMoveTheLevelOrSayTheLevelsAreWrong) {
  TF_Hygl_Add& d = fill("9002", 0);
  d.hy_jf->setText("500");
  EXPECT_EQ(d.comHyfl->currentText(), "初级会员");
  d.hy_jf->setText("0");
  EXPECT_EQ(d.comHyfl->currentText(), "普通会员");
  d.hy_jf->setText("1000000");
  EXPECT_EQ(messages->texts(), QStringList{"会员卡级别设置有误，会员卡升级没有成功！"});
}

// Blue marks the browsed picture and red the camera's, so the colour of the stored file tells
// which one won.
TEST_F(HyglAddTest, ACameraPictureBeatsABrowsedOneAndAPngBecomesJpeg) {
  TF_Hygl_Add& d = fill("9003", 0);
  d.browsePhoto(image("b.png", Qt::blue, "PNG"));
  const QString camera = photos::picturePath("qmx.jpg");
  scripts["TF_Spxxgl_Pic"] = [&](QWidget&) {
    EXPECT_EQ(state::dialogParam, "qmx");
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    img.save(camera, "JPG");
    state::handOverText = camera;
  };
  d.takePhoto();
  ASSERT_TRUE(d.btnOKClick());
  const QString sn = text("select hy_sn from qmx_hyxx where hy_bh='9003'");
  const QString stored = photos::picturePath("HY" + sn + ".jpg");
  EXPECT_GT(centre(stored).red(), 200);
  EXPECT_FALSE(QFile::exists(camera));

  TF_Hygl_Add& e = fill("9004", 0);
  e.browsePhoto(image("c.png", Qt::blue, "PNG"));
  ASSERT_TRUE(e.btnOKClick());
  // The .jpg name would also fit a PNG that was merely renamed, so the first two bytes are checked
  // instead: a JPEG starts with FF D8.
  QFile f(photos::picturePath("HY" + text("select hy_sn from qmx_hyxx where hy_bh='9004'") + ".jpg"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.read(2) == QByteArray("\xFF\xD8"));  // written as JPEG
}

}  // namespace

namespace {

TEST_F(HyglAddTest, TheChangeDialogLoadsTheMemberAndSavesItsEdits) {
  TF_Hygl_Add& a = fill("9005", 0);
  a.hy_mobile->setText("13600136000");
  ASSERT_TRUE(a.btnOKClick());
  TF_Hygl_Modi& d = forms::get<TF_Hygl_Modi>();
  // Set before FormActivate, which loads the member that editSn names.
  d.editSn = text("select hy_sn from qmx_hyxx where hy_bh='9005'");
  d.FormActivate();
  EXPECT_EQ(d.hy_name->text(), "赵六");
  EXPECT_EQ(d.hy_mobile->text(), "13600136000");
  EXPECT_FALSE(d.hy_bh->isEnabled());
  d.hy_name->setText("赵六六");
  ASSERT_TRUE(d.btnOKClick());
  EXPECT_EQ(text("select hy_name from qmx_hyxx where hy_bh='9005'"), "赵六六");
}

}  // namespace
