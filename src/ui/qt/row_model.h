#pragma once
// A list view's rows as a Qt model over the behaviour's RowSource: the view asks for the cells
// of the rows it paints and for more rows when it is scrolled to the end, so a list of any
// length costs what a screen of it costs. A cell cut off by its column shows whole when
// pointed at.

#include <QAbstractTableModel>
#include <QStringList>
#include <vector>

#include "ui/dialog_view.h"

namespace ardevo::ui {

class RowModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit RowModel(QObject* parent) : QAbstractTableModel(parent) {}

    void SetHeadings(const QStringList& headings);
    void SetSource(RowSource* source);
    void Reset();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    RowSource* m_source = nullptr;
    QStringList m_headings;
    int m_rows = 0;
    // The row last painted: a painted row asks for each of its cells in turn.
    mutable int m_cachedRow = -1;
    mutable QStringList m_cached;
};

}  // namespace ardevo::ui
