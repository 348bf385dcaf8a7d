/*
 * Checks the zip reader against archives from buildZip, both well-formed and deliberately broken.
 * ZipReader::entries lists the central directory; a listed entry then goes to data, which unpacks
 * and verifies it, or to inflatedSize, which measures it up to a limit, while dataNamed looks a
 * member up by name in one call. Entries do not stand alone: data and inflatedSize are also given
 * the archive bytes the entry was listed from. Failures show as an empty optional, so the tests
 * assert on the list before they index it.
 */
#include "import/zip_reader.h"
#include "import/zip_test_writer.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using testing::buildZip;
using testing::ZipTestArchive;
using testing::ZipTestMember;

// With -1 the directory stays whole. With 1 it holds the full header of first.ust and a 20-byte
// fragment of the header of second.ust, while the end record still announces two members.
QByteArray twoMemberArchive(int cutAfter = -1)
{
    ZipTestArchive a;
    a.members = {{"first.ust", "[#SETTING]\nTempo=120\n"}, {"second.ust", QByteArray(500, 'x')}};
    a.cutDirectoryAfter = cutAfter;
    return buildZip(a);
}

TEST(ZipReaderTest, ReadsStoredAndDeflatedMembers)
{
    ZipTestArchive a;
    a.members = {{"a.txt", "hello", false}, {"dir/b.txt", QByteArray(10'000, 'b'), true}};
    const QByteArray zip = buildZip(a);
    const auto list = ZipReader::entries(zip);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ((*list)[0].name, QStringLiteral("a.txt"));
    EXPECT_EQ((*list)[0].method, 0);
    EXPECT_EQ((*list)[1].method, 8);
    EXPECT_EQ((*list)[1].uncompSize, 10'000);
    EXPECT_EQ(ZipReader::data((*list)[0], zip), QByteArray("hello"));
    EXPECT_EQ(ZipReader::data((*list)[1], zip), QByteArray(10'000, 'b'));
    EXPECT_EQ(ZipReader::dataNamed(QStringLiteral("dir/b.txt"), zip), QByteArray(10'000, 'b'));
    // Measuring stops at the limit: the member unpacks to 10,000 bytes, but the answer is 4,000. A
    // result equal to the limit thus means "at least this much".
    EXPECT_EQ(ZipReader::inflatedSize((*list)[1], zip, 4'000), 4'000);
}

TEST(ZipReaderTest, NoArchiveWithoutEndRecord)
{
    // A bare end record of 22 bytes counts as no archive, whereas the same record followed by a
    // comment, below, is an archive with an empty list. The importer's tests rely on this
    // difference to tell notZip from noScore.
    const QByteArray empty = buildZip({});
    ASSERT_EQ(empty.size(), 22);
    EXPECT_FALSE(ZipReader::entries(empty));
    // Long enough for an end record, but without its signature.
    EXPECT_FALSE(ZipReader::entries(QByteArray(22, 'P')));
    EXPECT_FALSE(ZipReader::entries(QByteArray("not a zip archive at all, just some text")));
    EXPECT_FALSE(ZipReader::dataNamed(QStringLiteral("a"), empty));

    ZipTestArchive commented;
    commented.comment = "an archive without members but with a comment";
    const auto list = ZipReader::entries(buildZip(commented));
    ASSERT_TRUE(list);
    EXPECT_TRUE(list->isEmpty());
}

TEST(ZipReaderTest, EndRecordIsSearchedBehindTheLongestComment)
{
    // The end record is 22 bytes long, so with 65,536 bytes behind it it starts 65,558 bytes
    // before the end and is still found; one byte further away it is not. The limit lies one byte
    // beyond the longest comment that the 16-bit length field can state, 65,535. The filler is
    // spaces, which cannot be mistaken for a signature.
    struct Case {
        int trailing;
        bool found;
    } cases[] = {{0, true}, {65'535, true}, {65'536, true}, {65'537, false}};
    for (const Case &c : cases) {
        ZipTestArchive a;
        a.members = {{"a.ust", "x"}};
        a.comment = QByteArray(c.trailing, ' ');
        EXPECT_EQ(ZipReader::entries(buildZip(a)).has_value(), c.found) << c.trailing;
    }
}

TEST(ZipReaderTest, DirectoryCutShortKeepsTheMembersBeforeTheCut)
{
    const QByteArray zip = twoMemberArchive(1);
    const auto list = ZipReader::entries(zip);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ((*list)[0].name, QStringLiteral("first.ust"));
    EXPECT_TRUE(ZipReader::dataNamed(QStringLiteral("first.ust"), zip));
    EXPECT_FALSE(ZipReader::dataNamed(QStringLiteral("second.ust"), zip));
}

TEST(ZipReaderTest, ShiftJisNamesAreListedButNotFoundByName)
{
    // "歌.ust" in Shift_JIS: not valid UTF-8.
    ZipTestArchive a;
    a.members = {{QByteArray("\x89\xCC.ust"), "x"}};
    const QByteArray zip = buildZip(a);
    const auto list = ZipReader::entries(zip);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    // The list shows the decoded name, yet looking up that same text finds nothing, so a listed
    // name is no guarantee that dataNamed will find the member.
    EXPECT_EQ((*list)[0].name, QStringLiteral("歌.ust"));
    EXPECT_FALSE(ZipReader::dataNamed(QStringLiteral("歌.ust"), zip));
}

TEST(ZipReaderTest, NamesAreNormalised)
{
    // Leading "./" and "/" are stripped however often they repeat, and backslashes become slashes,
    // so all four spellings end as one name both in the list and in the lookup.
    for (const char *stored : {"./Project/sequence.json", "/Project/sequence.json",
                               "Project\\sequence.json", "././//Project/sequence.json"}) {
        ZipTestArchive a;
        a.members = {{stored, "{}"}};
        const QByteArray zip = buildZip(a);
        EXPECT_EQ(ZipReader::dataNamed(QStringLiteral("Project/sequence.json"), zip),
                  QByteArray("{}"))
            << stored;
        EXPECT_EQ(ZipReader::entries(zip)->first().name, QStringLiteral("Project/sequence.json"));
    }
}

// A member whose bytes do not match the directory is damaged, whichever way
// it is asked for: never the part of it that could be unpacked.
TEST(ZipReaderTest, ChecksumAndLengthAreCheckedOnEveryPath)
{
    const QByteArray json = R"({"version":{"major":5},"tracks":[]})";
    ZipTestArchive a;
    // short.ust stores 11 bytes but lists 5. cut.json unpacks to complete, parseable JSON but
    // lists 100 bytes more, so a reader that handed over what it had would look right to its
    // caller; the length check has to reject it.
    a.members = {{"bad-crc.ust", "some lyric text", true, 0xFFFF, 0x12345678u},
                 {"short.ust", "stored text", false, 0xFFFF, std::nullopt, 5u},
                 {"cut.json", json, true, 0xFFFF, std::nullopt, uint32_t(json.size() + 100)},
                 {"good.json", json}};
    const QByteArray zip = buildZip(a);
    const auto list = ZipReader::entries(zip);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 4);
    for (const ZipReader::Entry &entry : *list) {
        const bool good = entry.name == QStringLiteral("good.json");
        EXPECT_EQ(ZipReader::data(entry, zip).has_value(), good) << entry.name.toStdString();
        EXPECT_EQ(ZipReader::dataNamed(entry.name, zip).has_value(), good)
            << entry.name.toStdString();
    }
    EXPECT_EQ(ZipReader::dataNamed(QStringLiteral("good.json"), zip), json);
}

TEST(ZipReaderTest, DeclaredSizeAbove64MiBIsNeverUnpackedButCanBeMeasured)
{
    ZipTestArchive a;
    a.members = {{"huge.xml", QByteArray(1024, 'a'), true, 0xFFFF, std::nullopt, 100u << 20}};
    const QByteArray zip = buildZip(a);
    const auto list = ZipReader::entries(zip);
    ASSERT_TRUE(list);
    // The listed 100 MiB is enough to refuse, although the member holds 1,024 bytes.
    EXPECT_FALSE(ZipReader::data((*list)[0], zip));
    EXPECT_FALSE(ZipReader::dataNamed(QStringLiteral("huge.xml"), zip));
    // The limit is one above the maximum because measuring stops at the limit: a result of
    // kMaxMemberSize + 1 can then be told from a member of exactly the maximum size.
    EXPECT_EQ(ZipReader::inflatedSize((*list)[0], zip, ZipReader::kMaxMemberSize + 1), 1024);
}

TEST(ZipReaderTest, UnknownMethodIsListedButUnreadable)
{
    ZipTestArchive a;
    // The override changes just the method field; the bytes themselves are stored as they are.
    a.members = {{"bz.ust", "data", false, 12}};
    const QByteArray zip = buildZip(a);
    const auto list = ZipReader::entries(zip);
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 1);
    EXPECT_EQ((*list)[0].method, 12);
    EXPECT_FALSE(ZipReader::data((*list)[0], zip));
    EXPECT_FALSE(ZipReader::dataNamed(QStringLiteral("bz.ust"), zip));
    EXPECT_FALSE(ZipReader::inflatedSize((*list)[0], zip, 100));
}

TEST(ZipReaderTest, ChecksumAndInflateBasics)
{
    // 0xCBF43926 is the standard check value of CRC-32 for these nine digits.
    EXPECT_EQ(ZipReader::crc32(QByteArray("123456789")), 0xCBF43926u);
    EXPECT_EQ(ZipReader::crc32(QByteArray()), 0u);
    // An expected size of 0 gives an empty array that is present, even though "x" is not a
    // complete deflate stream. Below, empty input with 10 bytes expected is a failure instead.
    EXPECT_EQ(ZipReader::inflate(QByteArray("x"), 0), QByteArray());
    EXPECT_FALSE(ZipReader::inflate(QByteArray(), 10));
    // The low three bits of 0xFF announce a last block of the reserved type 3, which deflate does
    // not allow.
    EXPECT_FALSE(ZipReader::inflate(QByteArray("\xFF\xFF\xFF\xFF"), 10));
}

// Every prefix and every single-byte corruption of a valid archive must be
// read without touching memory outside the buffer (the sanitizers watch).
TEST(ZipReaderTest, DamagedArchivesNeverReadOutOfBounds)
{
    const QByteArray zip = twoMemberArchive();
    for (int length = 0; length <= zip.size(); ++length) {
        // left copies the prefix into a buffer of its own, so a read past the cut leaves that
        // buffer instead of landing in the rest of the archive. The results are ignored, since any
        // answer will do as long as the reads stay inside.
        const QByteArray cut = zip.left(length);
        if (const auto list = ZipReader::entries(cut)) {
            for (const auto &e : *list) {
                ZipReader::data(e, cut);
                ZipReader::inflatedSize(e, cut, 1000);
            }
        }
        ZipReader::dataNamed(QStringLiteral("second.ust"), cut);
    }
    for (int at = 0; at < zip.size(); ++at) {
        QByteArray broken = zip;
        // XOR with a nonzero value changes the byte whatever it was: 'P', 0x50, becomes 0xF5. Each
        // round starts from a new copy, so exactly one byte differs.
        broken[at] = char(broken[at] ^ 0xA5);
        if (const auto list = ZipReader::entries(broken)) {
            for (const auto &e : *list)
                ZipReader::data(e, broken);
        }
        ZipReader::dataNamed(QStringLiteral("first.ust"), broken);
    }
}

} // namespace
} // namespace orvel
