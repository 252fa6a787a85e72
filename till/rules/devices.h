#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}
namespace device {
class Writer;
}

// The customer display and the cash drawer of the till. Settings are read
// once at start-up; every device write runs on a worker thread, so the
// scan never waits for a port, and every failure is silent.
namespace till {

struct PosSettings {
  int pos_qxjk = 0;  // drawer: 0 none, 1 receipt printer, 2 port LPT1
  int pos_kxjk = 0;  // display: 0 none, 1..8 COM1..COM8
  bool pos_dkqx = false;
  int baud = 9600;
  // "COM1".."COM8", "LPT1" to device paths, with the shop's overrides.
  QString portPath(const QString& port) const;
  QString ports;  // pos_ports: lines or ';'-separated "NAME=path"
};

// The default path of a port name; empty for a name that is not a port.
QString defaultPortPath(const QString& port);

// The display frames and the drawer kick, as bytes.
QByteArray displayFrame(const QString& amount);
QByteArray drawerKick();
// The amount as the display shows it: the shortest decimal text of the
// total rounded to cents ("128.5", "257").
QString displayAmount(double total);

class PosDevices {
 public:
  PosDevices();
  ~PosDevices();

  // Reads qmx_poscs and the display speed (settings::customerDisplayBaud).
  void setPoscs(db::Database& db);
  const PosSettings& settings() const { return settings_; }
  // Sets the display port's line (speed, 8N1); nothing when it fails.
  void ComKxInit();
  // Shows an amount on the customer display; an empty amount is "0.00".
  void setMoneyValue(const QString& amount);
  // Kicks the cash drawer.
  void openQx();
  // Whether the receipt printer's spooler command is on this machine.
  bool rawPrinterInstalled() const;
  // Waits until every queued device write has been tried (tests, closing).
  void waitIdle();

  // The spooler command of the receipt printer's raw job (tests point it
  // at a program of their own).
  void setRawPrinterCommand(const QString& program, const QStringList& arguments);

 private:
  PosSettings settings_;
  QString rawProgram_;
  QStringList rawArguments_;
  std::unique_ptr<device::Writer> writer_;
};

}  // namespace till
