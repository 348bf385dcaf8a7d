// The track list model: one row per track, and only the rows and roles a
// song change touched are reported.
#include "editor/arrangement/track_list_model.h"

#include "editor/editor_fixture.h"

#include <QAbstractItemModelTester>

#include <algorithm>

namespace orvel {
namespace {

using test::note;
using test::song;
using test::track;
using R = TrackListModel;

// Gives a track two notes back to back, at ticks 0 and 480. An empty voice makes a track without a
// voice, which is the case where the row has to show the track's own colour.
MusicTrack voiced(const QString &name, const QString &voice)
{
    MusicTrack t = track({note(0, 480), note(480, 480)});
    t.name = name;
    t.characterName = voice;
    return t;
}

// Everything the model announced, as short words: "changed 1 [roles]",
// "inserted 1", "removed 2", "moved 0>3", "reset".
class RowLog : public QObject {
  public:
    // Hears only what the model announces after this point, so the model has to be filled first
    // for the log to start empty.
    explicit RowLog(QAbstractItemModel &m)
    {
        connect(&m, &QAbstractItemModel::dataChanged, this,
                [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                    // The log keeps only the first row of a change, so a signal that spanned
                    // several rows would lose the others. This check makes such a signal fail the
                    // test.
                    EXPECT_EQ(from, to);
                    QList<int> sorted = roles;
                    // The model may name its roles in whatever order it likes. Sorting makes the
                    // comparison stable, so expected lists have to name their roles in ascending
                    // value.
                    std::sort(sorted.begin(), sorted.end());
                    changes.append({from.row(), sorted});
                });
        connect(&m, &QAbstractItemModel::rowsInserted, this,
                [this](const QModelIndex &, int first, int last) { structure.append(QStringLiteral("inserted %1-%2").arg(first).arg(last)); });
        connect(&m, &QAbstractItemModel::rowsRemoved, this,
                [this](const QModelIndex &, int first, int last) { structure.append(QStringLiteral("removed %1-%2").arg(first).arg(last)); });
        connect(&m, &QAbstractItemModel::rowsMoved, this,
                [this](const QModelIndex &, int first, int, const QModelIndex &, int to) {
                    // Qt counts the destination as the row the moved one is put in front of,
                    // before anything has shifted. Row 0 ending up as row 2 is therefore logged as
                    // "moved 0>3", while a move up to the front is plainly "moved 3>0".
                    structure.append(QStringLiteral("moved %1>%2").arg(first).arg(to));
                });
        connect(&m, &QAbstractItemModel::modelReset, this, [this] { structure.append(QStringLiteral("reset")); });
    }
    void clear()
    {
        changes.clear();
        structure.clear();
    }

    // The row and its sorted roles, one entry per signal in order of arrival. Structure signals go
    // to a separate list, so the order between the two kinds is not recorded.
    QList<std::pair<int, QList<int>>> changes;
    QStringList structure;
};

// Four tracks A to D watched through a live model: A and C share voiceA, B has voiceB and D has no
// voice.
class TrackListModelTest : public test::EditorFixture {
  protected:
    // The song and voices are set before the row model exists, and the log is connected last, so a
    // test sees only the signals its own steps cause.
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
        voiceColors().setCharacterNames({QStringLiteral("voiceA"), QStringLiteral("voiceB")});
        model().setDocument(song({voiced(QStringLiteral("A"), QStringLiteral("voiceA")),
                                  voiced(QStringLiteral("B"), QStringLiteral("voiceB")),
                                  voiced(QStringLiteral("C"), QStringLiteral("voiceA")),
                                  voiced(QStringLiteral("D"), QString())}));
        rows = std::make_unique<TrackListModel>(model(), voiceColors());
        // Checks the model's consistency whenever it signals a change, so each test also fails, by
        // aborting, on a row count or index that does not fit the announced change.
        tester = std::make_unique<QAbstractItemModelTester>(rows.get(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
        log = std::make_unique<RowLog>(*rows);
    }

    QStringList names() const
    {
        QStringList out;
        for (const auto &row : rows->rows())
            out.append(row.name);
        return out;
    }
    QVariant at(int row, int role) const { return rows->data(rows->index(row), role); }

    // Declared before its two watchers because members are destroyed in reverse: the log and the
    // tester go first, and the model they observe goes last.
    std::unique_ptr<TrackListModel> rows;
    std::unique_ptr<QAbstractItemModelTester> tester;
    std::unique_ptr<RowLog> log;
};

TEST_F(TrackListModelTest, RowsCarryTheTrackAndItsVoiceColour)
{
    ASSERT_EQ(rows->rowCount(), 4);
    const MusicTrack &d = model().document().tracks[3];
    EXPECT_EQ(at(0, Qt::DisplayRole).toString(), QStringLiteral("A"));
    EXPECT_EQ(at(0, R::IdRole).toUuid(), model().document().tracks[0].id);
    EXPECT_EQ(at(0, R::VoiceRole).toString(), QStringLiteral("voiceA"));
    EXPECT_EQ(at(0, R::ColorRole).toString(), voiceColors().colorHex(QStringLiteral("voiceA")).value());
    EXPECT_EQ(at(3, R::ColorRole).toString(), d.colorHex); // no voice: the track's own
    EXPECT_TRUE(at(0, R::CurrentRole).toBool());
    EXPECT_FALSE(at(1, R::CurrentRole).toBool());
    EXPECT_DOUBLE_EQ(at(2, R::VolumeRole).toDouble(), 1.0);
    EXPECT_TRUE(at(2, R::AudibleRole).toBool());
    EXPECT_EQ(rows->rowOf(d.id), 3);
    EXPECT_EQ(rows->rowOf(QUuid::createUuid()), -1);
}

TEST_F(TrackListModelTest, ANoteEditChangesNoRow)
{
    NoteEvent changed = model().document().tracks[1].notes[0];
    changed.lyric = QStringLiteral("か");
    changed.pitch = 64;
    model().updateNote(changed, 1);
    // Proves the edit reached the song. Without it the empty logs below would also pass if
    // updateNote had done nothing.
    ASSERT_EQ(model().document().tracks[1].notes[0].lyric, QStringLiteral("か"));
    EXPECT_TRUE(log->changes.isEmpty());
    EXPECT_TRUE(log->structure.isEmpty());
}

TEST_F(TrackListModelTest, MixChangesReportOnlyTheirRowsAndRoles)
{
    model().toggleTrackSolo(1);
    // The soloed row gets its solo; every other row falls silent.
    using Change = std::pair<int, QList<int>>;
    // Row 1 reports no AudibleRole because it was audible before the solo and still is; only a
    // value that differs is announced.
    EXPECT_EQ(log->changes, (QList<Change>{{0, {R::AudibleRole}},
                                           {1, {R::SoloRole}},
                                           {2, {R::AudibleRole}},
                                           {3, {R::AudibleRole}}}));
    EXPECT_FALSE(at(0, R::AudibleRole).toBool());
    EXPECT_TRUE(at(1, R::AudibleRole).toBool());

    log->clear();
    model().toggleTrackMute(1); // the only solo muted: the others sound again
    // The muted row keeps its solo flag, so SoloRole is absent; it falls silent itself and reports
    // both its mute and its audibility.
    EXPECT_EQ(log->changes, (QList<Change>{{0, {R::AudibleRole}},
                                           {1, {R::MutedRole, R::AudibleRole}},
                                           {2, {R::AudibleRole}},
                                           {3, {R::AudibleRole}}}));

    log->clear();
    model().setTrackVolume(0.5, 2);
    model().setTrackPan(-0.25, 2);
    // Two calls give two separate signals for row 2, not one with both roles.
    EXPECT_EQ(log->changes, (QList<Change>{{2, {R::VolumeRole}}, {2, {R::PanRole}}}));

    log->clear();
    model().selectTrack(2);
    // Row 0 was current since SetUp, so both the row that loses the mark and the one that gains it
    // are reported.
    EXPECT_EQ(log->changes, (QList<Change>{{0, {R::CurrentRole}}, {2, {R::CurrentRole}}}));
    EXPECT_TRUE(log->structure.isEmpty());
}

TEST_F(TrackListModelTest, DuplicateDeleteAndUndoAreSingleRowSteps)
{
    ASSERT_TRUE(model().duplicateTrack(1).has_value());
    // The copy lands directly behind its original: track 1 is duplicated to row 2, and C and D
    // shift down without signals of their own in this list.
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("inserted 2-2")});
    EXPECT_EQ(rows->rowCount(), 5);
    EXPECT_EQ(rows->row(2).name, model().document().tracks[2].name);

    log->clear();
    model().deleteTrack(0);
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("removed 0-0")});
    EXPECT_EQ(rows->rowCount(), 4);

    log->clear();
    // Takes back only the deletion; the duplicate made before it stays, so the model returns to
    // five rows with A in front.
    model().undo();
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("inserted 0-0")});
    EXPECT_EQ(names().first(), QStringLiteral("A"));
    EXPECT_EQ(rows->row(0).id, model().document().tracks[0].id);
}

TEST_F(TrackListModelTest, ReorderingIsAMoveOnlyWhenOneTrackMoved)
{
    // Takes old positions in their new order, counted from the song as it stands now and not from
    // SetUp. The copied tracks keep their ids, which lets the model recognise them as the same
    // tracks.
    const auto reordered = [this](QList<int> order) {
        MusicDocument next = model().document();
        QList<MusicTrack> tracks;
        for (int i : order)
            tracks.append(next.tracks[i]);
        next.tracks = tracks;
        model().setDocument(next);
    };
    reordered({1, 2, 0, 3}); // A moved down behind C
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("moved 0>3")});
    EXPECT_EQ(names(), (QStringList{"B", "C", "A", "D"}));

    log->clear();
    reordered({3, 0, 1, 2}); // D moved up to the front
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("moved 3>0")});
    EXPECT_EQ(names(), (QStringList{"D", "B", "C", "A"}));

    log->clear();
    reordered({1, 0, 3, 2}); // two pairs swapped: no single move explains it
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("reset")});
    EXPECT_EQ(names(), (QStringList{"B", "D", "A", "C"}));

    log->clear();
    model().setDocument(song({voiced(QStringLiteral("X"), QString())})); // a new song
    EXPECT_EQ(log->structure, QStringList{QStringLiteral("reset")});
    EXPECT_EQ(names(), QStringList{QStringLiteral("X")});
}

TEST_F(TrackListModelTest, AVoiceColourRecoloursEveryRowOfThatVoice)
{
    voiceColors().setOverride(QStringLiteral("#123456"), QStringLiteral("voiceA"));
    using Change = std::pair<int, QList<int>>;
    // Rows 0 and 2 carry voiceA. B has another voice and D none, so neither is announced.
    EXPECT_EQ(log->changes, (QList<Change>{{0, {R::ColorRole}}, {2, {R::ColorRole}}}));
    EXPECT_EQ(at(0, R::ColorRole).toString(), QStringLiteral("#123456"));
    EXPECT_EQ(at(2, R::ColorRole).toString(), QStringLiteral("#123456"));
    EXPECT_NE(at(1, R::ColorRole).toString(), QStringLiteral("#123456"));
}

} // namespace
} // namespace orvel
