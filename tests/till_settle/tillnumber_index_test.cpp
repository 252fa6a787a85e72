#include <gtest/gtest.h>

#include "core/schema/indexes.h"
#include "tests/till_settle/settlefixture.h"

namespace {

class TillNumberIndex : public SettleTest {};

// A file made before the index opens even when two till headers share a
// number; once they no longer do, the next upgrade makes the index and a
// second header under one number is refused.
TEST_F(TillNumberIndex, OlderFileWithDuplicatesOpensAndGetsTheIndexLater) {
  db().exec("drop index ix_posxsd_number");
  ASSERT_TRUE(schema::indexesMissing(db()));
  for (int i = 0; i < 2; ++i) db().exec("insert into qmx_posxsd (gl_djh,a_name) values ('XS26121710001','li')");
  db::ScopedTransaction tx(db());
  EXPECT_EQ(schema::ensureIndexes(db()), 0);
  tx.commit();
  EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh='XS26121710001'"), 2);
  EXPECT_TRUE(schema::indexesMissing(db()));

  db().exec("delete from qmx_posxsd where id=(select max(id) from qmx_posxsd)");
  EXPECT_EQ(schema::ensureIndexes(db()), 1);
  EXPECT_FALSE(schema::indexesMissing(db()));
  EXPECT_FALSE(db().tryExec("insert into qmx_posxsd (gl_djh,a_name) values ('XS26121710001','wang')"));
  EXPECT_EQ(count("select count(*) from qmx_posxsd where gl_djh='XS26121710001'"), 1);
}

}  // namespace
