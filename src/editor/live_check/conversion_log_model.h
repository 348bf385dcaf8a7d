#pragma once

#include "model/conversion_log_entry.h"

#include <QAbstractListModel>
#include <QList>

namespace orvel {

class PianoRollViewModel;

// The conversion log of the open song, oldest first, one row per entry. It
// follows the editing model: rows appended to the log are inserted, any
// other change (a clear, a new song) rebuilds the rows.
class ConversionLogModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { EntryIDRole = Qt::UserRole + 1, ActionRole, BeforeRole, AfterRole, TickRole, TrackIndexRole };

    explicit ConversionLogModel(PianoRollViewModel &viewModel, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The entry of a row; the row must be in range.
    const ConversionLogEntry &entryAt(int row) const { return m_entries.at(row); }
    const QList<ConversionLogEntry> &entries() const { return m_entries; }

private:
    void follow();

    PianoRollViewModel &m_viewModel;
    QList<ConversionLogEntry> m_entries;
};

} // namespace orvel
