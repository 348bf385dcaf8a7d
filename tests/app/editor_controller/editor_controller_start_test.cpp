// The start of a mixdown: every refusal in its order and where it goes (the
// alert, or the AI job), the save offer with the re-checks after it, the
// gate's stop, and the AI wrapper's fields. No run starts in these tests.
#include "app/editor_controller_fixture.h"

#include "editor/piano_roll_view_model.h"

using namespace orvel;
using Answer = UserPrompts::ThreeWayAnswer;
using HealthKind = NEUTRINOInstallationFinder::ConfiguredPathHealth::Kind;

namespace orvel::testing {
namespace {

class EditorControllerStartTest : public EditorControllerFixture {
  protected:
    void SetUp() override
    {
        makeController();
        useStandIn();
        openSong(songOf(QStringLiteral("Song"),
                        {sungTrack(QStringLiteral("Lead"), QStringLiteral("TestVoiceA"))}));
    }

    // What the start reported: the job's refusal for an AI request, else the
    // alert's message (empty when nothing was shown); toSettings tells the
    // alert that leads to the settings from "合成エラー".
    QString startAndReport(MixdownKind kind, bool forAI)
    {
        controller->setQuickSynthFailed(false);
        controller->setQuickSynthFailMsg({});
        controller->setShowNEUTRINOFolderAlert(false);
        toSettings = false;
        if (forAI) {
            auto job = std::make_shared<AIMixdownJob>(kind);
            controller->runMixdownForAI(job);
            EXPECT_FALSE(job->started);
            EXPECT_FALSE(state->aiMixdown) << "a refused job does not stay";
            EXPECT_FALSE(controller->quickSynthFailed()) << "an AI refusal shows nothing";
            EXPECT_FALSE(controller->showNEUTRINOFolderAlert()) << "an AI refusal shows nothing";
            return job->refusal.value_or(QString());
        }
        controller->startSynthesis(kind);
        toSettings = controller->showNEUTRINOFolderAlert();
        EXPECT_FALSE(toSettings && controller->quickSynthFailed()) << "one alert";
        if (toSettings)
            return EditorController::noNEUTRINOFolderMessage();
        return controller->quickSynthFailed() ? controller->quickSynthFailMsg() : QString();
    }

    bool toSettings = false;
};

// One fault at a time, each caught by its own check with its own words, for
// a user's request and for the AI channel's; nothing is run or made. A
// user's request refused for want of a NEUTRINO folder gets the fuller text
// in the alert that opens the settings; the AI channel keeps the short one.
TEST_F(EditorControllerStartTest, EveryRefusalHasItsTextAndItsRoute)
{
    const QString fuller = QStringLiteral(
        "NEUTRINOフォルダが設定されていません。上帯の歯車（設定）か、メニュー「Orvel」"
        "→「設定…」（Ctrl+,）から指定してください。");
    const MusicDocument good = state->pianoRollVM().document();
    const struct {
        const char *name;
        MixdownKind kind;
        std::function<void()> fault;
        QString expected;
        QString forUser = {}; // empty: as expected, in "合成エラー"
    } cases[] = {
        {"home shown", MixdownKind::allTracks, [&] { state->setShowHome(true); },
         QStringLiteral("ホームを閉じて曲を開いてください")},
        {"no NEUTRINO folder", MixdownKind::allTracks,
         [&] { state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory.clear(); }); },
         QStringLiteral("NEUTRINO フォルダが設定されていません"), fuller},
        {"no notes", MixdownKind::allTracks,
         [&] { openSong(songOf(QStringLiteral("Empty"), {MusicTrack{}})); },
         QStringLiteral("音符がありません")},
        {"no loop for a range", MixdownKind::rangeAllTracks, [] {},
         QStringLiteral("区間が選ばれていません（物差しを Shift+ドラッグ）")},
        {"folder not configured", MixdownKind::allTracks,
         [&] {
             health = {HealthKind::NotConfigured, {}, {}};
         },
         fuller, fuller},
        {"broken folder", MixdownKind::allTracks,
         [&] {
             health = {HealthKind::BrokenNoAlternative, QStringLiteral("broken"), {}};
         },
         QStringLiteral("broken")},
        {"broken folder with another one", MixdownKind::allTracks,
         [&] {
             health = {HealthKind::BrokenWithAlternative, QStringLiteral("broken"), "/opt/N"};
         },
         QStringLiteral(
             "broken\n\n使える NEUTRINO が別の場所に見つかりました。「設定」でこちらへ切り"
             "替えてください：\n/opt/N")},
        // "../bin" is a folder inside the NEUTRINO folder, yet not a voice.
        {"voice outside the model folder", MixdownKind::allTracks,
         [&] {
             MusicDocument escaping = good;
             escaping.tracks[0].characterName = QStringLiteral("../bin");
             openSong(escaping);
         },
         QStringLiteral(
             "キャラモデル「../bin」が NEUTRINO/model/ に見つかりません。設定を確認してくださ"
             "い。")},
    };
    for (bool forAI : {false, true}) {
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (forAI ? " (AI)" : " (menu)"));
            openSong(good);
            useStandIn();
            health = {HealthKind::Ok, {}, {}};
            c.fault();
            const bool viaSettings = !forAI && !c.forUser.isEmpty();
            EXPECT_EQ(startAndReport(c.kind, forAI), viaSettings ? c.forUser : c.expected);
            EXPECT_EQ(toSettings, viaSettings);
            EXPECT_FALSE(state->isSynthesizing());
            EXPECT_TRUE(runFolders().isEmpty());
        }
    }
    // While a run goes on, an AI request is refused before it reaches the
    // start, with the preflight's words.
    state->setIsSynthesizing(true);
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, true), QStringLiteral("合成中です"));
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, false), QStringLiteral("合成中です"));
    state->setIsSynthesizing(false);
}

// The earlier check wins: the folder check before the voices, the voices
// before the gate.
TEST_F(EditorControllerStartTest, ChecksRunInTheirOrder)
{
    MusicDocument song = state->pianoRollVM().document();
    song.tracks[0].characterName = QStringLiteral("Missing");
    song.tracks[0].notes[0].lyric.clear(); // a gate problem too
    openSong(song);
    health = {HealthKind::BrokenNoAlternative, QStringLiteral("broken"), {}};
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, false), QStringLiteral("broken"));
    health = {HealthKind::Ok, {}, {}};
    EXPECT_TRUE(startAndReport(MixdownKind::allTracks, false).contains(QStringLiteral("Missing")));
    EXPECT_EQ(healthAsked, (QStringList{QStringLiteral(ORVEL_FAKE_NEUTRINO),
                                        QStringLiteral(ORVEL_FAKE_NEUTRINO)}));
}

// Problems NEUTRINO cannot sing stop the start: the issues window's stop for
// the user (with the open song's notes), a fixed Japanese refusal for the AI.
TEST_F(EditorControllerStartTest, TheGateStopsWithTheIssuesWindowOrTheAIRefusal)
{
    MusicDocument song = state->pianoRollVM().document();
    song.tracks[0].notes[0].lyric.clear();
    song.tracks[0].notes[1].lyric.clear();
    openSong(song);
    QList<SynthesisGate::Problem> shown;
    std::optional<bool> ofOpenSong;
    controller->presentSynthesisStop = [&](const QList<SynthesisGate::Problem> &problems,
                                           bool openSong,
                                           std::function<void(const QString &)> log) {
        shown = problems;
        ofOpenSong = openSong;
        log(QStringLiteral("stop line"));
    };
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, false), QString());
    EXPECT_EQ(shown, SynthesisGate::check(song, {0}));
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(ofOpenSong, true);
    EXPECT_TRUE(state->synthesisLog().contains(QStringLiteral("stop line")));

    shown.clear();
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, true),
              QStringLiteral("NEUTRINO が歌えない所が %1 個あります（合成の前の関所）。issues.list "
                             "で見て直してください")
                  .arg(SynthesisGate::check(song, {0}).size()));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(runFolders().isEmpty());
}

// An unsaved song is offered a save first; neither "キャンセル" nor a save
// that does not happen starts anything. An AI request is never asked.
TEST_F(EditorControllerStartTest, TheSaveOfferStopsUnlessTheSongMayBeSung)
{
    state->pianoRollVM().setIsDirty(true);
    prompts.threeWayAnswers = {Answer::cancel, Answer::first};
    prompts.saveAnswers = {std::nullopt};
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, false), QString());
    ASSERT_EQ(prompts.warnings.size(), 1);
    const UserPrompts::ThreeWayWarning &w = prompts.warnings.first();
    EXPECT_EQ(w.message, QStringLiteral("未保存の変更があります"));
    EXPECT_EQ(
        w.informativeText,
        QStringLiteral("合成の前に曲を保存しますか？\n保存しないで合成すると、合成結果が現在の編"
                       "集内容と一致しなくなる可能性があります。"));
    EXPECT_EQ((QStringList{w.firstButton, w.secondButton, w.cancelButton}),
              (QStringList{"保存して合成", "保存せず合成", "キャンセル"}));

    EXPECT_EQ(startAndReport(MixdownKind::allTracks, false), QString());
    EXPECT_EQ(prompts.savePanels.size(), 1) << "the save panel was cancelled";
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_TRUE(runFolders().isEmpty());
}

// What happens while the offer is open is caught after it: a run started
// meanwhile, or another song put in.
TEST_F(EditorControllerStartTest, TheReChecksAfterTheOfferCatchWhatChangedMeanwhile)
{
    state->pianoRollVM().setIsDirty(true);
    prompts.threeWayAnswers = {Answer::second};
    prompts.whileNextPromptIsOpen = [&] { state->setIsSynthesizing(true); };
    EXPECT_EQ(startAndReport(MixdownKind::allTracks, false), QStringLiteral("合成中です"));
    state->setIsSynthesizing(false);

    prompts.threeWayAnswers = {Answer::second};
    prompts.whileNextPromptIsOpen = [&] {
        // What the AI channel's open does in the middle of the question.
        openSong(songOf(QStringLiteral("Other"), {sungTrack(QStringLiteral("Lead"), {})}));
        state->pianoRollVM().setIsDirty(true);
    };
    EXPECT_EQ(
        startAndReport(MixdownKind::allTracks, false),
        QStringLiteral("確かめの窓の間に、エディタの曲が替わりました。合成は始めていません。今の曲"
                       "で合成する時は、もう一度ミックスダウンしてください。"));
    EXPECT_FALSE(state->isSynthesizing());
    EXPECT_TRUE(runFolders().isEmpty());
}

TEST_F(EditorControllerStartTest, TheAIWrapperFillsItsJobOnThePathsThatStartNothing)
{
    auto fromFile = std::make_shared<AIMixdownJob>(MixdownKind::fromFile);
    controller->runMixdownForAI(fromFile);
    EXPECT_EQ(fromFile->refusal, QStringLiteral("ファイルからの合成は AI からは始められません"));
    EXPECT_FALSE(fromFile->started || fromFile->finished);
    EXPECT_TRUE(prompts.openPanels.isEmpty());

    // A run going on: refused before the job is taken on; the job of that
    // run stays where it is.
    auto running = std::make_shared<AIMixdownJob>(MixdownKind::allTracks);
    state->aiMixdown = running;
    state->setIsSynthesizing(true);
    auto second = std::make_shared<AIMixdownJob>(MixdownKind::selectedTrack);
    controller->runMixdownForAI(second);
    EXPECT_EQ(second->refusal, QStringLiteral("合成中です"));
    EXPECT_EQ(state->aiMixdown, running);
    state->setIsSynthesizing(false);
    state->aiMixdown.reset();

    // An unsaved song is sung for the AI without a question.
    state->pianoRollVM().setIsDirty(true);
    MusicDocument song = state->pianoRollVM().document();
    song.tracks[0].notes[0].lyric.clear();
    openSong(song);
    state->pianoRollVM().setIsDirty(true);
    auto gated = std::make_shared<AIMixdownJob>(MixdownKind::allTracks);
    controller->runMixdownForAI(gated);
    EXPECT_TRUE(prompts.warnings.isEmpty());
    EXPECT_FALSE(gated->started);
    EXPECT_FALSE(gated->finished);
    EXPECT_TRUE(gated->refusal->startsWith(QStringLiteral("NEUTRINO が歌えない所が ")));
    EXPECT_FALSE(state->aiMixdown);
}

// The loop range decides what a range mixdown sings.
TEST_F(EditorControllerStartTest, ARangeShorterThanASixteenthIsNoRange)
{
    PianoRollViewModel &vm = state->pianoRollVM();
    vm.setLoopStartTick(480);
    vm.setLoopEndTick(480 + 119); // ppq / 4 = 120
    EXPECT_EQ(startAndReport(MixdownKind::rangeAllTracks, false),
              QStringLiteral("区間が選ばれていません（物差しを Shift+ドラッグ）"));
    vm.setLoopStartTick(3000);
    vm.setLoopEndTick(4000);
    EXPECT_EQ(startAndReport(MixdownKind::rangeAllTracks, false),
              QStringLiteral("区間の中に音符がありません"));
}

} // namespace
} // namespace orvel::testing
