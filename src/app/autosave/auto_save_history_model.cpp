/*
 * Lays two snapshot lists out as one flat column of rows: the first list or a single placeholder
 * row, then, if the second list has entries, a heading row and those entries. Row kinds are not
 * stored but worked out from the list sizes on each call, so the row count, the kind and the
 * lookup must agree on the same arithmetic. Both lists are copies that stay as they are until the
 * next reload, which a delete triggers itself. Restoring is handed to the controller and leaves
 * the lists alone.
 */
#include "app/autosave/auto_save_history_model.h"

#include "app/app_state.h"
#include "app/autosave/auto_save_manager.h"
#include "app/editor_controller/editor_controller.h"
#include "base/app_language.h"
#include "base/localized_text.h"

#include <QLocale>

namespace orvel {
AutoSaveHistoryModel::AutoSaveHistoryModel(EditorController &controller, QObject *parent)
    : QAbstractListModel(parent), m_controller(controller)
{
}

void AutoSaveHistoryModel::reload()
{
    // Both lists must change between the begin and end calls: views drop their indexes and
    // selection here, and would otherwise ask for rows that no longer match.
    beginResetModel();
    AutoSaveManager &autoSave = m_controller.appState().autoSave();
    m_snapshots = autoSave.snapshots();
    m_unsavedNamed = autoSave.unsavedSessionSnapshots();
    endResetModel();
}

int AutoSaveHistoryModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent, which is itself a row, has no rows below it.
    if (parent.isValid())
        return 0;
    // An empty first list still takes one row, for the placeholder. With no snapshots there and
    // two in the second list, the count is 1 + (1 + 2) = 4.
    const qsizetype head = m_snapshots.isEmpty() ? 1 : m_snapshots.size();
    const qsizetype tail = m_unsavedNamed.isEmpty() ? 0 : 1 + m_unsavedNamed.size();
    return int(head + tail);
}

// Expects a row below rowCount() and does not check it: a row past the end would come back as a
// snapshot.
AutoSaveHistoryModel::RowKind AutoSaveHistoryModel::kindAt(int row) const
{
    const int head = m_snapshots.isEmpty() ? 1 : int(m_snapshots.size());
    if (row < head)
        return m_snapshots.isEmpty() ? RowKind::empty : RowKind::snapshot;
    return row == head ? RowKind::heading : RowKind::snapshot;
}

std::optional<AutoSaveSnapshot> AutoSaveHistoryModel::snapshotAt(const QModelIndex &index) const
{
    // The range check has to come before kindAt(), which relies on it.
    if (!index.isValid() || index.row() >= rowCount() || kindAt(index.row()) != RowKind::snapshot)
        return std::nullopt;
    const int head = m_snapshots.isEmpty() ? 1 : int(m_snapshots.size());
    if (index.row() < head)
        return m_snapshots[index.row()];
    // The extra 1 skips the heading. With three snapshots in the first list the heading is row 3,
    // and row 4 gives 4 - 3 - 1 = 0, the first of the second list.
    return m_unsavedNamed[index.row() - head - 1];
}

std::optional<AutoSaveSnapshot> AutoSaveHistoryModel::snapshotAt(const QString &path) const
{
    for (const QList<AutoSaveSnapshot> *list : {&m_snapshots, &m_unsavedNamed}) {
        for (const AutoSaveSnapshot &snapshot : *list) {
            if (snapshot.path == path)
                return snapshot;
        }
    }
    return std::nullopt;
}

QString AutoSaveHistoryModel::rowTitle(const AutoSaveSnapshot &snapshot)
{
    // Being unreadable wins over a label, and a label over the manual or automatic wording.
    if (snapshot.unreadable)
        return text("読めない自動保存");
    if (snapshot.label)
        return *snapshot.label;
    return snapshot.manual ? text("手動") : text("自動");
}

QString AutoSaveHistoryModel::detailTitle(const AutoSaveSnapshot &snapshot)
{
    if (snapshot.unreadable)
        return text("読めない自動保存");
    if (snapshot.label)
        return *snapshot.label;
    return snapshot.manual ? text("手動スナップショット") : text("自動保存");
}

QString AutoSaveHistoryModel::kindText(const AutoSaveSnapshot &snapshot)
{
    return snapshot.manual ? text("手動（保護）") : text("自動");
}

QString AutoSaveHistoryModel::noteCountText(const AutoSaveSnapshot &snapshot)
{
    return QString::number(snapshot.noteCount) + QLatin1Char(' ') + text("音符");
}

QString AutoSaveHistoryModel::absoluteDateText(const QDateTime &date)
{
    const QLocale locale;
    QString time = locale.timeFormat(QLocale::ShortFormat);
    // A short time format often lacks seconds, so they are put in after the minutes, as in "HH:mm"
    // to "HH:mm:ss"; a format that has them is kept.
    if (!time.contains(QLatin1String("ss")))
        time.replace(QLatin1String("mm"), QLatin1String("mm:ss"));
    return locale.toString(date.toLocalTime(),
                           locale.dateFormat(QLocale::ShortFormat) + QLatin1Char(' ') + time);
}

QString AutoSaveHistoryModel::deleteMessage(const AutoSaveSnapshot &snapshot)
{
    const QString key =
        snapshot.manual
            ? QStringLiteral("手動で保護した保存（%@）をゴミ箱へ移します。この一覧からは消えますが、"
                             "ファイルマネージャーのゴミ箱から戻せます。")
            : QStringLiteral("自動保存（%@）をゴミ箱へ移します。この一覧からは消えますが、"
                             "ファイルマネージャーのゴミ箱から戻せます。");
    return AppLanguage::shared().localizedFormat(key, {FormatArg(absoluteDateText(snapshot.date))});
}

QString AutoSaveHistoryModel::detailLine(const AutoSaveSnapshot &snapshot, bool showTitle) const
{
    // The clock is read on each call, so the date's wording moves on only when a view asks again.
    const QString date = autoSaveDateText(snapshot, now());
    if (showTitle && !snapshot.title.isEmpty())
        return MusicDocument::shownTitle(snapshot.title) + QStringLiteral(" · ") + date;
    return date;
}

QVariant AutoSaveHistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const RowKind kind = kindAt(index.row());
    if (role == KindRole)
        return int(kind);
    if (kind == RowKind::empty) {
        if (role == Qt::DisplayRole)
            return text("履歴がまだありません。") + QLatin1Char('\n') +
                   text("編集後にオートセーブが走るかスナップショットを保存してください。");
        return {};
    }
    if (kind == RowKind::heading) {
        if (role == Qt::DisplayRole)
            return text("保存していない曲のスナップショット");
        return {};
    }
    // The range check and the two returns above leave only snapshot rows, so the optional holds a
    // value here.
    const AutoSaveSnapshot snapshot = *snapshotAt(index);
    const int head = m_snapshots.isEmpty() ? 1 : int(m_snapshots.size());
    // Rows after the heading belong to other songs, so their detail line also names the song.
    const bool other = index.row() > head;
    switch (role) {
    case Qt::DisplayRole:
    case TitleLineRole:
        return rowTitle(snapshot);
    case PathRole:
        return snapshot.path;
    case ManualRole:
        return snapshot.manual;
    case DetailLineRole:
        return detailLine(snapshot, other);
    case NoteCountRole:
        return noteCountText(snapshot);
    default:
        return {};
    }
}

Qt::ItemFlags AutoSaveHistoryModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    if (kindAt(index.row()) == RowKind::snapshot)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

bool AutoSaveHistoryModel::performRestore(const AutoSaveSnapshot &snapshot,
                                          std::function<void(bool replaced)> landed)
{
    if (snapshot.unreadable || !m_controller.songSwapAllowed())
        return false;
    const bool own = m_controller.appState().autoSave().isInCurrentFolder(snapshot);
    return m_controller.restoreSnapshot(snapshot, own, std::move(landed));
}

void AutoSaveHistoryModel::performDelete(const AutoSaveSnapshot &snapshot)
{
    m_deleteFailed = !m_controller.appState().autoSave().remove(snapshot);
    // Runs after a failed move too. It replaces both lists, so a reference taken from them,
    // possibly `snapshot` itself, must not be used afterwards.
    reload();
}

} // namespace orvel
