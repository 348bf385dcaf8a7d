#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QUuid>

namespace orvel {

class PianoRollViewModel;
class VoiceColorStore;

// The song's tracks as a list, one row per track keyed by its identifier,
// for the views that show one item per track (the mixer's strips, the
// arrangement's rows). A song change reports only the rows and roles it
// changed, so a note edit touches no row; a track added, removed or moved
// is one row insert, removal or move, and any other change of the track
// list resets the model.
class TrackListModel : public QAbstractListModel {
    Q_OBJECT

  public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,  // the track's name as stored (Qt::DisplayRole gives the same)
        VoiceRole, // the voice's folder name; empty without one
        // "#RRGGBB": the voice's colour for a voiced track, else the track's.
        ColorRole,
        MutedRole,
        SoloRole,
        VolumeRole,
        PanRole,
        AudibleRole, // sounds under the song's mute and solo
        CurrentRole, // the track being edited
    };

    struct Row {
        QUuid id;
        QString name;
        QString voice;
        QString colorHex;
        bool muted = false;
        bool solo = false;
        double volume = 1.0;
        double pan = 0.0;
        bool audible = true;
        bool current = false;
    };

    // Follows `model` and `voiceColors`, which must outlive it.
    TrackListModel(PianoRollViewModel &model, VoiceColorStore &voiceColors, QObject *parent = nullptr);

    const Row &row(int index) const { return m_rows.at(index); }
    const QList<Row> &rows() const { return m_rows; }
    // The row of that track; -1 when the song has none.
    int rowOf(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

  private:
    QList<Row> currentRows() const;
    // Brings the rows to the model's song with the fewest notifications.
    void refresh();
    // One structural step from the old identifiers to the new ones, when a
    // single insert, removal or move explains the difference.
    bool applyStructuralChange(const QList<Row> &next);
    void announceChangedRoles(const QList<Row> &next);

    PianoRollViewModel &m_model;
    VoiceColorStore &m_voiceColors;
    QList<Row> m_rows;
};

} // namespace orvel
