/*
 * Holds a row count and the cells of one row, and asks the RowSource for the rest. The count
 * changes only between a begin and an end call, which keeps the view in step with rowCount(). Rows
 * that change outside fetchMore need Reset(), or the view keeps the old count and possibly a stale
 * cached row.
 */
#include "ui/qt/row_model.h"

namespace ardevo::ui {

void RowModel::SetHeadings(const QStringList& headings) {
    beginResetModel();
    m_headings = headings;
    // New headings drop the source, so SetSource must follow SetHeadings or the list stays empty.
    m_source = nullptr;
    m_rows = 0;
    m_cachedRow = -1;
    endResetModel();
}

void RowModel::SetSource(RowSource* source) {
    beginResetModel();
    m_source = source;
    m_rows = source ? source->RowCount() : 0;
    m_cachedRow = -1;
    endResetModel();
}

void RowModel::Reset() {
    SetSource(m_source);
}

int RowModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int RowModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant RowModel::data(const QModelIndex& index, int role) const {
    if (!m_source || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole)) {
        return {};
    }
    if (index.row() != m_cachedRow) {
        m_cached.clear();
        for (const std::string& cell : m_source->RowCells(index.row())) {
            m_cached << QString::fromStdString(cell);
        }
        m_cachedRow = index.row();
    }
    // A row with fewer cells than headings gives an empty string here, not an index error.
    return m_cached.value(index.column());
}

QVariant RowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        return m_headings.value(section);
    }
    return {};
}

bool RowModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_source && m_source->CanFetchMore();
}

// The source finds its rows first; the view hears of them after.
void RowModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_source || !m_source->FetchMore()) {
        return;
    }
    const int now = m_source->RowCount();
    if (now > m_rows) {
        // Both ends are inclusive: growing from 50 rows to 80 announces rows 50 to 79.
        beginInsertRows(QModelIndex(), m_rows, now - 1);
        m_rows = now;
        endInsertRows();
    }
}

}  // namespace ardevo::ui
