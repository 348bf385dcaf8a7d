#pragma once

#include "app/autosave/auto_save_snapshot.h"

#include <QAbstractListModel>
#include <QDateTime>
#include <QList>

#include <functional>
#include <optional>

namespace orvel {

class EditorController;

// The rows of the history sheet's list: the open song's snapshots newest
// first (or one line saying there are none), then, when other unsaved songs
// left manual snapshots, a section heading and their rows. Only snapshot rows
// can be selected. The lists are read by reload() and at no other time.
//
// Restoring goes through the controller (its swap guard and restore);
// moving to the Trash through AutoSaveManager::remove, remembering whether
// the last move failed until the next move or a new model.
class AutoSaveHistoryModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum class RowKind { snapshot, empty, heading };
    enum Role {
        KindRole = Qt::UserRole + 1, // RowKind as int
        PathRole,                    // the snapshot file
        ManualRole,
        TitleLineRole,  // label, else "手動" / "自動"
        DetailLineRole, // [title · ] relative date
        NoteCountRole,  // "12 音符"
    };

    explicit AutoSaveHistoryModel(EditorController &controller, QObject *parent = nullptr);

    // The clock of the relative dates; the real one unless a test sets it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    void reload();
    const QList<AutoSaveSnapshot> &snapshots() const { return m_snapshots; }
    const QList<AutoSaveSnapshot> &unsavedNamed() const { return m_unsavedNamed; }
    // The first listed snapshot with that file: the song's, then the others.
    std::optional<AutoSaveSnapshot> snapshotAt(const QString &path) const;
    std::optional<AutoSaveSnapshot> snapshotAt(const QModelIndex &index) const;
    RowKind kindAt(int row) const;

    // True when the snapshot's read began: `landed` is told once it ended,
    // whether the song was replaced (the sheet then closes) or not (it could
    // not be read, and an alert says so). False when the swap guard refused,
    // and for a snapshot set aside as unreadable.
    bool performRestore(const AutoSaveSnapshot &snapshot,
                        std::function<void(bool replaced)> landed = {});
    void performDelete(const AutoSaveSnapshot &snapshot);
    bool deleteFailed() const { return m_deleteFailed; }

    // The texts of a row and of the detail pane.
    static QString rowTitle(const AutoSaveSnapshot &snapshot);
    static QString detailTitle(const AutoSaveSnapshot &snapshot);
    static QString kindText(const AutoSaveSnapshot &snapshot);
    static QString noteCountText(const AutoSaveSnapshot &snapshot);
    // Short date with seconds, in the user's locale.
    static QString absoluteDateText(const QDateTime &date);
    static QString deleteMessage(const AutoSaveSnapshot &snapshot);
    QString detailLine(const AutoSaveSnapshot &snapshot, bool showTitle) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

  private:
    EditorController &m_controller;
    QList<AutoSaveSnapshot> m_snapshots;
    QList<AutoSaveSnapshot> m_unsavedNamed;
    bool m_deleteFailed = false;
};

} // namespace orvel
