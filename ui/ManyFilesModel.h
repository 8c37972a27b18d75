/*
 * Lets a Qt view read rows owned elsewhere. The model keeps only a reference, so the rows must
 * outlive it, and it takes over their three callbacks, each of which has room for one listener.
 */
#pragma once
// The rows of the many-files window as the Qt face's table shows them.

#include "ManyFilesRows.h"

#include <QAbstractTableModel>

class ManyFilesModel : public QAbstractTableModel {
public:
    using enum ManyFilesRows::Column;

    ManyFilesModel(ManyFilesRows& rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    std::size_t Count() const { return rows_.Count(); }
    const ManyFilesRow& Row(std::size_t row) const { return rows_.Row(row); }
    std::size_t CountRead() const { return rows_.CountRead(); }

private:
    ManyFilesRows& rows_;
};
