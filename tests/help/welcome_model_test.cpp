/*
 * Checks the logic behind the welcome screen without any widgets: which folder the detection
 * picks, which card results, and when a choice is stored and the screen finishes. A test builds
 * trees under a temporary home, makes the model, calls appear() and waits for the detection before
 * reading results. What is stored is read back from the settings file, so it can be told apart
 * from what the state merely holds in memory. The last group adds a shipped engine and follows its
 * set-up through success, failure and retry.
 */
#include "help/welcome_model.h"

#include "app/app_state.h"
#include "help/welcome_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {
namespace {

using MainCard = WelcomeModel::MainCard;

class WelcomeModelTest : public testing::WelcomeFixture {
  protected:
    // Returns a marker instead of nothing when the file cannot be opened. A comparison of before
    // and after thus also notices a file that was newly created, even an empty one.
    QByteArray configBytes() const
    {
        QFile f(configPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Reads from disk, not from the state. A missing file yields text that is not JSON, which
    // parses to an empty object and so gives an empty string.
    QString configuredFolder() const
    {
        return QJsonDocument::fromJson(configBytes()).object().value("neutrinoDirectory").toString();
    }
};

TEST_F(WelcomeModelTest, DetectionTable)
{
    // Each home holds its trees before the screen first shows.
    const struct {
        const char *name;
        // The builder receives the fixture as an argument, so the table's lambdas need no
        // captures. It runs only after the home folder has been emptied.
        std::function<void(WelcomeModelTest &)> build;
        MainCard card;
        const char *detected; // relative to home; empty: none
        // Path relative to home and whether it is valid, in the order in which the model has to
        // report them.
        QList<std::pair<const char *, bool>> candidates;
    } cases[] = {
        {"a valid folder at a candidate place",
         [](WelcomeModelTest &t) { t.tree(t.inHome("Desktop/NEUTRINO"), {}); },
         MainCard::Found,
         "Desktop/NEUTRINO",
         {}},
        {"only invalid candidates",
         [](WelcomeModelTest &t) {
             t.tree(t.inHome("Desktop/NEUTRINO"), noLabel());
             t.tree(t.inHome("Downloads/NEUTRINO"), noNeutrino());
         },
         MainCard::NotFound,
         "",
         {{"Desktop/NEUTRINO", false}, {"Downloads/NEUTRINO", false}}},
        {"no candidates at all",
         [](WelcomeModelTest &t) { QDir().mkpath(t.inHome("Desktop/Other")); },
         MainCard::NotFound,
         "",
         {}},
        {"a valid folder and a broken one: the broken one is not listed while one is found",
         [](WelcomeModelTest &t) {
             t.tree(t.inHome("Desktop/NEUTRINO"), {});
             t.tree(t.inHome("Downloads/NEUTRINO"), noLabel());
         },
         MainCard::Found,
         "Desktop/NEUTRINO",
         {{"Downloads/NEUTRINO", false}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the trees of the previous row, which the next detection would otherwise find as
        // well.
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        c.build(*this);
        auto model = makeModel();
        // Before the detection has run the screen looks like Not found.
        EXPECT_EQ(model->mainCard(), MainCard::NotFound);
        model->appear();
        EXPECT_TRUE(model->didAutoScan());
        awaitDetection(*model);
        EXPECT_EQ(model->mainCard(), c.card);
        // The first character decides: an empty string starts with the terminator, which counts as
        // false, so the expected path is empty too.
        EXPECT_EQ(model->detectedPath().value_or(QString()),
                  *c.detected ? inHome(QString::fromUtf8(c.detected)) : QString());
        QList<NEUTRINOInstallationFinder::Candidate> expected;
        for (const auto &[path, valid] : c.candidates)
            expected.append({inHome(QString::fromUtf8(path)), valid});
        // List equality includes the order. The detected folder is not among the candidates: in
        // the last row only the broken one is expected.
        EXPECT_EQ(model->allCandidates(), expected);
        // Both conditions matter. The last row has a candidate, yet its list stays hidden because
        // a valid folder was detected.
        EXPECT_EQ(model->showsCandidateList(), !expected.isEmpty() && !model->detectedPath());
        // A candidate list without a valid folder offers nothing to take.
        for (const auto &candidate : model->allCandidates())
            EXPECT_FALSE(candidate.isValid && !model->detectedPath());
    }
}

TEST_F(WelcomeModelTest, TheFoundCardsStatusIsReadWhenTheModelChangesNotPerCall)
{
    const QString folder = tree(inHome("Desktop/NEUTRINO"), voices({"A", "B", "C"}));
    auto model = makeModel();
    model->appear();
    awaitDetection(*model);
    ASSERT_TRUE(model->detectedStatus());
    EXPECT_TRUE(model->detectedStatus()->isValid);
    EXPECT_EQ(model->detectedStatus()->characterNames, QStringList({"A", "B", "C"}));
    // A voice added meanwhile shows once the screen shows again.
    QDir().mkpath(folder + "/model/D");
    // Still 3 although the fourth folder exists by now: the status is a stored reading, and asking
    // for it does not touch the disk again.
    EXPECT_EQ(model->detectedStatus()->characterCount, 3);
    // The new count is there as soon as the call returns, so a repeated appear() reads the status
    // again without waiting for a detection.
    model->appear();
    EXPECT_EQ(model->detectedStatus()->characterCount, 4);
}

TEST_F(WelcomeModelTest, NothingFoundIsEverStarted)
{
    const QString marker = scratch("ran");
    // This tree's program is executable and creates the marker file when it runs, so any start
    // leaves a trace that can be checked.
    const QString folder = tree(inHome("Downloads/NEUTRINO"), starting(marker, {"A"}));
    auto model = makeModel();
    model->appear();
    awaitDetection(*model);
    ASSERT_EQ(model->detectedPath().value_or(QString()), folder);
    model->runAutoDetect();
    awaitDetection(*model);
    model->appear();
    EXPECT_EQ(model->detectedStatus()->characterCount, 1);
    // Background work must end before the marker is looked for. A program started late would
    // otherwise go unnoticed.
    settle();
    EXPECT_FALSE(QFileInfo::exists(marker));
}

TEST_F(WelcomeModelTest, ARetryReplacesBothResultsAndIsIgnoredWhileOneRuns)
{
    auto model = makeModel();
    model->appear();
    awaitDetection(*model);
    EXPECT_FALSE(model->detectedPath());

    const QString broken = tree(inHome("Desktop/NEUTRINO"), noLabel());
    model->runAutoDetect();
    model->runAutoDetect(); // while the first runs: ignored
    awaitDetection(*model);
    // The broken folder is listed exactly once, so neither the earlier run nor the ignored call
    // has added an entry of its own.
    EXPECT_EQ(model->allCandidates(), (QList<NEUTRINOInstallationFinder::Candidate>{{broken, false}}));

    const QString valid = tree(inHome("Music/NEUTRINO"), {});
    model->runAutoDetect();
    awaitDetection(*model);
    EXPECT_EQ(model->detectedPath().value_or(QString()), valid);
    // The broken folder remains in the results after a valid one turns up. Only its display is
    // suppressed.
    EXPECT_EQ(model->allCandidates(), (QList<NEUTRINOInstallationFinder::Candidate>{{broken, false}}));
    EXPECT_FALSE(model->showsCandidateList());
}

TEST_F(WelcomeModelTest, ChoosingAFolderByHand)
{
    const QString invalid = tree(scratch("picked/NoLabel"), noLabel());
    const QString valid = tree(scratch("picked/NEUTRINO"), voices({"A", "B", "C"}));
    // A broken candidate in the home makes the list visible at first, so that hiding it after a
    // choice can be observed.
    tree(inHome("Desktop/NEUTRINO"), noLabel()); // a candidate
    auto model = makeModel();
    model->appear();
    awaitDetection(*model);
    ASSERT_TRUE(model->showsCandidateList());
    // A snapshot of the whole file, so that any write shows, not just a changed folder entry.
    const QByteArray before = configBytes();

    // Cancelled: nothing changes.
    panelAnswer.reset();
    model->chooseFolder();
    EXPECT_EQ(panelsShown, 1);
    EXPECT_EQ(model->mainCard(), MainCard::NotFound);
    EXPECT_EQ(configBytes(), before);

    // Not an installation: shown as found, invalid, list hidden, not stored.
    panelAnswer = invalid;
    model->chooseFolder();
    EXPECT_EQ(model->mainCard(), MainCard::Found);
    EXPECT_EQ(model->detectedPath().value_or(QString()), invalid);
    EXPECT_FALSE(model->detectedStatus()->isValid);
    EXPECT_TRUE(model->detectedStatus()->hasNEUTRINO);
    EXPECT_FALSE(model->detectedStatus()->hasMusicXMLtoLabel);
    EXPECT_FALSE(model->showsCandidateList());
    // The candidate is still known although the list is hidden. A choice by hand changes what is
    // displayed, not the detection's results.
    EXPECT_EQ(model->allCandidates().size(), 1);
    EXPECT_EQ(configBytes(), before);
    EXPECT_EQ(finishedCount, 0);

    // An installation: stored, voices rescanned, no repair, finished once.
    const QFile::Permissions programBefore = QFile::permissions(valid + "/bin/neutrino");
    panelAnswer = valid;
    model->chooseFolder();
    EXPECT_EQ(configuredFolder(), valid);
    EXPECT_EQ(state->config().neutrinoDirectory, valid);
    EXPECT_EQ(finishedCount, 1);
    // The voices are scanned in the background. The list of characters can be relied on only once
    // that work has delivered its result.
    settle();
    QStringList names;
    for (const CharacterModel &voice : state->characters())
        names << voice.name;
    EXPECT_EQ(names, QStringList({"A", "B", "C"}));
    EXPECT_EQ(QFile::permissions(valid + "/bin/neutrino"), programBefore);
    EXPECT_EQ(state->neutrinoFixupRevision(), 0);

    // Done is done: further presses store nothing and finish nothing.
    model->useFolder(invalid);
    model->later();
    EXPECT_EQ(configuredFolder(), valid);
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(WelcomeModelTest, LaterStoresNothingAndTheTermsSheetKeepsTheScan)
{
    tree(inHome("Desktop/NEUTRINO"), {});
    auto model = makeModel();
    model->appear();
    awaitDetection(*model);
    const QByteArray before = configBytes();

    model->setShowLicenseSheet(true);
    model->setShowLicenseSheet(false);
    model->appear(); // the screen shows again once the sheet has gone
    EXPECT_TRUE(model->didAutoScan());
    // Checked directly after appear(): had it started a second scan, the model would be detecting
    // now.
    EXPECT_FALSE(model->isDetecting());

    model->later();
    // The second call must have no effect, as a repeated finish would be reported to the owner
    // twice.
    model->later();
    EXPECT_EQ(finishedCount, 1);
    EXPECT_EQ(configBytes(), before);
    EXPECT_TRUE(state->config().neutrinoDirectory.isEmpty());
}

TEST_F(WelcomeModelTest, TheDownloadOpensNeutrinosSite)
{
    auto model = makeModel();
    model->openNeutrinoSite();
    ASSERT_EQ(opened.size(), 1);
    // Only the host is compared, so the rest of the address may change without breaking the test.
    // The fixture records the request and opens no browser.
    EXPECT_EQ(opened.first().host(), QStringLiteral("studio-neutrino.com"));
}

TEST_F(WelcomeModelTest, ASettingsFileThatCannotBeWrittenKeepsTheScreenOpen)
{
    const QString valid = tree(inHome("Desktop/NEUTRINO"), voices({"A"}));
    // The support folder's place is taken by a file: nothing can be written there.
    writeFile(support(), "not a folder");
    auto model = makeModel();
    model->appear();
    awaitDetection(*model);

    model->useFolder(valid);
    // A failed save must not count as finished. Since a finished model ignores further choices,
    // the retry at the end of this test would otherwise do nothing.
    EXPECT_EQ(finishedCount, 0);
    ASSERT_TRUE(model->saveError());
    EXPECT_FALSE(model->saveError()->isEmpty());
    // The folder is used for this run and its voices are scanned.
    EXPECT_EQ(state->config().neutrinoDirectory, valid);
    settle();
    EXPECT_EQ(state->characters().size(), 1);

    // Once the place can be written, taking the folder again stores it.
    QFile::remove(support());
    model->useFolder(valid);
    EXPECT_EQ(finishedCount, 1);
    // A successful save also clears the earlier error, so no outdated message remains.
    EXPECT_FALSE(model->saveError());
    EXPECT_EQ(configuredFolder(), valid);
}

// Puts an engine with two voices into the resources folder before each test body, and so before
// the state and the model are made.
class WelcomeModelBuiltInTest : public WelcomeModelTest {
  protected:
    void SetUp() override
    {
        resources = scratch("resources");
        tree(resources + "/NEUTRINO", voices({"A", "B"}));
    }
    // Start-up takes a shipped folder as it is; the screen offers the set-up
    // while none has been made.
    std::unique_ptr<WelcomeModel> makeFreshModel()
    {
        // makeModel() reuses the state made here, so the cleared flag is what the model sees from
        // the start.
        makeState().setBundledSetupDone(false);
        return makeModel();
    }
};

TEST_F(WelcomeModelBuiltInTest, TheShippedEngineIsSetUpWithItsProgress)
{
    tree(inHome("Desktop/NEUTRINO"), {}); // found, but the built-in card shows
    auto model = makeFreshModel();
    model->appear();
    awaitDetection(*model);
    EXPECT_TRUE(model->hasBundledEngine());
    EXPECT_EQ(model->mainCard(), MainCard::BuiltInIdle);

    QList<MainCard> seen;
    QList<double> progress;
    // Connected after the detection has ended, so only changes during the set-up are recorded.
    // Repeats of a card are merged: Running, Running, Done is kept as Running, Done.
    QObject::connect(model.get(), &WelcomeModel::changed, [&] {
        if (seen.isEmpty() || seen.last() != model->mainCard())
            seen.append(model->mainCard());
        progress.append(state->bundledSetupProgress());
    });
    model->startBundledSetup();
    // The card switches before startBundledSetup() returns. The work itself goes on while the wait
    // below runs the event loop.
    EXPECT_EQ(model->mainCard(), MainCard::BuiltInRunning);
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->mainCard() == MainCard::BuiltInDone; }, 30'000));
    EXPECT_TRUE(seen.contains(MainCard::BuiltInRunning));
    EXPECT_EQ(seen.last(), MainCard::BuiltInDone);
    EXPECT_EQ(progress.last(), 1.0);
    EXPECT_FALSE(model->setupFailureLine());
    // A completed set-up does not close the screen by itself; that takes begin().
    EXPECT_EQ(finishedCount, 0);
    model->begin();
    EXPECT_EQ(finishedCount, 1);
}

TEST_F(WelcomeModelBuiltInTest, AFailedSetUpReturnsToIdleWithItsFailureLine)
{
    writeFile(support(), "not a folder"); // the copy has nowhere to go
    auto model = makeFreshModel();
    model->appear();
    awaitDetection(*model);
    model->startBundledSetup();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !state->bundledSetupRunning(); }, 30'000));
    // The running flag can drop before all results have been delivered, so the card and the
    // failure line are read only after this.
    settle();
    EXPECT_EQ(model->mainCard(), MainCard::BuiltInIdle);
    ASSERT_TRUE(model->setupFailureLine());
    // The failure line is the state's last stage text, so the screen shows the reason the set-up
    // itself reported.
    EXPECT_EQ(*model->setupFailureLine(), state->bundledSetupStage());
    EXPECT_TRUE(model->setupFailureLine()->startsWith(QStringLiteral("コピー失敗")));

    // A new attempt clears the line until it fails again.
    QFile::remove(support());
    model->startBundledSetup();
    // Checked before any event is processed: starting again has to clear the old message at once,
    // not only on success.
    EXPECT_FALSE(model->setupFailureLine());
    EXPECT_TRUE(QTest::qWaitFor([&] { return model->mainCard() == MainCard::BuiltInDone; }, 30'000));
    EXPECT_FALSE(model->setupFailureLine());
}

} // namespace
} // namespace orvel
