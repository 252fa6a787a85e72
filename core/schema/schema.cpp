#include "core/schema/schema.h"

#include "core/schema/default_rows.h"
#include "core/state/builtin.h"

namespace schema {

void createCodeInfo(db::Database& db) {
  // The built-in set is the main database itself; no set password is built
  // in, the account-set screen writes one for each set it creates.
  recreateWithRows(db, "qmx_xtzt",
                   {{"id", "Counter"},
                    {"zt_sn", "varchar(8)"},
                    {"zt_name", "nvarchar(32)"},
                    {"zt_default", "bit"},
                    {"zt_forbid", "bit"},
                    {"zt_note", "nvarchar(32)"},
                    {"zt_dbname", "varchar(64)"},
                    {"zt_dbpwd", "varchar(64)"}},
                   {{{"zt_sn", kBuiltInCode},
                     {"zt_name", "默认帐套"},
                     {"zt_default", 1},
                     {"zt_forbid", 0},
                     {"zt_note", ""},
                     {"zt_dbname", "qmx.mdb"}}});
}

}  // namespace schema
