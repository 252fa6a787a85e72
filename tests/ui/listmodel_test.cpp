// The list model and its search index against the filters the lists used
// before: the same rows for a table of texts, sorting by the stored
// value, and the focused and selected rows kept while filtering in place.
#include <QItemSelectionModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "coreui/datasetmodel.h"
#include "coreui/lists/rules/columnstore.h"
#include "coreui/lists/rules/textindex.h"
#include "platform/grid/gridview.h"

namespace {

DataTable sample() {
  DataTable t;
  t.columns = {"id", "g_sn", "g_name", "g_jm", "g_kc"};
  const QVariantList rows[] = {
      {1LL, "A001", "衬衫", "CS", 3.0},        {2LL, "a002", "Straße", "STR", 12.5}, {3LL, "B003", "ΣΊΣΥΦΟΣ", QVariant(), 0.0},
      {4LL, "b004", "长裤_特价", "ck", QVariant()}, {5LL, "C005", "  ", "x%y", -1.0},  {6LL, "1313", "İstanbul", "13.0", 13.0}};
  for (const QVariantList& r : rows) t.rows.push_back(r);
  return t;
}

const QStringList kFields = {"g_sn", "g_name", "g_jm", "g_kc"};

// The former filters, as each list ran them.
std::vector<int> containsNoCase(const DataTable& t, const QString& text) {  // list screens
  std::vector<int> out;
  for (int r = 0; r < t.size(); ++r)
    for (const QString& f : kFields)
      if (text.isEmpty() || t.text(r, f).contains(text, Qt::CaseInsensitive)) {
        out.push_back(r);
        break;
      }
  return out;
}
std::vector<int> containsUpper(const DataTable& t, const QString& text) {  // the product picker
  std::vector<int> out;
  for (int r = 0; r < t.size(); ++r)
    for (const QString& f : kFields)
      if (text.isEmpty() || t.text(r, f).toUpper().contains(text)) {
        out.push_back(r);
        break;
      }
  return out;
}

QString upper(const QString& s) { return s.toUpper(); }

TEST(ListModel, IndexFindsWhatTheFormerFiltersFoundTypedOnAndBack) {
  const DataTable t = sample();
  const lists::ColumnStore store(sample());
  const lists::TextIndex folded(t, kFields, &lists::TextIndex::foldCase);
  const lists::TextIndex upperStore(store, kFields, &upper);
  // Typed one after another, so the narrowing from the last rows is used,
  // and texts that do not narrow in between.
  const QStringList texts = {"a", "a0", "A00", "a002", "", "ss", "STRASSE", "straße", "σ", "ς", "ΣΊ", "i", "İ",
                             "_", "%", "13", "13.0", "12.5", "3", "cs衬", "衬", " ", "z", "s1", "1"};
  for (const QString& text : texts) {
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(folded.rowsMatching(text), containsNoCase(t, text));
    EXPECT_EQ(upperStore.rowsMatching(text.toUpper()), containsUpper(t, text.toUpper()));
  }
  // A match never runs from one field into the next.
  EXPECT_TRUE(folded.rowsMatching("A001衬").empty());
}

TEST(ListModel, StoreGivesBackTheCellsAsTheResultHeldThem) {
  const DataTable t = sample();
  const lists::ColumnStore store(sample());
  ASSERT_EQ(store.size(), t.size());
  for (int r = 0; r < t.size(); ++r)
    for (int c = 0; c < t.columns.size(); ++c) {
      EXPECT_EQ(store.value(r, c), t.value(r, c)) << r << "," << c;
      EXPECT_EQ(store.value(r, c).typeId(), t.value(r, c).typeId());
      EXPECT_EQ(store.text(r, c), t.text(r, t.columns[c]));
    }
  EXPECT_TRUE(store.isBlank(4, 2));   // blanks only
  EXPECT_TRUE(store.isBlank(2, 3));   // null
  EXPECT_FALSE(store.isBlank(2, 4));  // 0 is a value
  EXPECT_FALSE(store.value(99, 0).isValid());
  EXPECT_EQ(store.table({5, 0}).text(0, "g_name"), "İstanbul");
}

class ListModelView : public ::testing::Test {
 protected:
  void SetUp() override {
    grid.setModel(&model);
    model.setRows(lists::ColumnStore(sample()));
    grid.resize(600, 300);
  }
  QStringList shownCodes() {
    QStringList out;
    for (int r : grid.rowsInViewOrder()) out << model.value(r, "g_sn").toString();
    return out;
  }
  lists::ListModel model;
  grid::GridView grid;
};

TEST_F(ListModelView, FilteringInPlaceKeepsFocusSelectionAndColumns) {
  grid.setColumnWidth("g_name", 171);
  grid.setColumnVisible("g_jm", false);
  grid.view()->setSelectionMode(QAbstractItemView::ExtendedSelection);
  grid.setCurrentRow(3);  // b004
  grid.view()->selectionModel()->select(grid.view()->model()->index(1, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);  // a002
  const lists::TextIndex index(model.store(), kFields, &lists::TextIndex::foldCase);

  model.setShownRows(index.rowsMatching("0"));  // A001 a002 B003 b004 C005
  EXPECT_EQ(model.value(grid.currentRow(), "g_sn"), "b004");
  model.setShownRows(index.rowsMatching("b"));
  EXPECT_EQ(shownCodes(), (QStringList{"B003", "b004", "1313"}));  // İstanbul
  EXPECT_EQ(model.value(grid.currentRow(), "g_sn"), "b004");
  EXPECT_EQ(grid.recordCount(), 3);
  EXPECT_EQ(grid.recordCountText(), "记录数：3");
  QStringList selected;
  for (const QModelIndex& i : grid.view()->selectionModel()->selectedRows())
    selected << model.value(i.row(), "g_sn").toString();
  EXPECT_EQ(selected, (QStringList{"b004"}));  // a002 filtered out
  // A row filtered out loses focus and selection.
  model.setShownRows(index.rowsMatching("x%"));
  EXPECT_EQ(shownCodes(), (QStringList{"C005"}));
  EXPECT_EQ(grid.currentRow(), -1);
  EXPECT_TRUE(grid.view()->selectionModel()->selectedRows().isEmpty());
  // The columns as they were arranged, through every change of rows.
  EXPECT_EQ(grid.columnWidth("g_name"), 171);
  EXPECT_FALSE(grid.isColumnVisible("g_jm"));
  EXPECT_TRUE(grid.view()->isColumnHidden(model.columnIndex("g_jm")));
}

TEST_F(ListModelView, SortsByStoredValueOverTheShownRows) {
  const lists::TextIndex index(model.store(), kFields, &lists::TextIndex::foldCase);
  model.setShownRows(index.rowsMatching("1"));  // A001 1313 ... rows holding a 1
  grid.view()->sortByColumn(model.columnIndex("g_kc"), Qt::AscendingOrder);
  EXPECT_EQ(shownCodes(), (QStringList{"C005", "A001", "a002", "1313"}));  // -1, 3, 12.5, 13 as numbers
  model.showAllRows();
  EXPECT_EQ(shownCodes(), (QStringList{"b004", "C005", "B003", "A001", "a002", "1313"}));  // empty first
  grid.view()->sortByColumn(model.columnIndex("g_name"), Qt::DescendingOrder);
  model.setShownRows(index.rowsMatching("b"));
  EXPECT_EQ(shownCodes(), (QStringList{"b004", "B003", "1313"}));  // in the locale's order
}

TEST_F(ListModelView, NewRowsUnderTheSameColumnsKeepTheColumnsAndDropTheFocus) {
  grid.setColumnWidth("g_sn", 133);
  grid.setCurrentRow(2);
  model.setRows(lists::ColumnStore(sample()));
  EXPECT_EQ(grid.currentRow(), -1);
  EXPECT_EQ(grid.columnWidth("g_sn"), 133);
  EXPECT_EQ(model.rowCount(), 6);
  // A result kept elsewhere, shown by reference under named columns.
  const DataTable other = sample();
  model.setRows(&other, {"g_name", "missing"});
  EXPECT_EQ(model.columnCount(), 2);
  EXPECT_EQ(model.value(0, "g_name"), "衬衫");
  EXPECT_FALSE(model.value(0, "missing").isValid());
  model.clearRows();
  EXPECT_EQ(model.rowCount(), 0);
  EXPECT_EQ(model.columnNames(), (QStringList{"g_name", "missing"}));
}

}  // namespace
