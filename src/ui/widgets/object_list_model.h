/*
 * Keeps a list of object pointers and reports each change to the attached views. Changes go
 * between Qt's begin and end calls, and countChanged follows once the rows are settled. Whoever
 * deletes a row object must remove it here first, or the model keeps a dangling pointer.
 */
#pragma once

#include <QAbstractListModel>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace halvane {

// Rows of C++ objects for a QML Repeater or ListView: each delegate sees its object as `row`.
// The model does not own the rows.
class ObjectListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by the screens")
  Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
 public:
  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(rows_.size()); }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::UserRole || index.row() < 0 || index.row() >= rowCount()) return {};
    return QVariant::fromValue(rows_[static_cast<std::size_t>(index.row())]);
  }
  QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "row"}}; }

  void Insert(int position, QObject* row) {
    // Out-of-range positions go to the nearer end: with 3 rows, 10 becomes 3 and appends.
    position = std::clamp(position, 0, rowCount());
    beginInsertRows({}, position, position);
    rows_.insert(rows_.begin() + position, row);
    endInsertRows();
    emit countChanged();
  }
  void Append(QObject* row) { Insert(rowCount(), row); }
  void Remove(QObject* row) {
    auto it = std::find(rows_.begin(), rows_.end(), row);
    // An unknown row is ignored without a signal.
    if (it == rows_.end()) return;
    const int i = static_cast<int>(it - rows_.begin());
    beginRemoveRows({}, i, i);
    rows_.erase(it);
    endRemoveRows();
    emit countChanged();
  }
  void Clear() {
    beginResetModel();
    rows_.clear();
    endResetModel();
    emit countChanged();
  }
  // Throws std::out_of_range for a bad index; a negative one becomes a huge unsigned value and
  // throws too.
  QObject* At(int i) const { return rows_.at(static_cast<std::size_t>(i)); }

 signals:
  void countChanged();

 private:
  std::vector<QObject*> rows_;
};

}  // namespace halvane
