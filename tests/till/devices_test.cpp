/*
 * Checks what the till sends to its customer display and cash drawer, from the bytes of single
 * frames up to a whole session. Pseudo-terminals and a FIFO stand for the serial and printer
 * ports, so the tests can read back what was written. Device jobs run on a worker thread, so each
 * check of the output first calls waitIdle(). Failing devices must leave the message list empty.
 */
#include <QByteArray>
#include <QDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/device/device.h"
#include "tests/till/tillfixture.h"
#include "till/rules/devices.h"
#include "till/rules/session.h"

namespace {

using TillPty = TillTestPty;
using till_test::readAvailable;

// The literals are joined before fromHex reads them; the split falls inside a byte, as the first
// has 15 digits.
const QByteArray kZeroFrame = QByteArray::fromHex("0C1B73321B51413" "02E30300D");

}  // namespace

TEST(TillDisplayFrames, AmountsAreShortestDecimalTexts) {
  const struct {
    double total;
    // Amounts are rounded to two places and lose trailing zeros: 19.999 rounds to 20.00 and shows
    // as "20", 257.0 as "257".
    const char* text;
  } cases[] = {{128.5, "128.5"}, {257.0, "257"}, {0.0, "0"}, {19.999, "20"}, {-12.345, "-12.35"}};
  for (const auto& c : cases) EXPECT_EQ(till::displayAmount(c.total), c.text) << c.total;
  // An empty text gives the same frame as the amount "0.00".
  EXPECT_EQ(till::displayFrame({}), kZeroFrame);
  // The literal is split before 128.5 because a hex escape takes in all hex digits that follow:
  // \x41128 would be a single escape.
  EXPECT_EQ(till::displayFrame("128.5"), QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41" "128.5\x0D"));
  EXPECT_EQ(till::drawerKick(), QByteArray::fromHex("1B70003F3F"));
}

TEST(TillDisplayFrames, PortNamesMapToDevicePathsWithOverrides) {
  till::PosSettings s;
  // COM ports count from 1 and ttyS devices from 0, so COM8 is ttyS7. Numbers outside 1 to 8 give
  // an empty path.
  EXPECT_EQ(s.portPath("COM1"), "/dev/ttyS0");
  EXPECT_EQ(s.portPath("COM8"), "/dev/ttyS7");
  EXPECT_EQ(s.portPath("LPT1"), "/dev/lp0");
  EXPECT_EQ(s.portPath("COM0"), "");
  EXPECT_EQ(s.portPath("COM9"), "");
  // Entries may be parted by a semicolon or a newline, names match in either case and spaces
  // around "=" are dropped. An entry with no path leaves the default, so COM4 stays /dev/ttyS3.
  s.ports = "com3 = /dev/ttyUSB0;LPT1=/dev/usb/lp1\nCOM4=";
  EXPECT_EQ(s.portPath("COM3"), "/dev/ttyUSB0");
  EXPECT_EQ(s.portPath("LPT1"), "/dev/usb/lp1");
  EXPECT_EQ(s.portPath("COM4"), "/dev/ttyS3");
}

// Jobs run in order on the worker; a newer keyed job replaces an unsent
// older one of the same key in its place.
TEST(TillDeviceWriter, KeepsOrderAndReplacesUnsentFrames) {
  device::Writer w;
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  QStringList ran;
  // This job holds the worker until `release` is set, so the next three are surely still unsent
  // when "total 2" is posted. It takes the place of "total 1", ahead of "drawer".
  w.post([&] {
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return release; });
    ran << "first";
  });
  w.post([&] { ran << "total 1"; }, "display");
  w.post([&] { ran << "drawer"; });
  w.post([&] { ran << "total 2"; }, "display");
  {
    // Setting the flag under the mutex keeps the worker from missing the wake-up between its check
    // and its wait.
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  // `ran` has no lock for the later jobs; it may be read only once the worker is idle.
  w.waitIdle();
  EXPECT_EQ(ran, (QStringList{"first", "total 2", "drawer"}));
}

// COM3 on a pseudo-terminal: start-up sets its line and shows "0.00".
TEST_F(TillTest, DisplayPortIsSetAndShowsZeroAtStartUp) {
  const struct {
    int cs004;
    speed_t speed;
  } cases[] = {{1, B9600}, {0, B2400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cs004);
    TillPty pty;
    ASSERT_GE(pty.slave, 0);
    setPoscs(0, 3, "COM3=" + pty.path);
    db().exec("update qmx_xtcs set cs_cs004=?", {c.cs004});
    till::TillSession s(db());
    ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
    s.devices().waitIdle();
    // Line settings belong to the terminal and not to a descriptor, so the test's own slave end
    // shows what the till set through its own.
    termios t{};
    ASSERT_EQ(tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(cfgetospeed(&t), c.speed);
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), tcflag_t(0));
    // With output processing on, the terminal could change control bytes within a frame.
    EXPECT_EQ(t.c_oflag & OPOST, tcflag_t(0));
    EXPECT_EQ(pty.received(), kZeroFrame);
    s.devices().setMoneyValue("128.5");
    s.devices().waitIdle();
    // received() returns only what came since the last call, so the zero frame is not seen again
    // here.
    EXPECT_EQ(pty.received(), QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41" "128.5\x0D"));
  }
  EXPECT_TRUE(messages->texts().isEmpty());
}

TEST_F(TillTest, DisplayFailuresAreSilent) {
  {
    // No display configured: the port named for COM3 is never touched.
    TillPty pty;
    setPoscs(0, 0, "COM3=" + pty.path);
    till::TillSession s(db());
    ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
    s.devices().setMoneyValue("12");
    s.devices().waitIdle();
    EXPECT_TRUE(pty.received().isEmpty());
  }
  {
    // Another program holds the port exclusively.
    TillPty pty;
    // Later opens of this terminal fail with EBUSY, except for a process with CAP_SYS_ADMIN such
    // as root. Either way no byte may arrive and the speed must stay as it was.
    ASSERT_EQ(ioctl(pty.slave, TIOCEXCL), 0);
    termios before{};
    tcgetattr(pty.slave, &before);
    setPoscs(0, 3, "COM3=" + pty.path);
    till::TillSession s(db());
    ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
    s.devices().setMoneyValue("12");
    s.devices().waitIdle();
    EXPECT_TRUE(pty.received().isEmpty());
    termios after{};
    tcgetattr(pty.slave, &after);
    EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
    EXPECT_TRUE(s.ready());
  }
  {
    // A port that does not exist.
    setPoscs(0, 3, "COM3=" + folder->file("no-such-port"));
    till::TillSession s(db());
    ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
    s.devices().setMoneyValue("12");
    s.devices().waitIdle();
  }
  EXPECT_TRUE(messages->texts().isEmpty());
}

// The drawer on a FIFO as LPT1: its hot key sends exactly the kick.
TEST_F(TillTest, DrawerKeyKicksThroughThePrinterPort) {
  const QString fifo = folder->file("lpt1");
  ASSERT_EQ(mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
  // The reader must be there before the till writes: without one, opening a FIFO for writing
  // blocks or fails. O_NONBLOCK lets this open return although no writer exists yet.
  const int reader = ::open(fifo.toLocal8Bit().constData(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  setPoscs(2, 0, "LPT1=" + fifo);
  till::TillSession s(db());
  ASSERT_EQ(s.startUp(now), till::TillSession::Startup::Ready);
  // 117 is F6, the drawer's key in the default table.
  EXPECT_EQ(s.FormKeyDown(117, false).functions, std::vector<till::Function>{till::Function::OpenDrawer});
  s.devices().waitIdle();
  EXPECT_EQ(readAvailable(reader), QByteArray::fromHex("1B70003F3F"));
  ::close(reader);

  // Through a receipt printer that is not there: nothing is told.
  setPoscs(1, 0, {});
  till::TillSession printerless(db());
  ASSERT_EQ(printerless.startUp(now), till::TillSession::Startup::Ready);
  printerless.devices().setRawPrinterCommand(folder->file("no-spooler"), {});
  printerless.devices().openQx();
  printerless.devices().waitIdle();
  EXPECT_TRUE(messages->texts().isEmpty());
}
