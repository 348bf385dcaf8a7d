#include "model/import_notice_filer.h"

#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <gtest/gtest.h>

#include <random>

namespace orvel {
namespace {

ImportNoticeKind kindWithKey(const QString &key)
{
    ImportNoticeKind kind = ImportNoticeKind::fermata();
    kind.key = key;
    return kind;
}

// Places of a few kinds on a few tracks (and on none), filed by the filer
// and one by one by addImportNotice into songs that already hold notices,
// two of them of one kind and track: the same notices, places, counts and
// order, each place in the first notice of its kind and track.
TEST(ImportNoticeFilerTest, FilesAsAddImportNoticeDoes)
{
    const QString keys[] = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    const std::optional<qsizetype> tracks[] = {std::nullopt, 0, 1, 2};
    MusicDocument byFiler;
    addImportNotice(byFiler, kindWithKey(keys[1]), 1, std::nullopt, 0, std::nullopt, 1, {});
    addImportNotice(byFiler, kindWithKey(keys[2]), std::nullopt, std::nullopt, 0, std::nullopt, 1,
                    {});
    ImportNotice twin = byFiler.importNotices.first(); // the same kind and track again
    twin.places.clear();
    byFiler.importNotices.append(twin);
    MusicDocument oneByOne = byFiler;

    std::mt19937 random(126);
    ImportNoticeFiler filer(byFiler);
    for (int i = 0; i < 400; ++i) {
        const ImportNoticeKind kind = kindWithKey(keys[random() % std::size(keys)]);
        const std::optional<qsizetype> track = tracks[random() % std::size(tracks)];
        const int64_t count = int64_t(random() % 3);
        const QString text = QString::number(i);
        const QUuid note = QUuid::createUuid();
        ImportNotice &filed = filer.add(kind, track, note, i, text, count, {});
        ImportNotice &added = addImportNotice(oneByOne, kind, track, note, i, text, count, {});
        EXPECT_EQ(&filed - byFiler.importNotices.constData(),
                  &added - oneByOne.importNotices.constData());
    }
    ASSERT_EQ(byFiler.importNotices.size(), oneByOne.importNotices.size());
    for (qsizetype n = 0; n < byFiler.importNotices.size(); ++n) {
        const ImportNotice &filed = byFiler.importNotices.at(n);
        const ImportNotice &added = oneByOne.importNotices.at(n);
        EXPECT_EQ(filed.kind, added.kind);
        EXPECT_EQ(filed.trackIndex, added.trackIndex);
        EXPECT_EQ(filed.places, added.places);
        EXPECT_EQ(filed.count, added.count);
    }
    EXPECT_TRUE(byFiler.importNotices.at(2).places.isEmpty()); // the twin takes none
}

} // namespace
} // namespace orvel
