/*
 * Turns the shop's device settings into port paths and byte sequences, and queues the writes for
 * the customer display and the cash drawer. setPoscs has to run first, since the default settings
 * name neither device and the calls would then do nothing. Queued jobs carry copies of what they
 * need, so the worker never reads members that the calling thread may change.
 */
#include "till/rules/devices.h"

#include <QRegularExpression>
#include <QStringList>

#include "core/db/database.h"
#include "core/state/settings.h"
#include "platform/base/numberformat.h"
#include "platform/base/rounding.h"
#include "platform/device/device.h"

namespace till {

// COM1 gives /dev/ttyS0 and COM8 gives /dev/ttyS7, as the system counts from 0. COM0, COM9 and
// lower-case names give an empty path.
QString defaultPortPath(const QString& port) {
  static const QRegularExpression com(QStringLiteral("^COM([1-8])$"));
  const auto m = com.match(port);
  if (m.hasMatch()) return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toInt() - 1);
  if (port == QLatin1String("LPT1")) return QStringLiteral("/dev/lp0");
  return {};
}

// Overrides can redirect a known port but not add one. With "COM1=/dev/ttyUSB0;LPT1=", COM1 gives
// /dev/ttyUSB0, while LPT1 has an empty path and keeps /dev/lp0.
QString PosSettings::portPath(const QString& port) const {
  const QString fallback = defaultPortPath(port);
  if (fallback.isEmpty()) return {};
  static const QRegularExpression separators(QStringLiteral("[;\\r\\n]"));
  for (const QString& item : ports.split(separators, Qt::SkipEmptyParts)) {
    const qsizetype eq = item.indexOf('=');
    // Skips items without '=' or without a name. Only the first '=' splits, so a path may contain
    // another.
    if (eq <= 0) continue;
    if (item.left(eq).trimmed().compare(port, Qt::CaseInsensitive) == 0) {
      const QString path = item.mid(eq + 1).trimmed();
      if (!path.isEmpty()) return path;
    }
  }
  return fallback;
}

QByteArray displayFrame(const QString& amount) {
  const QString text = amount.isEmpty() ? QStringLiteral("0.00") : amount;
  return QByteArray("\x0C\x1B\x73\x32\x1B\x51\x41") + text.toLatin1() + QByteArray("\x0D");
}

// The length is given because the third byte is zero; without it the array would end after two
// bytes.
QByteArray drawerKick() { return QByteArray("\x1B\x70\x00\x3F\x3F", 5); }

QString displayAmount(double total) { return num::plainNumber(roundTo(total, 2)); }

PosDevices::PosDevices() : writer_(std::make_unique<device::Writer>()) {}
// Defined here, where device::Writer is complete; the header only declares it, and unique_ptr
// needs the full type to delete it.
PosDevices::~PosDevices() = default;

void PosDevices::setPoscs(db::Database& db) {
  // Back to defaults first, so a reload that finds no row does not keep the old devices.
  settings_ = {};
  const auto rows = db.query(QStringLiteral("select * from qmx_poscs order by id limit 1"));
  if (!rows.empty()) {
    settings_.pos_qxjk = rows.value(0, "pos_qxjk").toInt();
    settings_.pos_kxjk = rows.value(0, "pos_kxjk").toInt();
    settings_.pos_dkqx = settings::isTrue(rows.text(0, "pos_dkqx"));
    if (rows.columnIndex("pos_ports") >= 0) settings_.ports = rows.text(0, "pos_ports");
  }
  // Anything other than "2400" means 9600.
  settings_.baud = settings::customerDisplayBaud == QLatin1String("2400") ? 2400 : 9600;
}

void PosDevices::ComKxInit() {
  // Port 0 names no device ("COM0"): nothing opens.
  const QString path = settings_.portPath(QStringLiteral("COM%1").arg(settings_.pos_kxjk));
  if (path.isEmpty()) return;
  const int baud = settings_.baud;
  writer_->post([path, baud] { device::SerialSink(path).configure(baud); });
}

void PosDevices::setMoneyValue(const QString& amount) {
  if (settings_.pos_kxjk == 0) return;
  const QString path = settings_.portPath(QStringLiteral("COM%1").arg(settings_.pos_kxjk));
  if (path.isEmpty()) return;
  const QByteArray frame = displayFrame(amount);
  writer_->post([path, frame] { device::SerialSink(path).write(frame); }, QStringLiteral("display"));
}

// Values other than 1 and 2 open nothing.
void PosDevices::openQx() {
  if (settings_.pos_qxjk == 1) {
    const QString program = rawProgram_;
    const QStringList arguments = rawArguments_;
    writer_->post([program, arguments] {
      if (program.isEmpty())
        device::RawPrinterSink().write(drawerKick());
      else
        device::RawPrinterSink(program, arguments).write(drawerKick());
    });
  } else if (settings_.pos_qxjk == 2) {
    const QString path = settings_.portPath(QStringLiteral("LPT1"));
    writer_->post([path] { device::PortSink(path).write(drawerKick()); });
  }
}

bool PosDevices::rawPrinterInstalled() const {
  return rawProgram_.isEmpty() ? device::RawPrinterSink().installed() : device::RawPrinterSink(rawProgram_).installed();
}

void PosDevices::waitIdle() { writer_->waitIdle(); }

// Applies to later kicks; a job already queued keeps the command it copied.
void PosDevices::setRawPrinterCommand(const QString& program, const QStringList& arguments) {
  rawProgram_ = program;
  rawArguments_ = arguments;
}

}  // namespace till
