/*
 * Fills the receipt template with the movement rows of one top-up and the member's data, then
 * prints it on the default printer.
 */
#include "members/topupreceipt.h"

#include <QPrinterInfo>

#include "platform/base/messages.h"
#include "platform/base/paths.h"
#include "platform/report/report.h"

namespace members {

void fillTopUpReceipt(report::Report& r, db::Database& db, const QString& docNo) {
  r.load(paths::inProgram(QStringLiteral("report/hyxf.fr3")));
  r.setDataSet(QStringLiteral("frxDBDataset1"),
               db.query(QStringLiteral("select x.*, h.hy_bh, h.hy_name, h.hy_zhje, h.hy_jf, h.hy_zjf from qmx_hyxf x "
                                       "left join qmx_hyxx h on h.hy_sn=x.hy_sn where x.gl_djh=? order by x.id"),
                        {docNo}));
}

void printTopUpReceipt(db::Database& db, const QString& docNo, int copies) {
  report::Report r;
  fillTopUpReceipt(r, db, docNo);
  // Without a default printer, printTo() is not tried; both cases end in the same message. A copy
  // count of 0 or below prints one.
  if (QPrinterInfo::defaultPrinter().isNull() || !r.printTo(QString(), std::max(1, copies)))
    msg::notify(QStringLiteral("没有可用的打印机，小票未打印！"));
}

}  // namespace members
