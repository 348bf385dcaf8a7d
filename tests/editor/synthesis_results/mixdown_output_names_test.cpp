#include "editor/synthesis_results/mixdown_output_names.h"
#include "editor/editor_fixture.h"
#include "editor/toolbar_language_guard.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

MusicDocument songWithTracks(const QStringList &names)
{
    return test::songOfTrackNames(names, QStringLiteral("Song"));
}

// In 4/4 at 480 ticks per quarter a bar is 1920 ticks: bar 3 starts at 3840,
// bar 6 at 9600.
TEST(MixdownOutputNamesTest, LabelAndFolderSuffixByKind)
{
    // The labels are the Japanese texts, whatever language an earlier test left.
    test::LanguageGuard ja(AppLanguage::Lang::Ja);
    const MusicDocument song = songWithTracks({QStringLiteral("Lead"), QStringLiteral("A/B C")});
    const struct {
        const char *name;
        MixdownKind kind;
        QList<qsizetype> tracks;
        int64_t loopStart, loopEnd;
        QString label, suffix;
    } cases[] = {
        {"all tracks", MixdownKind::allTracks, {0, 1}, 0, 0, "Song", "_all"},
        {"selected track keeps its name in the label", MixdownKind::selectedTrack, {1}, 0, 0,
         "Song（A/B C）", "_track-A_B_C"},
        {"bars 3 to 5", MixdownKind::rangeAllTracks, {0, 1}, 3840, 9600, "Song（小節 3–5）",
         "_bars3-5"},
        {"bars of the selected track", MixdownKind::rangeSelectedTrack, {0}, 3840, 9600,
         "Song（小節 3–5・Lead）", "_bars3-5_track-Lead"},
        {"end before start gives the first bar twice", MixdownKind::rangeAllTracks, {0}, 3840,
         1000, "Song（小節 3–3）", "_bars3-3"},
        {"no valid index gives an empty track name", MixdownKind::selectedTrack, {7}, 0, 0,
         "Song（）", "_track-"},
        {"empty track list", MixdownKind::rangeSelectedTrack, {}, 0, 1920, "Song（小節 1–1・）",
         "_bars1-1_track-"},
        {"from a file", MixdownKind::fromFile, {0}, 0, 0, "Song（ファイル）", "_file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const MixdownOutputNames names =
            mixdownOutputNames(song, c.kind, c.tracks, c.loopStart, c.loopEnd);
        EXPECT_EQ(names.label, c.label);
        EXPECT_EQ(names.folderSuffix, c.suffix);
    }
}

// An empty name is still a track's name: the suffix just ends in "_track-".
TEST(MixdownOutputNamesTest, AnUnnamedTrackAndAnotherSignature)
{
    MusicDocument song = songWithTracks({QString()});
    EXPECT_EQ(mixdownOutputNames(song, MixdownKind::selectedTrack, {0}, 0, 0).folderSuffix,
              QStringLiteral("_track-"));
    // 3/4: a bar is 1440 ticks, so tick 2880 starts bar 3.
    song.timeSignatures = {TimeSignatureEvent{0, 3, 4}};
    EXPECT_EQ(mixdownOutputNames(song, MixdownKind::rangeAllTracks, {0}, 2880, 4320).folderSuffix,
              QStringLiteral("_bars3-3"));
}

} // namespace
