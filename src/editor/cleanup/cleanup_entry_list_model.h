#pragma once
// The changes of one clean-up run as a list for the report. A run over a
// large import records hundreds of thousands of changes, so a row's texts
// are made only when a view first asks for them, and kept.
#include "model/bar_ruler.h"
#include "model/conversion_log_entry.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>

namespace orvel {

class CleanupEntryListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        // The item's wording (Qt::DisplayRole gives the same).
        ActionTextRole = Qt::UserRole + 1,
        PlaceTextRole,
        BeforeTextRole, // 「old」
        AfterTextRole,  // 「new」
        NoteIDRole,
        TickRole,
    };

    explicit CleanupEntryListModel(QObject *parent = nullptr);

    // Replaces the rows; the ruler places them in bars and beats.
    void setEntries(QList<ConversionLogEntry> entries, BarRuler ruler);
    const QList<ConversionLogEntry> &entries() const { return m_entries; }
    const ConversionLogEntry &entry(int row) const { return m_entries.at(row); }

    // How many rows have had their texts made so far.
    qsizetype rowsWithTexts() const { return m_texts.size(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    struct RowTexts {
        QString action;
        QString place;
        QString before;
        QString after;
    };
    const RowTexts &texts(int row) const;
    // A new interface language words every row anew.
    void dropTexts();

    QList<ConversionLogEntry> m_entries;
    BarRuler m_ruler{480, {}};
    mutable QHash<int, RowTexts> m_texts;
};

} // namespace orvel
