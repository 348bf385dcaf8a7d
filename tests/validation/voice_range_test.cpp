// Voice ranges from info.toml, the built-in table or the default, and the
// voice names that must never become a path.
#include "validation/voice_range.h"

#include "base/support_folder.h"
#include "support/fifo_release.h"
#include "synthesis/neutrino_config.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace orvel {
namespace {

// VoiceRange keeps its folder, chosen voice and ranges between calls, so each test starts and ends
// with a reset. Without it the result of one test would depend on those run before. The temporary
// folder stands in for the installation folder and is new for each test.
class VoiceRangeTest : public ::testing::Test {
protected:
    void SetUp() override { VoiceRange::resetForTesting(); }
    void TearDown() override { VoiceRange::resetForTesting(); }

    // Creates the voice's folder when needed and replaces an existing info.toml, which lets a test
    // change a range midway. The file is closed when the function returns, so its text is on disk
    // before the next range is read.
    void writeInfo(const QString &voice, const QByteArray &text)
    {
        QDir(m_folder.path()).mkpath(QStringLiteral("model/") + voice);
        QFile file(m_folder.path() + QStringLiteral("/model/") + voice + QStringLiteral("/info.toml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    QTemporaryDir m_folder;
};

TEST_F(VoiceRangeTest, TomlIntegerReader)
{
    struct Case
    {
        const char *text;
        std::optional<int64_t> value;
    };
    // Blanks, a plus sign and CRLF line ends are accepted, and the key has to match in full, so
    // bottom_key2 is passed over. The first line with the key decides: the trailing comment makes
    // it unreadable, and the 41 on the next line is not tried. Twenty nines exceed the 64-bit
    // maximum of about 9.2e18 and give no value. U+2028 ends a line just as a newline does.
    const QList<Case> cases{
        {"bottom_key=40", 40},
        {"  \tbottom_key = +41  ", 41},
        {"name = \"x\"\r\nbottom_key = -3\r\n", -3},
        {"bottom_key2 = 5\nbottom_key = 7", 7},
        {"bottom_key = 40 # low\nbottom_key = 41", std::nullopt},
        {"bottom_key = 4=0", std::nullopt},
        {"bottom_key =", std::nullopt},
        {"bottom_key = 99999999999999999999", std::nullopt},
        {"top_key = 1", std::nullopt},
        {"x = 1\u2028bottom_key = 9", 9},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VoiceRange::tomlInteger(QString::fromUtf8(c.text), QStringLiteral("bottom_key")), c.value) << c.text;
}

TEST_F(VoiceRangeTest, SourcesInOrder)
{
    writeInfo(QStringLiteral("MINE"), "bottom_key = 50\ntop_key = 70\n");
    // A range needs its low key below its high key. With both at 48 the file is ignored and the
    // voice gets the default range.
    writeInfo(QStringLiteral("FLAT"), "bottom_key = 48\ntop_key = 48\n");
    VoiceRange::configure(m_folder.path(), QStringLiteral("MINE"));
    EXPECT_EQ(VoiceRange::range(QStringLiteral("MINE")), (VoiceRange::Range{50, 70, QStringLiteral("MINE"), true}));
    // An empty name stands for the configured voice, and the result carries that voice's real
    // name.
    EXPECT_EQ(VoiceRange::range(QString()), (VoiceRange::Range{50, 70, QStringLiteral("MINE"), true}));
    // The last field tells whether the numbers came from the voice's info.toml. The default range
    // still carries the name that was asked for.
    EXPECT_EQ(VoiceRange::range(QStringLiteral("FLAT")), (VoiceRange::Range{36, 84, QStringLiteral("FLAT"), false}));
    // This voice has no folder here, so its 41 to 86 come from the built-in table.
    EXPECT_EQ(VoiceRange::range(QStringLiteral("merrow")), (VoiceRange::Range{41, 86, QStringLiteral("merrow"), false}));
    // With neither a folder nor a voice configured, an empty name has nothing to stand for and
    // stays empty in the result.
    VoiceRange::configure(QString(), QString());
    EXPECT_EQ(VoiceRange::range(QString()), (VoiceRange::Range{36, 84, QString(), false}));
}

TEST_F(VoiceRangeTest, CachedUntilConfiguredAgain)
{
    writeInfo(QStringLiteral("MINE"), "bottom_key = 50\ntop_key = 70\n");
    VoiceRange::configure(m_folder.path(), QString());
    EXPECT_EQ(VoiceRange::range(QStringLiteral("MINE")).low, 50);
    // The file now says 52, yet the next call still answers 50 because the first result was kept.
    // Configuring again drops it, even with the same folder.
    writeInfo(QStringLiteral("MINE"), "bottom_key = 52\ntop_key = 70\n");
    EXPECT_EQ(VoiceRange::range(QStringLiteral("MINE")).low, 50);
    VoiceRange::configure(m_folder.path(), QString());
    EXPECT_EQ(VoiceRange::range(QStringLiteral("MINE")).low, 52);
}

TEST_F(VoiceRangeTest, VoiceNamesOutsideTheModelFolderAreNotRead)
{
    // A range file outside the model folder that a song's voice name could point at.
    QDir(m_folder.path()).mkpath(QStringLiteral("outside"));
    QFile file(m_folder.path() + QStringLiteral("/outside/info.toml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A valid range that differs from the default: were the file read, the low key below would be
    // 10 and not 36.
    file.write("bottom_key = 10\ntop_key = 20\n");
    // The QFile object lives until the test ends, so it is closed here to get its text on disk
    // before any range is asked for.
    file.close();
    QDir(m_folder.path()).mkpath(QStringLiteral("model"));
    VoiceRange::configure(m_folder.path(), QString());
    // The names climb out directly, stop at the parent folder, climb out through a subfolder, or
    // give an absolute path. All must be turned down.
    for (const QString &voice : {QStringLiteral("../outside"), QStringLiteral(".."), QStringLiteral("a/../../outside"),
                                 m_folder.path() + QStringLiteral("/outside")}) {
        EXPECT_FALSE(VoiceRange::range(voice).fromModel) << voice.toStdString();
        EXPECT_EQ(VoiceRange::range(voice).low, 36);
    }
}

TEST_F(VoiceRangeTest, AnInfoTomlTooLargeOrNotAFileIsNotRead)
{
    // The keys come first, so only the size can keep a file from being read.
    const QByteArray keys = "bottom_key = 50\ntop_key = 70\n";
    // 16,384 lines of 4 bytes make 65,536 bytes, and the 29 bytes of keys come on top. Both files
    // below are therefore really cut to their sizes, 65,536 being the largest that is read. The
    // padding is TOML comments, so it cannot spoil the keys.
    const QByteArray padding = QByteArray("# x\n").repeated(16'384);
    writeInfo(QStringLiteral("FULL"), (keys + padding).left(65'536));
    writeInfo(QStringLiteral("OVER"), (keys + padding).left(65'537));
    // A FIFO without a writer would block a plain read for ever.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("model/PIPE")));
    const QByteArray fifo =
        QFile::encodeName(m_folder.path() + QStringLiteral("/model/PIPE/info.toml"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Here info.toml is itself a folder, so the path exists but is not a regular file.
    ASSERT_TRUE(QDir(m_folder.path()).mkpath(QStringLiteral("model/FOLDER/info.toml")));
    VoiceRange::configure(m_folder.path(), QString());

    EXPECT_TRUE(VoiceRange::range(QStringLiteral("FULL")).fromModel);
    for (const char *voice : {"OVER", "PIPE", "FOLDER"}) {
        // Declared outside the lambda, which fills it by reference, so that the result can be
        // checked after the guarded call.
        VoiceRange::Range range;
        testing::expectNoWaitOn(QFile::decodeName(fifo), [&] {
            range = VoiceRange::range(QString::fromLatin1(voice));
        }, "the range");
        EXPECT_FALSE(range.fromModel) << voice;
        EXPECT_EQ(range.low, VoiceRange::defaultLow) << voice;
    }
}

TEST_F(VoiceRangeTest, BeforeAnyConfigurationTheSavedSettingsAreReadOnce)
{
    // Tests run with Qt's test paths, so this is a scratch data folder.
    const QString configPath = SupportFolder::file(QStringLiteral("config.json"));
    // Removes any settings another test left behind, so the first call finds none and falls back
    // to the default.
    QFile::remove(configPath);
    EXPECT_EQ(VoiceRange::range(QString()), (VoiceRange::Range{36, 84, QString(), false}));

    // The call above has used up the one read of the settings. Without this reset the file written
    // next would go unnoticed.
    VoiceRange::resetForTesting();
    writeInfo(QStringLiteral("MINE"), "bottom_key = 50\ntop_key = 70\n");
    ASSERT_TRUE(QDir().mkpath(SupportFolder::path()));
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    // Written through the program's own settings type, so that the JSON has the keys its reader
    // expects.
    NEUTRINOConfig saved;
    saved.neutrinoDirectory = m_folder.path();
    saved.selectedCharacterName = QStringLiteral("MINE");
    config.write(QJsonDocument(saved.toJson()).toJson());
    config.close();
    EXPECT_EQ(VoiceRange::range(QString()),
              (VoiceRange::Range{50, 70, QStringLiteral("MINE"), true}));
    // The settings are read once; the folder they named stays in use.
    QFile::remove(configPath);
    // The settings file is gone by now, so a low key of 45 can only be found through the folder
    // remembered from the first read.
    writeInfo(QStringLiteral("SECOND"), "bottom_key = 45\ntop_key = 75\n");
    EXPECT_EQ(VoiceRange::range(QStringLiteral("SECOND")).low, 45);
}

TEST_F(VoiceRangeTest, SavedSettingsThatAreAFifoOrFolderAreNotRead)
{
    const QString configPath = SupportFolder::file(QStringLiteral("config.json"));
    ASSERT_TRUE(QDir().mkpath(SupportFolder::path()));
    QFile::remove(configPath);
    // Opening a FIFO for reading normally blocks until a writer appears, so an unchecked read
    // would hang the first range call.
    ASSERT_EQ(::mkfifo(QFile::encodeName(configPath).constData(), 0600), 0);
    {
        // The inner block ends this helper before the FIFO is removed. If it had to release the
        // FIFO, the range call was waiting on it.
        testing::FifoRelease release(configPath);
        EXPECT_EQ(VoiceRange::range(QString()), (VoiceRange::Range{36, 84, QString(), false}));
        EXPECT_FALSE(release.released()) << "the first range waited on the FIFO";
    }
    QFile::remove(configPath);

    // Allows a second read of the settings, this time with a folder at the path of config.json.
    VoiceRange::resetForTesting();
    ASSERT_TRUE(QDir().mkpath(configPath));
    EXPECT_EQ(VoiceRange::range(QString()), (VoiceRange::Range{36, 84, QString(), false}));
    // The data folder is shared by the tests, and a folder left at this path would keep others
    // from writing their settings file.
    ASSERT_TRUE(QDir(configPath).removeRecursively());
}

} // namespace
} // namespace orvel
