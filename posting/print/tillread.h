#pragma once
#include <QString>
#include <QVariant>

#include "core/db/database.h"
#include "core/db/statement.h"

// The reading of one stored till document (a till sale or till return) that
// the back office's full-page print and the till receipt share; each keeps
// its own template and variables.
namespace posting {

struct TillDocument {
  // The first header row of the number: every qmx_posxsd column with the
  // customer's kh_name and the salesperson's u_name, null when that row is
  // missing (a deleted salesperson still leaves the amounts). Empty when
  // the number has no header.
  db::ResultSet header;
  // The header's member: hy_bh, hy_name, hy_tele, hy_mobile, hy_zhje, hy_jf,
  // hy_zjf; empty without a member code or without its member row.
  db::ResultSet member;

  bool found() const { return header.size() > 0; }
  bool hasMember() const { return member.size() > 0; }
  QVariant headerValue(const QString& column) const { return header.value(0, column); }
  QString headerText(const QString& column) const { return header.text(0, column); }
  QString memberText(const QString& column) const { return member.text(0, column); }
};

TillDocument readTillDocument(db::Database& db, const QString& docNo);

// The till lines of the number in entry order: every qmx_posxssp column,
// zhdj (the price after discount), the goods' g_name (followed by the
// line's gift mark t_zp when `giftMark`), g_sccs, dw_name, gg_name and
// color_name, and the header's columns (the line's own id, gl_djh and
// a_name win). A line whose goods were deleted still shows, without goods
// names; lines without a header row show nothing.
db::Statement tillLines(const QString& docNo, bool giftMark);

}  // namespace posting
