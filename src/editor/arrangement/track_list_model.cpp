/*
 * Caches one row per track and turns changes of the song or the voice colours into Qt model
 * signals. Both sources lead to refresh(), which builds new rows and compares their identifiers
 * with the cached ones. A difference is applied as one structural step if possible, otherwise by a
 * reset; after a step, or with equal identifiers, the remaining differences are announced role by
 * role. Views are answered from the cache alone, so the cache and the signals must change
 * together.
 */
#include "editor/arrangement/track_list_model.h"

#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"

namespace orvel {

namespace {

// Reduces rows to their identity, so a rename or a volume change does not count as a structural
// change.
QList<QUuid> idsOf(const QList<TrackListModel::Row> &rows)
{
    QList<QUuid> ids;
    ids.reserve(rows.size());
    for (const auto &row : rows)
        ids.append(row.id);
    return ids;
}

QList<int> changedRoles(const TrackListModel::Row &a, const TrackListModel::Row &b)
{
    using M = TrackListModel;
    QList<int> roles;
    // data() answers both roles with the name, so a view using either one must be told.
    if (a.name != b.name) {
        roles.append(M::NameRole);
        roles.append(Qt::DisplayRole);
    }
    if (a.voice != b.voice)
        roles.append(M::VoiceRole);
    if (a.colorHex != b.colorHex)
        roles.append(M::ColorRole);
    if (a.muted != b.muted)
        roles.append(M::MutedRole);
    if (a.solo != b.solo)
        roles.append(M::SoloRole);
    // Exact comparison on purpose: any written value is a change to show.
    if (a.volume != b.volume)
        roles.append(M::VolumeRole);
    if (a.pan != b.pan)
        roles.append(M::PanRole);
    if (a.audible != b.audible)
        roles.append(M::AudibleRole);
    if (a.current != b.current)
        roles.append(M::CurrentRole);
    return roles;
}

} // namespace

// currentRows() reads both references, so they must stay declared before m_rows: members are
// initialised in the order of declaration.
TrackListModel::TrackListModel(PianoRollViewModel &model, VoiceColorStore &voiceColors, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_voiceColors(voiceColors), m_rows(currentRows())
{
    connect(&m_model, &PianoRollViewModel::propertyChanged, this, [this](PianoRollViewModel::Property p) {
        // Apart from the voice colours, rows are built from these two properties alone.
        if (p == PianoRollViewModel::Property::document || p == PianoRollViewModel::Property::currentTrackIndex)
            refresh();
    });
    connect(&m_voiceColors, &VoiceColorStore::overridesChanged, this, &TrackListModel::refresh);
    connect(&m_voiceColors, &VoiceColorStore::assignedChanged, this, &TrackListModel::refresh);
}

int TrackListModel::rowOf(const QUuid &id) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id)
            return i;
    }
    return -1;
}

int TrackListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant TrackListModel::data(const QModelIndex &index, int role) const
{
    // Rejects an index of another model or outside the rows, which at() below could not handle.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &r = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole:
        return r.name;
    case IdRole:
        return r.id;
    case VoiceRole:
        return r.voice;
    case ColorRole:
        return r.colorHex;
    case MutedRole:
        return r.muted;
    case SoloRole:
        return r.solo;
    case VolumeRole:
        return r.volume;
    case PanRole:
        return r.pan;
    case AudibleRole:
        return r.audible;
    case CurrentRole:
        return r.current;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {
        {Qt::DisplayRole, "display"}, {IdRole, "trackId"},  {NameRole, "name"},
        {VoiceRole, "voice"},         {ColorRole, "color"}, {MutedRole, "muted"},
        {SoloRole, "solo"},           {VolumeRole, "volume"}, {PanRole, "pan"},
        {AudibleRole, "audible"},     {CurrentRole, "current"},
    };
}

QList<TrackListModel::Row> TrackListModel::currentRows() const
{
    const MusicDocument &song = m_model.document();
    const qsizetype current = m_model.currentTrackIndex();
    QList<Row> rows;
    rows.reserve(song.tracks.size());
    for (qsizetype i = 0; i < song.tracks.size(); ++i) {
        const MusicTrack &track = song.tracks[i];
        Row row;
        row.id = track.id;
        row.name = track.name;
        row.voice = track.characterName;
        row.colorHex = m_voiceColors.colorHex(track.characterName).value_or(track.colorHex);
        row.muted = track.isMuted;
        row.solo = track.isSolo;
        row.volume = track.volume;
        row.pan = track.pan;
        // This depends on the whole song, so a solo on one track can change the rows of others;
        // that is why all rows are rebuilt and compared.
        row.audible = song.isTrackAudible(track);
        row.current = i == current;
        rows.append(std::move(row));
    }
    return rows;
}

void TrackListModel::refresh()
{
    QList<Row> next = currentRows();
    // A failed step leaves m_rows untouched for the reset. After a successful one both lists hold
    // the same tracks in the same order, which announceChangedRoles() relies on.
    if (idsOf(next) != idsOf(m_rows) && !applyStructuralChange(next)) {
        beginResetModel();
        m_rows = std::move(next);
        endResetModel();
        return;
    }
    announceChangedRoles(next);
}

bool TrackListModel::applyStructuralChange(const QList<Row> &next)
{
    const QList<QUuid> before = idsOf(m_rows);
    const QList<QUuid> after = idsOf(next);
    const qsizetype n = before.size();
    // The first difference is where the new track must be: for A B to A X B, i is 1, and taking X
    // out must give the old list back. For a track added at the end, i stops at n, still a valid
    // index in `after`.
    if (after.size() == n + 1) {
        qsizetype i = 0;
        while (i < n && before[i] == after[i])
            ++i;
        QList<QUuid> without = after;
        without.removeAt(i);
        if (without != before)
            return false;
        beginInsertRows({}, int(i), int(i));
        // The new row goes in complete, so only its neighbours can still have roles to announce,
        // such as the one that stopped being current.
        m_rows.insert(i, next[i]);
        endInsertRows();
        return true;
    }
    // The mirror case: A B C to A C stops at 1. When the last track went, i ends at the last index
    // of `before`.
    if (after.size() == n - 1) {
        qsizetype i = 0;
        while (i < after.size() && before[i] == after[i])
            ++i;
        QList<QUuid> without = before;
        without.removeAt(i);
        if (without != after)
            return false;
        beginRemoveRows({}, int(i), int(i));
        m_rows.removeAt(i);
        endRemoveRows();
        return true;
    }
    if (after.size() != n)
        return false;
    // Trimming the equal ends leaves the span a move must cover: for A B C D to A C D B, first is
    // 1 and last is 3.
    qsizetype first = 0;
    while (first < n && before[first] == after[first])
        ++first;
    qsizetype last = n - 1;
    while (last > first && before[last] == after[last])
        --last;
    // A single differing position means one track was replaced by another, which no move explains.
    if (first >= last)
        return false;
    // Down: the first differing row went to the end of the span; up: the
    // last one came to its start.
    QList<QUuid> down = before;
    down.move(first, last);
    if (down == after) {
        // Qt counts the destination before the move, as the row to land in front of, while
        // QList::move takes the final index. In the example above, B goes from 1 to 4 for Qt but
        // to 3 in the list.
        beginMoveRows({}, int(first), int(first), {}, int(last + 1));
        m_rows.move(first, last);
        endMoveRows();
        return true;
    }
    QList<QUuid> up = before;
    up.move(last, first);
    if (up == after) {
        // Upwards the two agree: for A B C D to A D B C, D goes from 3 to 1 in both.
        beginMoveRows({}, int(last), int(last), {}, int(first));
        m_rows.move(last, first);
        endMoveRows();
        return true;
    }
    return false;
}

void TrackListModel::announceChangedRoles(const QList<Row> &next)
{
    // Rows are compared by position, so both lists must have the same length and order by now.
    for (qsizetype i = 0; i < next.size(); ++i) {
        const QList<int> roles = changedRoles(m_rows[i], next[i]);
        if (roles.isEmpty())
            continue;
        // The cache is updated before the signal, since a view may call data() while handling it.
        m_rows[i] = next[i];
        const QModelIndex at = index(int(i));
        Q_EMIT dataChanged(at, at, roles);
    }
}

} // namespace orvel
