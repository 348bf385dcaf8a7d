// Import notices about a note's features follow the note when it is split
// into one note per syllable.
#include "model/song_import_notices.h"

#include "model/music_document.h"

#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Fixes = QList<QList<SuggestionAction>>;

ImportNoticeKind songKindWithKey(const char *key)
{
    ImportNoticeKind kind = ImportNoticeKind::fermata();
    kind.key = QString::fromLatin1(key);
    return kind;
}

// A note "サクラ" that was split into さ, く, ら: the first part keeps the
// note's id; `parts` are the two added after it.
struct SplitSong {
    MusicDocument song;
    NoteEvent original{960, 999, 62, 100, QStringLiteral("サクラ")};
    QList<NoteEvent> parts;

    // Notices are recorded and sealed on the note before the split.
    explicit SplitSong(const std::function<void(MusicDocument &, const QUuid &)> &record)
    {
        song.tracks[0].notes = {original};
        record(song, original.id);
        sealImportNotices(song);
        NoteEvent first = original;
        first.duration = 333;
        first.lyric = QStringLiteral("さ");
        parts = {NoteEvent(1293, 333, 62, 100, QStringLiteral(" く ")), NoteEvent(1626, 333, 62, 100, QStringLiteral(" "))};
        song.tracks[0].notes = {first, parts[0], parts[1]};
    }

    QHash<QUuid, QList<NoteEvent>> splitParts() const { return {{original.id, parts}}; }
};

TEST(SongImportNoticesTest, FeatureNoticesGainAPlaceAndASealPerNewPartOnce)
{
    SplitSong split([](MusicDocument &song, const QUuid &id) {
        addImportNotice(song, songKindWithKey("fermata"), 0, id, 960, QStringLiteral("サクラ"), 2,
                        Fixes{{SuggestionAction::keepAsIs()}});
    });
    remapImportNotices(split.song, split.splitParts());
    const ImportNotice &notice = split.song.importNotices[0];
    ASSERT_EQ(notice.places.size(), 3);
    EXPECT_EQ(notice.count, 6);
    // The text followed the lyric, so each part quotes its own, trimmed;
    // a part with nothing to quote gets no text.
    EXPECT_EQ(notice.places[1].noteID, split.parts[0].id);
    EXPECT_EQ(notice.places[1].tick, 1293);
    EXPECT_EQ(notice.places[1].text, QStringLiteral("く"));
    EXPECT_EQ(notice.places[1].fixes, (Fixes{{}}));
    EXPECT_EQ(notice.places[1].count, 2);
    EXPECT_FALSE(notice.places[2].text.has_value());
    const ImportNotice::NoteSeal seal = notice.sealed.value(split.parts[1].id);
    EXPECT_EQ(seal.tick, 1626);
    EXPECT_EQ(seal.duration, 333);
    EXPECT_EQ(seal.pitch, 62);
    EXPECT_EQ(seal.trackID, split.song.tracks[0].id);
    // The first part keeps the old place and its old seal.
    EXPECT_EQ(notice.sealed.value(split.original.id).lyric, QStringLiteral("さくら"));

    const MusicDocument once = split.song;
    remapImportNotices(split.song, split.splitParts());
    EXPECT_EQ(split.song.importNotices, once.importNotices);
}

TEST(SongImportNoticesTest, OtherTextsPassOnAndOtherKindsAreNotExtended)
{
    SplitSong split([](MusicDocument &song, const QUuid &id) {
        addImportNotice(song, songKindWithKey("falsetto"), 0, id, 960, QStringLiteral("裏声"), 1, {});
        addImportNotice(song, songKindWithKey("glissando"), 0, id, 960, std::nullopt, 1, {});
        addImportNotice(song, songKindWithKey("twoLyricsOnOneNote"), 0, id, 960, QStringLiteral("サクラ"), 1, {});
    });
    remapImportNotices(split.song, split.splitParts());
    const QList<ImportNotice> &notices = split.song.importNotices;
    ASSERT_EQ(notices[0].places.size(), 3);
    EXPECT_EQ(notices[0].places[2].text, QStringLiteral("裏声"));
    ASSERT_EQ(notices[1].places.size(), 3);
    EXPECT_FALSE(notices[1].places[1].text.has_value());
    EXPECT_EQ(notices[2].places.size(), 1);
}

TEST(SongImportNoticesTest, AnUnsealedNoticeGetsPlacesButNoSeals)
{
    MusicDocument song;
    const NoteEvent note(0, 480, 60, 100, QStringLiteral("ゆめ"));
    const NoteEvent part(240, 240, 60, 100, QStringLiteral("め"));
    song.tracks[0].notes = {note, part};
    addImportNotice(song, songKindWithKey("fermata"), 0, note.id, 0, QStringLiteral("ゆめ"), 1, {});
    remapImportNotices(song, {{note.id, {part}}});
    EXPECT_EQ(song.importNotices[0].places.size(), 2);
    // Without a seal the text cannot be known to quote the lyric.
    EXPECT_EQ(song.importNotices[0].places[1].text, QStringLiteral("ゆめ"));
    EXPECT_TRUE(song.importNotices[0].sealed.isEmpty());
}

} // namespace
