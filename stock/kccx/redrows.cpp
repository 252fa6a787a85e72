/*
 * Item delegate that compares two columns of a row's source data and turns the text red when the
 * stock value is lower.
 */
#include "stock/kccx/redrows.h"

#include <QAbstractProxyModel>

#include "platform/grid/resultmodel.h"

namespace kccx {

BelowFloorDelegate::BelowFloorDelegate(grid::ResultModel* model, QString stockColumn, QString floorColumn,
                                       QObject* parent)
    : QStyledItemDelegate(parent), model_(model), stock_(std::move(stockColumn)), floor_(std::move(floorColumn)) {}

void BelowFloorDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
  QStyledItemDelegate::initStyleOption(option, index);
  // The view may sort through a proxy; the source row is what carries the values.
  QModelIndex source = index;
  // Unwraps stacked proxies one by one; a model that is neither model_ nor a proxy leaves the
  // default style.
  while (source.model() && source.model() != model_) {
    const auto* proxy = qobject_cast<const QAbstractProxyModel*>(source.model());
    if (!proxy) return;
    source = proxy->mapToSource(source);
  }
  const QVariant floor = model_->value(source.row(), floor_);
  // A null floor means no limit. Stock 3 with floor 5 turns red; 5 with 5 does not.
  if (!floor.isNull() && model_->value(source.row(), stock_).toDouble() < floor.toDouble())
    option->palette.setColor(QPalette::Text, Qt::red);
}

}  // namespace kccx
