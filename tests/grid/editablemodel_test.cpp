/*
 * Drives an editable grid model through setData, as a view's editor would, and checks what reaches
 * its owner. The rig loads a small table, names the editable columns with their tags and collects
 * each report in a list, so a test types into a cell and then looks at that list. The model only
 * passes typed text on; its own values stay until the owner loads a table again. Three constructor
 * choices are covered: what the editor starts from, when a report is delivered and which columns
 * are accepted.
 */
#include <QCoreApplication>
#include <gtest/gtest.h>

#include "platform/grid/editablemodel.h"

namespace {

struct TypedCell {
  int row;
  QString column;
  int tag;
  QString text;
};

// The callback holds this, so a rig has to stay where it was built for as long as its model can
// report.
struct EditableModelRig {
  explicit EditableModelRig(grid::EditableModel::Start start,
                            grid::EditableModel::Report report = grid::EditableModel::Report::AtOnce,
                            grid::EditableModel::Accept accept = grid::EditableModel::Accept::EditableOnly)
      : model(nullptr, start, report, accept) {
    model.setTable({"g_sn", "ls_dj", "zk"}, {{"100001", 12.5, QVariant()}, {"100002", 0.1, 0.85}});
    // LS_DJ is written in capitals against the table's ls_dj to show that case is ignored, and
    // g_sn gets -1 to be listed yet read-only.
    model.setEditable(std::vector<std::pair<QString, int>>{{"LS_DJ", 3}, {"zk", 7}, {"g_sn", -1}});
    model.setEdited([this](int row, const QString& column, int tag, const QString& text) {
      typed.push_back({row, column, tag, text});
    });
  }
  // The result says whether the model took the text, not whether the report has been delivered;
  // with Report::Queued it is true while typed is still empty.
  bool type(int row, int column, const QString& text) {
    return model.setData(model.index(row, column), text, Qt::EditRole);
  }
  grid::EditableModel model;
  std::vector<TypedCell> typed;
};

TEST(EditableModel, OnlyTheNamedColumnsTakeTypedTextAndReportTheirTag) {
  EditableModelRig rig(grid::EditableModel::Start::Value);
  // A tag below 0 leaves the column read-only; names match in any case.
  const int tags[] = {-1, 3, 7};
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(rig.model.tagOf(c), tags[c]);
    EXPECT_EQ(bool(rig.model.flags(rig.model.index(0, c)) & Qt::ItemIsEditable), tags[c] >= 0);
  }
  EXPECT_FALSE(rig.type(0, 0, "100009"));
  EXPECT_FALSE(rig.model.setData(rig.model.index(0, 1), "9", Qt::DisplayRole));
  ASSERT_TRUE(rig.type(1, 2, "0.9"));
  // One entry only, so neither the read-only column nor the wrong role was reported.
  ASSERT_EQ(rig.typed.size(), 1u);
  EXPECT_EQ(rig.typed[0].row, 1);
  EXPECT_EQ(rig.typed[0].column, "zk");
  EXPECT_EQ(rig.typed[0].tag, 7);
  EXPECT_EQ(rig.typed[0].text, "0.9");
  // The model keeps nothing typed: the owner writes it and reloads.
  EXPECT_EQ(rig.model.value(1, "zk").toDouble(), 0.85);
}

TEST(EditableModel, AnOwnerThatJudgesEveryValueHearsOfReadOnlyColumnsToo) {
  EditableModelRig rig(grid::EditableModel::Start::Text, grid::EditableModel::Report::AtOnce,
                       grid::EditableModel::Accept::Any);
  EXPECT_FALSE(rig.model.flags(rig.model.index(0, 0)) & Qt::ItemIsEditable) << "the view still offers no editor";
  ASSERT_TRUE(rig.type(0, 0, "100009"));
  ASSERT_EQ(rig.typed.size(), 1u);
  EXPECT_EQ(rig.typed[0].column, "g_sn");
  EXPECT_EQ(rig.typed[0].tag, -1);
}

TEST(EditableModel, TheEditorStartsFromTheTextOrTheStoredValue) {
  // The expected values are QVariants, so their kind counts too: the text "12.5" or the number
  // 12.5, an empty text or a null.
  struct Case {
    grid::EditableModel::Start start;
    int row, column;
    QVariant expected;
  } cases[] = {
      {grid::EditableModel::Start::Text, 0, 1, QString("12.5")},
      {grid::EditableModel::Start::Text, 0, 2, QString("")},
      {grid::EditableModel::Start::Text, 1, 1, QString("0.1")},
      {grid::EditableModel::Start::Value, 0, 1, 12.5},
      {grid::EditableModel::Start::Value, 0, 2, QVariant()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.start) << ' ' << c.row << ' ' << c.column);
    EditableModelRig rig(c.start);
    EXPECT_EQ(rig.model.data(rig.model.index(c.row, c.column), Qt::EditRole), c.expected);
  }
}

TEST(EditableModel, TheEditableSetSurvivesAReloadAndAQueuedReportWaitsForTheEventLoop) {
  EditableModelRig rig(grid::EditableModel::Start::Text, grid::EditableModel::Report::Queued);
  // The columns change places, so tags kept by position would be wrong: zk has to bring its 7 from
  // column 2 to column 0.
  rig.model.setTable({"zk", "g_sn"}, {{0.5, "100003"}});
  EXPECT_EQ(rig.model.tagOf(0), 7);
  EXPECT_EQ(rig.model.tagOf(1), -1);
  ASSERT_TRUE(rig.type(0, 0, "0.6"));
  EXPECT_TRUE(rig.typed.empty());
  QCoreApplication::processEvents();
  ASSERT_EQ(rig.typed.size(), 1u);
  EXPECT_EQ(rig.typed[0].text, "0.6");
  // A new set replaces the old one.
  rig.model.setEditable(QStringList{"g_sn"});
  EXPECT_EQ(rig.model.tagOf(0), -1);
  EXPECT_EQ(rig.model.tagOf(1), 0);
}

}  // namespace
