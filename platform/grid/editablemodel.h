#pragma once
#include <QHash>
#include <functional>
#include <utility>
#include <vector>

#include "platform/grid/resultmodel.h"

namespace grid {

// A result whose named columns take typed values. The typed text is handed
// to the owner instead of being kept: the owner writes it where the rows
// come from and reloads.
class EditableModel : public ResultModel {
 public:
  // What the cell editor starts from: the cell's text (a spin box would
  // round a rate to its own decimals) or the stored value.
  enum class Start { Text, Value };
  // When the typed text is reported: at once, or after the editor has let
  // go of the index (an owner that reloads the rows at once needs that).
  enum class Report { AtOnce, Queued };
  // Which typed values reach the owner: those of editable columns only, or
  // any (the owner's rules refuse what a column may not take, with their
  // own message).
  enum class Accept { EditableOnly, Any };
  // The row, the column's name, the tag it was made editable with, the text.
  using Edited = std::function<void(int row, const QString& column, int tag, const QString& typed)>;

  EditableModel(QObject* parent, Start start, Report report, Accept accept = Accept::EditableOnly);

  void setEdited(Edited edited) { edited_ = std::move(edited); }
  // The columns that take typed values, by name, each with the owner's tag
  // (at least 0); replaces the earlier set and survives reloads.
  void setEditable(const std::vector<std::pair<QString, int>>& columns);
  void setEditable(const QStringList& columns);
  // The column's tag; -1 where it is read-only.
  int tagOf(int column) const;

  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;

 private:
  Start start_;
  Report report_;
  Accept accept_;
  Edited edited_;
  QHash<QString, int> tags_;  // by lower-cased name
};

}  // namespace grid
