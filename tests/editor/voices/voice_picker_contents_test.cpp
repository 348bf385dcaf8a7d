/*
 * Feeds plain values to VoicePickerContents::make and VoiceAuditionLook::of and compares the
 * structs they return, with no widget involved. The fixture switches the app to Japanese around
 * each test, because the expected texts are Japanese literals, and supplies three sample voices.
 * Two tests cover the picker: first the messages that replace the rows, then the rows and which
 * one is chosen. The last covers the audition button, whose look depends on a store state together
 * with a playing flag.
 */
#include "editor/voices/voice_picker_contents.h"
#include "editor/voices/voice_audition_look.h"

#include "base/app_language.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

class VoicePickerContentsTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The language lives in a shared object that outlasts the fixture, so the old value is
        // kept here for TearDown to put back; otherwise later tests in the same run would inherit
        // Japanese.
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    // The ids are new for each test, so expectations go by name. The rows are expected in this
    // same order.
    const QList<CharacterModel> voices{
        {QUuid::createUuid(), QStringLiteral("Alto"), QStringLiteral("/n/model/Alto")},
        {QUuid::createUuid(), QStringLiteral("Bass"), QStringLiteral("/n/model/Bass")},
        {QUuid::createUuid(), QStringLiteral("Cello"), QStringLiteral("/n/model/Cello")}};

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::Ja;
};

TEST_F(VoicePickerContentsTest, MessagesStandInForTheRowsUntilThereAreVoices)
{
    using Kind = VoicePickerContents::Kind;
    struct Case {
        QString folder;
        bool loaded;
        QList<CharacterModel> characters;
        Kind kind;
        QString message;
    };
    // An unfinished load wins over voices already in the list and has no message of its own; an
    // empty list counts as "no voices" only once loading is done.
    const Case cases[] = {
        // An old voice list in memory does not show while no folder is set.
        {QString(), true, voices, Kind::NoFolder, QStringLiteral("NEUTRINOフォルダが未設定です")},
        {QStringLiteral("/n"), false, voices, Kind::Scanning, QString()},
        {QStringLiteral("/n"), true, {}, Kind::NoVoices, QStringLiteral("キャラクターが見つかりません")},
    };
    for (const Case &c : cases) {
        const auto contents =
            VoicePickerContents::make(c.folder, c.loaded, c.characters, QStringLiteral("Alto"), QString());
        EXPECT_EQ(contents.kind, c.kind);
        EXPECT_EQ(contents.message, c.message);
        EXPECT_TRUE(contents.rows.isEmpty());
    }
}

TEST_F(VoicePickerContentsTest, TheSettingsRowComesFirstAndTheSelectedRowIsChosen)
{
    using Row = VoicePickerContents::Row;
    const QString n = QStringLiteral("/n");
    auto contents = VoicePickerContents::make(n, true, voices, QStringLiteral("Alto"), QString());
    ASSERT_EQ(contents.kind, VoicePickerContents::Kind::Rows);
    // The settings row has an empty name, so an empty selection chooses it. Alto is the settings
    // voice here, yet its own row stays unchosen.
    EXPECT_EQ(contents.rows,
              (QList<Row>{{QString(), QStringLiteral("声：設定の声"), false, true},
                          {QStringLiteral("Alto"), QStringLiteral("Alto"), true, false},
                          {QStringLiteral("Bass"), QStringLiteral("Bass"), true, false},
                          {QStringLiteral("Cello"), QStringLiteral("Cello"), true, false}}));

    // Cello is the third voice but the fourth flag, since the settings row takes index 0.
    contents = VoicePickerContents::make(n, true, voices, QStringLiteral("Alto"), QStringLiteral("Cello"));
    QList<bool> chosen;
    for (const Row &row : contents.rows)
        chosen.append(row.chosen);
    EXPECT_EQ(chosen, (QList<bool>{false, false, false, true}));

    // A selection that matches nothing must not fall back to the settings row either.
    contents = VoicePickerContents::make(n, true, voices, QStringLiteral("Alto"), QStringLiteral("Gone"));
    for (const Row &row : contents.rows)
        EXPECT_FALSE(row.chosen) << "a voice that is not installed marks no row";

    // Only the start of the hint is compared, so the wording after it can change freely.
    contents = VoicePickerContents::make(n, true, voices, QString(), QString());
    EXPECT_TRUE(contents.rows.first().text.startsWith(QStringLiteral("声：まだ選ばれていません。")))
        << "without a settings voice the row carries the long hint";
}

TEST_F(VoicePickerContentsTest, TheAuditionButtonFollowsTheStoreState)
{
    using Kind = VoiceAuditionLook::Kind;
    using State = AuditionStore::State;
    const QString hint = QStringLiteral("この声を試聴（初めての声は その場で短く合成します）");
    struct Case {
        State state;
        bool playing;
        Kind kind;
        double arc;
        QString help;
    };
    // The arc is held between 0.05 and 1.0 while preparing: 0 is raised to 0.05, 0.4 passes
    // through and 1.7 is cut to 1.0. Preparing also outranks the playing flag, as the second case
    // shows. A default State gives the same button as a ready one, and there the flag alone
    // decides between Play and Stop.
    const Case cases[] = {
        {State::preparing(0), false, Kind::Progress, 0.05, QString()},
        {State::preparing(0.4), true, Kind::Progress, 0.4, QString()},
        {State::preparing(1.7), false, Kind::Progress, 1.0, QString()},
        {State::failed(QStringLiteral("試聴を作れませんでした")), false, Kind::Warning, 0,
         QStringLiteral("試聴を作れませんでした")},
        {State::ready(QStringLiteral("/c/a.wav")), false, Kind::Play, 0, hint},
        {State{}, false, Kind::Play, 0, hint},
        {State::ready(QStringLiteral("/c/a.wav")), true, Kind::Stop, 0, hint},
        {State{}, true, Kind::Stop, 0, hint},
    };
    for (const Case &c : cases) {
        const VoiceAuditionLook look = VoiceAuditionLook::of(c.state, c.playing);
        EXPECT_EQ(look.kind, c.kind);
        EXPECT_DOUBLE_EQ(look.arc, c.arc);
        EXPECT_EQ(look.help, c.help);
    }
}

} // namespace
} // namespace orvel
