/*
 * Shows the editing model's conversion log as a flat list, from a copy kept in m_entries. Each
 * change of the log property leads to follow(), which compares the copy with the model's log,
 * announces either an insertion or a reset, and only then replaces the copy. Views therefore read
 * rows that match what they were last told, even while the model's log has already moved on.
 */
#include "editor/live_check/conversion_log_model.h"

#include "editor/piano_roll_view_model.h"

namespace orvel {

ConversionLogModel::ConversionLogModel(PianoRollViewModel &viewModel, QObject *parent)
    : QAbstractListModel(parent), m_viewModel(viewModel), m_entries(viewModel.conversionLog())
{
    connect(&viewModel, &PianoRollViewModel::propertyChanged, this,
            [this](PianoRollViewModel::Property property) {
                if (property == PianoRollViewModel::Property::conversionLog)
                    follow();
            });
}

int ConversionLogModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant ConversionLogModel::data(const QModelIndex &index, int role) const
{
    // An index that passes is in range and belongs to this model, so the at() below cannot go out
    // of bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ConversionLogEntry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case ActionRole:
        return entry.action;
    case EntryIDRole:
        return entry.id;
    case BeforeRole:
        return entry.before;
    case AfterRole:
        return entry.after;
    case TickRole:
        return QVariant::fromValue<qlonglong>(entry.tick);
    case TrackIndexRole:
        return QVariant::fromValue<qlonglong>(entry.trackIndex);
    default:
        return {};
    }
}

QHash<int, QByteArray> ConversionLogModel::roleNames() const
{
    // Starts from the base names so that the standard roles, such as display, stay available by
    // name.
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(EntryIDRole, "entryID");
    names.insert(ActionRole, "action");
    names.insert(BeforeRole, "before");
    names.insert(AfterRole, "after");
    names.insert(TickRole, "tick");
    names.insert(TrackIndexRole, "trackIndex");
    return names;
}

void ConversionLogModel::follow()
{
    const QList<ConversionLogEntry> &now = m_viewModel.conversionLog();
    const qsizetype old = m_entries.size();
    // The size test must come first, since std::equal reads as many entries of the new log as the
    // old one has. Entries count as the same by id alone. An empty old log matches trivially, so
    // its first entries are inserted and not reset.
    const bool appended = now.size() > old && std::equal(m_entries.cbegin(), m_entries.cend(), now.cbegin(),
                                                         [](const ConversionLogEntry &a, const ConversionLogEntry &b) {
                                                             return a.id == b.id;
                                                         });
    if (appended) {
        // The last row is inclusive: going from 3 entries to 5 inserts rows 3 to 4.
        beginInsertRows({}, static_cast<int>(old), static_cast<int>(now.size() - 1));
        m_entries = now;
        endInsertRows();
        return;
    }
    beginResetModel();
    m_entries = now;
    endResetModel();
}

} // namespace orvel
