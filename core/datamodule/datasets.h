#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The names of every dataset the data module serves. A name outside these
// lists is a programming error, never a new empty dataset.
namespace datasets {

struct Group {
  QString table;  // the table the default statement reads first; empty: set by the form
  QStringList names;
};

const std::vector<Group>& namedGroups();
// The work datasets behind the shared SQL routines and the import.
const QStringList& workDatasets();

}  // namespace datasets
