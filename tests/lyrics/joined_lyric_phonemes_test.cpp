#include "lyrics/joined_lyric_phonemes.h"

#include "lyrics/lyric_analysis.h"

#include <gtest/gtest.h>

#include <random>

namespace orvel {
namespace {

QString scalar(char32_t c)
{
    if (c > 0xFFFF)
        return QString::fromUcs4(&c, 1);
    return QString(QChar(char16_t(c))); // lone surrogates too
}

// What the reading meets in lyrics: kana that read alone, pair, compose or
// are composed; the marks it reads on and skips; what is trimmed at the
// ends, dropped, or composed elsewhere (marks of other classes, Hangul
// jamo, singletons, characters that decompose into several marks); and
// surrogates that pair only across pieces.
const char32_t kAlphabet[] = {
    U'か',  U'き',  U'ゃ',  U'う',  U'ぁ',  U'し',  U'ぃ',   U'は',   U'ゔ',  U'ヴ',  U'っ',
    U'ん',  U'ー',  U'’',   0x200B, 0xFEFF, U' ',   0x3000,  U'\n',   0x3099, 0x309A, 0x0301,
    0x0323, 0x0334, 0x0344, 0x0F73, U'a',   U'A',   U'e',    U'漢',   0x1100, 0x1161, 0x11A8,
    0xAC00, 0x212B, 0x0001, 0xFFFE, 0xD834, 0xDD5E, 0x1D15E, 0x1D165, U'!'};

// Up to three scalars, or now and then a run of one of them.
QString randomPiece(std::mt19937 &random)
{
    std::uniform_int_distribution<size_t> pick(0, std::size(kAlphabet) - 1);
    QString piece;
    if (random() % 6 == 0) {
        const QString one = scalar(kAlphabet[pick(random)]);
        return one.repeated(int(2 + random() % 14));
    }
    const int length = int(1 + random() % 3);
    for (int i = 0; i < length; ++i)
        piece += scalar(kAlphabet[pick(random)]);
    return piece;
}

// After every piece, joined or only tried, the count is the one the whole
// joined text reads to.
TEST(JoinedLyricPhonemesTest, CountsAsTheWholeJoinedTextReads)
{
    std::mt19937 random(126);
    for (int round = 0; round < 3000; ++round) {
        JoinedLyricPhonemes phonemes;
        QString joined;
        const int pieces = int(1 + random() % 24);
        for (int i = 0; i < pieces; ++i) {
            const QString next = randomPiece(random);
            const int expected = LyricAnalysis::phonemeCount(joined + next);
            ASSERT_EQ(phonemes.countWith(next), expected) << (joined + next).toStdString();
            if (random() % 5 == 0)
                continue; // tried, not joined
            phonemes.joinTried();
            joined += next;
            ASSERT_EQ(phonemes.count(), expected) << joined.toStdString();
        }
    }
}

QStringList repeated(const QString &piece, int times)
{
    QStringList pieces;
    for (int i = 0; i < times; ++i)
        pieces.append(piece);
    return pieces;
}

TEST(JoinedLyricPhonemesTest, LongRunsAndPiecesThatMeetCountAsTheWholeText)
{
    const QString ka = QStringLiteral("か");
    const QString voicing = scalar(0x3099);
    const QString zeroWidth = scalar(0x200B);
    const struct {
        const char *label;
        QStringList pieces;
    } rows[] = {
        {"voicing marks after kana", QStringList{ka} + repeated(voicing, 200) + QStringList{ka}},
        {"a mark of a lower class after many",
         QStringList{ka} + repeated(voicing, 200) + QStringList{scalar(0x0334), ka}},
        {"a voicing mark after many of another class", QStringList{QStringLiteral("う")} +
                                                           repeated(scalar(0x0301), 200) +
                                                           QStringList{voicing, ka}},
        {"lone marks, then kana", repeated(scalar(0x309A), 300) + QStringList{ka}},
        {"long vowel marks, then kana",
         repeated(QStringLiteral("ー"), 300) + QStringList{QStringLiteral("かかかか")}},
        {"zero-width spaces, then kana", repeated(zeroWidth, 300) + QStringList{ka}},
        {"kana, zero-width spaces, then kana",
         QStringList{ka} + repeated(zeroWidth, 300) + QStringList{ka}},
        {"a surrogate pair across pieces", {ka, scalar(0xD834), scalar(0xDD5E), ka}},
        {"a surrogate pair across pieces, composed",
         {ka, voicing, scalar(0xD834), scalar(0xDD5E), ka}},
        {"a lone surrogate", {ka, scalar(0xD834), ka}},
        {"a pair across pieces", {QStringLiteral("き"), QStringLiteral("ゃ")}},
        {"a kana composed across pieces", {QStringLiteral("かか"), voicing, QStringLiteral("き")}},
    };
    for (const auto &row : rows) {
        JoinedLyricPhonemes phonemes;
        QString joined;
        for (const QString &piece : row.pieces) {
            phonemes.join(piece);
            joined += piece;
        }
        EXPECT_EQ(phonemes.count(), LyricAnalysis::phonemeCount(joined)) << row.label;
    }
}

// The marks kept after a starter rest on this: a character composed of
// more marks than are kept could take in one that was left out.
TEST(JoinedLyricPhonemesTest, NoCharacterDecomposesIntoMoreScalarsThanMarksAreKept)
{
    qsizetype longest = 0;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (QChar::isSurrogate(c) || QChar::decompositionTag(c) != QChar::Canonical)
            continue;
        const QString decomposed = scalar(c).normalized(QString::NormalizationForm_D);
        longest = std::max<qsizetype>(longest, decomposed.toUcs4().size());
    }
    EXPECT_GT(longest, 1);
    EXPECT_LT(longest, JoinedLyricPhonemes::marksKeptPerClass);
}

} // namespace
} // namespace orvel
