// The issues window's fixes stay live through a settings write: a slider of
// the synthesis settings, the voice chosen when the user switches to a
// track another voice sings, and a NEUTRINO folder whose voice sings a
// narrower range, which the check must see before the fixes apply.
#include "app/app_state_fixture.h"
#include "app/piano_roll_view_upkeep.h"
#include "base/app_language.h"
#include "editor/live_check/issue_list_model.h"
#include "validation/ui/issues_window_view.h"
#include "validation/ui/symbol_text_button.h"

#include <QApplication>

#include <functional>

namespace orvel {
namespace {

class LiveIssueFixesTest : public orvel::testing::AppStateFixture {
  protected:
    void SetUp() override
    {
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
    }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    // Two tracks, each sung by its own voice, each with a note without a
    // lyric after a sung one: an issue whose one fix joins it to the note before.
    static MusicDocument twoVoiceSong()
    {
        MusicDocument song;
        song.tracks.clear();
        for (const char *voice : {"ALTO", "BASS"}) {
            MusicTrack track;
            track.characterName = QString::fromLatin1(voice);
            track.notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("ら")), NoteEvent(480, 480, 62, 100, QString())};
            song.tracks.append(track);
        }
        return song;
    }

    // A NEUTRINO folder whose ALTO voice sings from C5 to C6 only.
    QString narrowAltoFolder()
    {
        const QString folder = scratch(QStringLiteral("NEUTRINO"));
        writeFile(folder + QStringLiteral("/model/ALTO/info.toml"), "bottom_key = 72\ntop_key = 84\n");
        writeFile(folder + QStringLiteral("/model/BASS/info.toml"), "bottom_key = 36\ntop_key = 84\n");
        return folder;
    }

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(LiveIssueFixesTest, AFixAppliesAfterASettingsWrite)
{
    struct Case
    {
        const char *name;
        std::function<void()> write;
        // The write changes a range the check reads: its issues show once
        // the check the write asked for has run.
        bool rangeChanges = false;
    };
    const Case cases[] = {
        {"a synthesis slider", [this] { state->editConfig([](NEUTRINOConfig &c) { c.transposeKey = 3; }); }},
        {"a switch to the track another voice sings",
         [this] {
             state->pianoRollVM().selectTrack(qsizetype(1));
             ASSERT_EQ(state->config().selectedCharacterName, QStringLiteral("BASS"));
         }},
        {"a NEUTRINO folder with narrower ranges",
         [this] {
             const QString folder = narrowAltoFolder();
             state->editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = folder; });
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        makeState();
        CharacterModel alto;
        alto.name = QStringLiteral("ALTO");
        CharacterModel bass;
        bass.name = QStringLiteral("BASS");
        state->setCharacters({alto, bass});
        state->editConfig([](NEUTRINOConfig &config) { config.selectedCharacterName = QStringLiteral("ALTO"); });
        PianoRollViewModel &model = state->pianoRollVM();
        model.setDocument(twoVoiceSong());
        PianoRollViewUpkeep upkeep(state.get(), model, *midi);
        IssuesWindowView view(model, IssuesTab::issues, {}, {});
        view.resize(560, 460);
        view.show();
        QApplication::processEvents();
        ASSERT_TRUE(model.liveIssuesAreCurrent());
        ASSERT_EQ(view.issueModel().rowCount(), 2);

        const uint64_t checksBefore = model.liveChecksRun();
        c.write();
        // A write that leaves every range as it was leaves the issues
        // current at once: on a long song no fix fades while a check runs.
        EXPECT_EQ(model.liveIssuesAreCurrent(), !c.rangeChanges);
        QApplication::processEvents();
        EXPECT_TRUE(model.liveIssuesAreCurrent());
        EXPECT_EQ(model.liveChecksRun() > checksBefore, c.rangeChanges);
        const auto outOfRange = [&] {
            const QList<ValidationIssue> &issues = view.issueModel().issues();
            return std::count_if(issues.cbegin(), issues.cend(), [](const ValidationIssue &issue) {
                return issue.category == ValidationIssue::Category::outOfRange;
            });
        };
        EXPECT_EQ(outOfRange() > 0, c.rangeChanges);
        ASSERT_TRUE(view.bulkFixButton());
        EXPECT_TRUE(view.bulkFixButton()->isEnabled());

        // The fix of the second track's note without a lyric.
        const QUuid emptied = model.document().tracks[1].notes[1].id;
        const QList<ValidationIssue> issues = view.issueModel().issues();
        const auto fixable = std::find_if(issues.cbegin(), issues.cend(), [&](const ValidationIssue &issue) {
            return issue.noteID == emptied && !issue.suggestions.isEmpty();
        });
        ASSERT_NE(fixable, issues.cend());
        view.applySuggestion(*fixable, fixable->suggestions.first());
        EXPECT_FALSE(model.document().tracks[1].notes[1].lyric.isEmpty()) << "the fix was refused";
        EXPECT_TRUE(model.liveIssuesAreCurrent());
    }
}

} // namespace
} // namespace orvel
