/*
 * Checks, without a database, how declared column types turn into SQLite types and how column
 * lists derived from a base layout keep its order.
 */
#include <gtest/gtest.h>

#include "core/schema/table.h"

using namespace schema;

TEST(SchemaTable, MapsDeclaredTypes) {
  struct Case {
    const char* declared;
    const char* sqlite;
  } cases[] = {{"Counter", "INTEGER PRIMARY KEY AUTOINCREMENT"},
               {"numeric(28,6)", "REAL"},
               {"money", "REAL"},
               {"varchar(32)", "TEXT"},
               {"nvarchar (50)", "TEXT"},
               {"text", "TEXT"},
               {"bit", "INTEGER"},
               {"integer", "INTEGER"}};
  for (const auto& c : cases) EXPECT_EQ(sqliteType(c.declared), c.sqlite) << c.declared;
  // A type with no mapping throws instead of falling back to TEXT.
  EXPECT_THROW(sqliteType("datetime"), db::DbError);
}

TEST(SchemaTable, DerivedLayoutsKeepOrder) {
  const Columns base = {{"id", "Counter"}, {"jh_a", "int"}, {"jh_b", "text"}, {"jh_c", "bit"}, {"x", "int"}};
  auto names = [](const Columns& cs) {
    QStringList n;
    for (const auto& c : cs) n << c.name;
    return n.join(",");
  };
  // Both named ends belong to the slice.
  EXPECT_EQ(names(slice(base, "jh_a", "jh_c")), "jh_a,jh_b,jh_c");
  EXPECT_EQ(names(renamePrefix(base, "jh_", "th_")), "id,th_a,th_b,th_c,x");
  EXPECT_EQ(names(insertAfter(base, "jh_b", {{"id2", "int"}})), "id,jh_a,jh_b,id2,jh_c,x");
  // Both bounds count, and numbers are padded to three digits: 21 to 23 gives 021, 022, 023.
  EXPECT_EQ(names(numbered("cs_cs", 21, 23, "bit")), "cs_cs021,cs_cs022,cs_cs023");
  // An end column missing from the layout is an error, not an open end.
  EXPECT_THROW(slice(base, "jh_c", "nope"), db::DbError);
}
