#pragma once
#include <QString>
#include <QStringList>

#include "core/db/database.h"
#include "core/db/statement.h"
#include "coreui/stats/rules/conditions.h"

// The document query: every audited stock document of a period in one
// list, whatever its kind, each kind's header, partner, handler and
// warehouse columns and its lines taken from the document registry.
namespace reports {

// The listed kinds' prefixes in their list order.
const QStringList& allDocumentPrefixes();

// djh, rq, yfje, sfje, zflx, dnote, a_name, ghskh, u_name, ck_name, djh2,
// dsort. `text` (trimmed, sanitised) is found in the number, the source
// number or the note; empty: every document. A document whose partner,
// handler or warehouse is no longer on file is still listed.
db::Statement allDocuments(const db::Database& db, const stats::Filters& f, const QString& text);
// The lines of a listed document from its kind's line table: g_sn, g_name,
// dw_name, gg_name, color_name, sl. Empty for a number of another kind.
db::Statement allDocumentLines(const db::Database& db, const QString& docNo);

}  // namespace reports
