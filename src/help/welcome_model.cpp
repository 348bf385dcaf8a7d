/*
 * Decides what the first-run screen shows and carries out its actions. A background search or a
 * folder chosen by hand sets the detected path, mainCard() derives the card from that path and the
 * set-up state, and changed() tells listeners to read everything again. Taking a folder,
 * postponing and beginning all end in finish(), which emits finished() a single time.
 */
#include "help/welcome_model.h"

#include "app/app_state.h"
#include "app/background_task.h"
#include "app/web_services/web_links.h"

#include <QFutureWatcher>

namespace orvel {

namespace {

// Carries both results of the background search back as one value, so they are applied together.
struct Detection {
    std::optional<QString> best;
    QList<NEUTRINOInstallationFinder::Candidate> candidates;
};

} // namespace

WelcomeModel::WelcomeModel(AppState &state, Services services, QObject *parent)
    : QObject(parent), m_state(state), m_services(std::move(services)),
      m_hasBundled(state.hasBundledNeutrino())
{
    // Forwards only the four set-up properties, so other changes of the application state do not
    // cause a rebuild.
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        switch (p) {
        case AppState::Property::bundledSetupRunning:
        case AppState::Property::bundledSetupDone:
        case AppState::Property::bundledSetupProgress:
        case AppState::Property::bundledSetupStage:
            Q_EMIT changed();
            break;
        default:
            break;
        }
    });
}

void WelcomeModel::setShowLicenseSheet(bool shown)
{
    // Returning on an equal value ends the loop between flag and sheet, since closing the sheet
    // sets the flag again.
    if (m_showLicenseSheet == shown)
        return;
    m_showLicenseSheet = shown;
    Q_EMIT changed();
}

WelcomeModel::MainCard WelcomeModel::mainCard() const
{
    // With a shipped engine the detected folder never decides the card. Running is tested before
    // done, so a set-up in progress shows its progress.
    if (m_hasBundled) {
        if (m_state.bundledSetupRunning())
            return MainCard::BuiltInRunning;
        if (m_state.bundledSetupDone())
            return MainCard::BuiltInDone;
        return MainCard::BuiltInIdle;
    }
    return m_detectedPath ? MainCard::Found : MainCard::NotFound;
}

bool WelcomeModel::showsCandidateList() const
{
    return !m_allCandidates.isEmpty() && !m_detectedPath;
}

void WelcomeModel::appear()
{
    m_hasBundled = m_state.hasBundledNeutrino();
    refreshStatus();
    if (!m_didAutoScan) {
        m_didAutoScan = true;
        runAutoDetect();
    }
    Q_EMIT changed();
}

void WelcomeModel::runAutoDetect()
{
    if (m_detecting)
        return;
    m_detecting = true;
    // Copied so that the background task works on its own string and does not touch the model.
    const QString home = m_services.home;
    m_detection = runInBackground(
        this,
        [home] {
            Detection found;
            found.best = NEUTRINOInstallationFinder::bestInstallation(home);
            found.candidates = NEUTRINOInstallationFinder::autodetect(home);
            return found;
        },
        [this](Detection found) {
            m_detecting = false;
            // Leaves out the best folder: with best A and candidates A and B, only B remains.
            // Without a best one, all stay.
            QList<NEUTRINOInstallationFinder::Candidate> others;
            for (const auto &candidate : found.candidates)
                if (!found.best || candidate.path != *found.best)
                    others.append(candidate);
            m_allCandidates = others;
            setDetectedPath(found.best);
            Q_EMIT changed();
        });
}

void WelcomeModel::useFolder(const QString &path)
{
    if (m_finished)
        return;
    m_state.editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = path; });
    m_state.loadCharacters();
    // The folder is in use for this run either way; when it could not be
    // saved the screen stays, so the user learns it will be gone next time.
    if (const std::optional<QString> &error = m_state.configSaveError()) {
        m_saveError = *error;
        Q_EMIT changed();
        return;
    }
    m_saveError.reset();
    finish();
}

void WelcomeModel::chooseFolder()
{
    if (m_finished || !m_services.chooseFolder)
        return;
    const std::optional<QString> chosen = m_services.chooseFolder();
    if (!chosen || chosen->isEmpty())
        return;
    if (NEUTRINOInstallationFinder::isValidInstallation(*chosen)) {
        useFolder(*chosen);
        return;
    }
    // An invalid choice is still kept as the detected path, so the Found card can show which
    // checks failed.
    setDetectedPath(*chosen);
    Q_EMIT changed();
}

void WelcomeModel::startBundledSetup()
{
    if (m_finished)
        return;
    m_setupFailure.reset();
    Q_EMIT changed();
    const QFuture<void> setup = m_state.runBundledSetup();
    auto settle = [this] {
        // Counts as a failure only if the set-up is neither done nor running and left a stage
        // text, which then serves as the reason.
        if (!m_state.bundledSetupDone() && !m_state.bundledSetupRunning() &&
            !m_state.bundledSetupStage().isEmpty()) {
            m_setupFailure = m_state.bundledSetupStage();
            Q_EMIT changed();
        }
    };
    if (setup.isFinished()) {
        settle();
        return;
    }
    // Connected before setFuture(), so the end of the set-up cannot be missed. The watcher removes
    // itself afterwards.
    auto *watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [watcher, settle] {
        watcher->deleteLater();
        settle();
    });
    watcher->setFuture(setup);
}

void WelcomeModel::later()
{
    finish();
}

void WelcomeModel::begin()
{
    finish();
}

void WelcomeModel::openNeutrinoSite()
{
    if (m_services.openURL)
        m_services.openURL(neutrinoSiteURL());
}

// Path and status change together here, so the status never describes an earlier folder.
void WelcomeModel::setDetectedPath(std::optional<QString> path)
{
    m_detectedPath = std::move(path);
    refreshStatus();
}

void WelcomeModel::refreshStatus()
{
    if (m_detectedPath)
        m_status = NEUTRINOInstallationFinder::status(*m_detectedPath);
    else
        m_status.reset();
}

void WelcomeModel::finish()
{
    if (m_finished)
        return;
    // Set before the signal, so a listener that calls back into the model cannot finish it twice.
    m_finished = true;
    Q_EMIT finished();
}

} // namespace orvel
