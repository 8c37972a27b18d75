/*
 * Adapts the shared rows to Qt's table model. The rows' callbacks become Qt's insert and change
 * signals, and a view's request for text is answered from the rows at that moment, so no copy can
 * go stale.
 */
#include "ManyFilesModel.h"

#include "QtFace.h"

ManyFilesModel::ManyFilesModel(ManyFilesRows& rows, QObject* parent) : QAbstractTableModel(parent), rows_(rows)
{
    // Qt wants the first call before the rows exist and endInsertRows after. Both ends count:
    // three files added to five rows give 5 to 7.
    rows_.OnAdding = [this](std::size_t first, std::size_t last) { beginInsertRows({}, int(first), int(last)); };
    rows_.OnAdded = [this] { endInsertRows(); };
    rows_.OnChanged = [this](std::size_t first, std::size_t last, int firstColumn, int lastColumn) {
        emit dataChanged(index(int(first), firstColumn), index(int(last), lastColumn));
    };
}

int ManyFilesModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(rows_.Count()); }

int ManyFilesModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Columns; }

QVariant ManyFilesModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || std::size_t(index.row()) >= rows_.Count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return Q(rows_.Cell(std::size_t(index.row()), index.column()));
    return {};
}

QVariant ManyFilesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Q(ManyFilesRows::Header(section));
}
