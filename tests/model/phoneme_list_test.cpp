/*
 * Tests how PhonemeList reads, writes and searches lines of the form start, end, symbol.
 * fromBytes() and load() return an optional that is empty when nothing usable is found; otherwise
 * unusable lines are skipped, and some kinds of trouble are logged, which LogCapture collects for
 * comparison. load() also refuses files that are too large or not regular. Times are stored as
 * integers, 10,000,000 to the second, while the range query takes seconds.
 */
#include "model/phoneme_list.h"

#include "log_capture.h"
#include "support/fifo_release.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using orvel::Phoneme;
using orvel::PhonemeList;

namespace {

// The tests compare whole log lines, so these texts must match the reader's messages character for
// character.
const QString badLinesPrefix = QStringLiteral("[PhonemeList] ⚠ 境界逆転 / 負値の音素を ");
const QString unknownPrefix = QStringLiteral("[PhonemeList] ⚠ 想定外音素ラベル: ");
const QString allSilent = QStringLiteral("[PhonemeList] ⚠ 全行が sil / pau（無音のみ）— 合成結果が破綻している可能性");

} // namespace

TEST(PhonemeListTest, ReadsAndWritesBackTheSameLines)
{
    const QByteArray text = "0 500000 sil\n500000 1200000 k\n1200000 1400000 a\n";
    LogCapture log;
    const auto list = PhonemeList::fromBytes(text);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->phonemes, QList<Phoneme>({{0, 500000, QStringLiteral("sil")},
                                              {500000, 1200000, QStringLiteral("k")},
                                              {1200000, 1400000, QStringLiteral("a")}}));
    EXPECT_TRUE(log.captured().isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("timing.lab"));
    ASSERT_TRUE(list->write(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text);
    EXPECT_EQ(PhonemeList::load(path), list);

    // The folder does not exist, and write() reports failure instead of creating it.
    EXPECT_FALSE(list->write(dir.filePath(QStringLiteral("missing/timing.lab"))));
    EXPECT_FALSE(PhonemeList::load(dir.filePath(QStringLiteral("absent.lab"))));
    // An empty list writes a file of no bytes, which counts as success, although fromBytes() gives
    // nothing for empty text.
    EXPECT_TRUE(PhonemeList().write(dir.filePath(QStringLiteral("empty.lab"))));
    EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("empty.lab"))).size(), 0);
}

TEST(PhonemeListTest, SkipsUnusableLinesAndReportsWhatItFound)
{
    struct Case {
        const char *name;
        QByteArray text;
        QList<Phoneme> phonemes;
        QStringList log;
    };
    // A start must lie strictly before its end, so "100 100" is counted with the negative and the
    // reversed line, three in all. Lines whose numbers do not parse are skipped without a report:
    // "2e3" is not an integer and the twenty-digit number does not fit 64 bits, while "+100" is
    // accepted. The silence warning appears when the kept phonemes are all sil or pau; a single xx
    // among them prevents it.
    const Case cases[] = {
        {"separators", "0\t\t100  a   extra\n\n\n100 \t200\ti\n",
         {{0, 100, QStringLiteral("a")}, {100, 200, QStringLiteral("i")}}, {}},
        {"reversed and negative lines are counted",
         "0 100 a\n100 100 i\n-5 10 u\n300 200 e\n", {{0, 100, QStringLiteral("a")}},
         {badLinesPrefix + QStringLiteral("3 個スキップ")}},
        {"non-numeric and short lines are skipped silently",
         "0 100 a\nx 200 i\n100 2e3 u\n100 200\n+100 200 o\n99999999999999999999 1 a\n",
         {{0, 100, QStringLiteral("a")}, {100, 200, QStringLiteral("o")}}, {}},
        {"unknown symbols named once, sorted",
         "0 1 cl\n1 2 a\n2 3 cl\n3 4 A\n4 5 cl\n",
         {{0, 1, QStringLiteral("cl")}, {1, 2, QStringLiteral("a")}, {2, 3, QStringLiteral("cl")},
          {3, 4, QStringLiteral("A")}, {4, 5, QStringLiteral("cl")}},
         {unknownPrefix + QStringLiteral("A, cl")}},
        {"only silences", "0 10 sil\n10 20 pau\n",
         {{0, 10, QStringLiteral("sil")}, {10, 20, QStringLiteral("pau")}}, {allSilent}},
        {"all three, in order", "5 1 a\n0 10 sil\n10 20 xx\n20 30 pau\n",
         {{0, 10, QStringLiteral("sil")}, {10, 20, QStringLiteral("xx")}, {20, 30, QStringLiteral("pau")}},
         {badLinesPrefix + QStringLiteral("1 個スキップ"), unknownPrefix + QStringLiteral("xx")}},
        // A carriage return is not a separator: it stays on the symbol.
        {"CRLF keeps the carriage return", "0 10 a\r\n", {{0, 10, QStringLiteral("a\r")}},
         {unknownPrefix + QStringLiteral("a\r")}},
    };
    for (const Case &c : cases) {
        // A new capture for each case starts with an empty list, so lines from one case cannot
        // show up in the next.
        LogCapture log;
        const auto list = PhonemeList::fromBytes(c.text);
        ASSERT_TRUE(list) << c.name;
        EXPECT_EQ(list->phonemes, c.phonemes) << c.name;
        EXPECT_EQ(log.captured(), c.log) << c.name;
    }
}

TEST(PhonemeListTest, GivesNothingWithoutAUsableLine)
{
    // The last text has a good first line, but the cut-off UTF-8 sequence in the second makes the
    // whole input unusable, not just that line.
    const QByteArray texts[] = {"", "\n\n", "0 10\n", "10 5 a\n", "a b c\n",
                                // Not UTF-8: the file is not a label file.
                                QByteArray("0 10 \xff\xfe\n"), QByteArray("0 10 a\n0 20 \xe3\x81")};
    for (const QByteArray &text : texts) {
        LogCapture log;
        EXPECT_FALSE(PhonemeList::fromBytes(text)) << text.toStdString();
    }
}

TEST(PhonemeListTest, LoadRefusesFilesTooLargeOrNotRegularUnread)
{
    QTemporaryDir dir;
    const QString over = dir.filePath(QStringLiteral("over.lab"));
    {
        QFile file(over);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The content is a valid line, so the size, one byte over the limit after resize(), is the
        // only reason to refuse the file.
        file.write("0 500000 sil\n");
        ASSERT_TRUE(file.resize(PhonemeList::maxFileBytes + 1));
    }
    const QString fifo = dir.filePath(QStringLiteral("fifo.lab"));
    // A plain open of a FIFO for reading waits until a writer appears, so load() has to turn it
    // down without waiting.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.lab"));
    ASSERT_TRUE(QDir().mkpath(folder));

    // /dev/zero never ends, so reading it to the end would not return.
    for (const QString &path : {over, fifo, folder, QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(path.toStdString());
        LogCapture log;
        orvel::testing::expectNoWaitOn(
            fifo, [&] { EXPECT_FALSE(PhonemeList::load(path)); }, "the load");
        // Each refusal logs exactly one line, whatever the reason.
        EXPECT_EQ(log.captured().size(), 1);
    }
    const QString ordinary = dir.filePath(QStringLiteral("timing.lab"));
    {
        QFile file(ordinary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0 500000 sil\n500000 1200000 a\n");
    }
    const auto list = PhonemeList::load(ordinary);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->phonemes.size(), 2);
}

TEST(PhonemeListTest, RangeQueryLeavesOutPhonemesThatOnlyTouch)
{
    PhonemeList list;
    list.phonemes = {{0, 5000000, QStringLiteral("k")}, {5000000, 10000000, QStringLiteral("a")},
                     {10000000, 12000000, QStringLiteral("sil")}};
    struct Case { double from; double to; QStringList symbols; };
    // From 0.5 to 0.7 seconds is 5000000 to 7000000: k ends exactly at 5000000, only touches the
    // range and is left out. For the same reason 1.2 misses sil. A range of no width inside a
    // phoneme still finds it, and a reversed range finds nothing.
    const Case cases[] = {
        {0.5, 0.7, {QStringLiteral("a")}},
        {0.4, 1.1, {QStringLiteral("k"), QStringLiteral("a"), QStringLiteral("sil")}},
        {1.2, 2.0, {}},
        {0.7, 0.7, {QStringLiteral("a")}},
        {0.7, 0.5, {}},
    };
    for (const Case &c : cases) {
        QStringList symbols;
        for (const Phoneme &p : list.phonemesInRange(c.from, c.to))
            symbols.append(p.symbol);
        EXPECT_EQ(symbols, c.symbols) << c.from << "-" << c.to;
    }
}

TEST(PhonemeListTest, DisplayLabels)
{
    // Symbols without a sign of their own, such as ky, are shown as they are, and an empty symbol
    // stays empty.
    const std::pair<const char *, const char *> cases[] = {
        {"sil", "•"}, {"pau", "/"}, {"br", "♪"}, {"cl", "_"}, {"ky", "ky"}, {"", ""}};
    for (auto [symbol, label] : cases)
        EXPECT_EQ(Phoneme({0, 1, QString::fromUtf8(symbol)}).displayLabel(), QString::fromUtf8(label)) << symbol;
}
