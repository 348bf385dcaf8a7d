/*
 * Serves the logged changes to a view as a flat list, making each row's texts on first request.
 * data() answers the text roles through texts(), which fills the cache m_texts, and reads note ID
 * and tick straight from the entry. The cache is keyed by row number, so it has to be emptied
 * whenever the entries, the ruler or the interface language change.
 */
#include "editor/cleanup/cleanup_entry_list_model.h"

#include "base/app_language.h"
#include "editor/cleanup/cleanup_report_texts.h"
#include "validation/cleanup_label_wording.h"

namespace orvel {

CleanupEntryListModel::CleanupEntryListModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &CleanupEntryListModel::dropTexts);
}

void CleanupEntryListModel::setEntries(QList<ConversionLogEntry> entries, BarRuler ruler)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_ruler = std::move(ruler);
    // Cleared inside the reset, before views ask again; otherwise row 0 of the new list would show
    // the texts of the old row 0.
    m_texts.clear();
    endResetModel();
}

int CleanupEntryListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_entries.size());
}

QVariant CleanupEntryListModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, so the at() calls below stay within
    // the list.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
    case ActionTextRole:
        return texts(row).action;
    case PlaceTextRole:
        return texts(row).place;
    case BeforeTextRole:
        return texts(row).before;
    case AfterTextRole:
        return texts(row).after;
    case NoteIDRole:
        return m_entries.at(row).noteID;
    case TickRole:
        return QVariant::fromValue<qlonglong>(m_entries.at(row).tick);
    default:
        return {};
    }
}

QHash<int, QByteArray> CleanupEntryListModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ActionTextRole, "actionText");
    names.insert(PlaceTextRole, "placeText");
    names.insert(BeforeTextRole, "beforeText");
    names.insert(AfterTextRole, "afterText");
    names.insert(NoteIDRole, "noteID");
    names.insert(TickRole, "tick");
    return names;
}

// The reference points into the hash, and a later insert may move its contents. Copy what is
// needed before asking for another row, as data() does.
const CleanupEntryListModel::RowTexts &CleanupEntryListModel::texts(int row) const
{
    auto found = m_texts.constFind(row);
    if (found != m_texts.cend())
        return *found;
    const ConversionLogEntry &e = m_entries.at(row);
    return *m_texts.insert(row, RowTexts{localizedCleanupLabel(e.action), cleanupPlaceText(e, m_ruler),
                                         cleanupQuotedText(e.before), cleanupQuotedText(e.after)});
}

void CleanupEntryListModel::dropTexts()
{
    // With no texts made yet, there is no old wording to replace.
    if (m_texts.isEmpty())
        return;
    // The cache goes first because a view may read data() again during the signal.
    m_texts.clear();
    if (!m_entries.isEmpty())
        Q_EMIT dataChanged(index(0), index(static_cast<int>(m_entries.size()) - 1));
}

} // namespace orvel
