/*
 * Turns each new copy of the whole log into a row change that views can follow. setLines compares
 * it with the stored list and returns, inserts rows or resets; rowCount and data answer from that
 * stored list alone, and a line's kind is worked out when a view asks for it.
 */
#include "synthesis/synthesis_log_model.h"

#include <algorithm>

namespace orvel {

namespace {

bool startsWith(const QStringList &lines, const QStringList &head)
{
    // std::equal reads as many elements of lines as head has, so a longer head must be turned away
    // first.
    if (head.size() > lines.size())
        return false;
    return std::equal(head.cbegin(), head.cend(), lines.cbegin());
}

} // namespace

SynthesisLogModel::SynthesisLogModel(QObject *parent) : QAbstractListModel(parent) {}

void SynthesisLogModel::setLines(const QStringList &lines)
{
    if (lines.size() == m_lines.size() && lines == m_lines)
        return;
    if (!m_lines.isEmpty() && lines.size() > m_lines.size() && startsWith(lines, m_lines)) {
        // The last row is inclusive: growing from 3 to 5 lines announces rows 3 to 4.
        beginInsertRows(QModelIndex(), int(m_lines.size()), int(lines.size() - 1));
        // Only the new lines are copied: sharing the caller's list would make
        // its next append copy the whole log.
        m_lines.append(lines.sliced(m_lines.size()));
        endInsertRows();
        return;
    }
    if (m_lines.isEmpty() && !lines.isEmpty()) {
        beginInsertRows(QModelIndex(), 0, int(lines.size() - 1));
        m_lines = lines;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_lines = lines;
    endResetModel();
}

int SynthesisLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant SynthesisLogModel::data(const QModelIndex &index, int role) const
{
    // checkIndex also tests the row against rowCount, so at() below gets a row that exists.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const QString &line = m_lines.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return line;
    case NumberRole:
        return index.row() + 1;
    case KindRole:
        return int(logLineKind(line));
    default:
        return {};
    }
}

QHash<int, QByteArray> SynthesisLogModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(NumberRole, "number");
    names.insert(KindRole, "kind");
    return names;
}

} // namespace orvel
