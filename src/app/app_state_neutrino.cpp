// The application state's synthesis settings (config.json), the NEUTRINO
// folder chosen at start, the voice list, the silent permission repair and
// the first-run install of a shipped NEUTRINO folder.
#include "app/app_state.h"

#include "app/background_task.h"
#include "base/atomic_file.h"
#include "base/bounded_file.h"
#include "base/support_folder.h"
#include "editor/piano_roll_view_model.h"
#include "editor/voices/voice_color_store.h"
#include "synthesis/neutrino_setup_helper.h"
#include "validation/voice_range.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtDebug>

#include <algorithm>

namespace orvel {
namespace {

// Composes the text so that one name has one spelling: か followed by the combining mark U+3099
// becomes the single が, as typed on most keyboards.
QString nfc(const QString &text)
{
    return text.normalized(QString::NormalizationForm_C);
}

// Plain order of Unicode scalar values after composition: capitals before
// small letters, kana after Latin, no locale or numeric ordering.
bool scalarLess(const QString &a, const QString &b)
{
    // UCS-4 is compared because UTF-16 units would misplace characters outside the basic plane:
    // U+1F600 starts with the unit D83D and would sort before U+FF21, though its scalar value is
    // larger.
    const QList<uint> x = nfc(a).toUcs4();
    const QList<uint> y = nfc(b).toUcs4();
    return std::lexicographical_compare(x.cbegin(), x.cend(), y.cbegin(), y.cend());
}

// Copies the tree below one folder into another and returns nothing on success, else the reason.
// It stops at the first failure and leaves what was copied so far, so the caller has to deal with
// a partial target.
std::optional<QString> copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return QStringLiteral("cannot create %1").arg(to);
    // Hidden and system entries are asked for so that dot files come along too. Links to folders
    // are not descended into, which keeps a link cycle from running forever.
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // The path below the source is kept: bin/tool under the source becomes bin/tool under the
        // target.
        const QString target =
            to + QLatin1Char('/') + QDir(from).relativeFilePath(entry.filePath());
        // Folders are made as they are met, so empty ones are carried over as well.
        if (entry.isDir() && !entry.isSymLink()) {
            if (!QDir().mkpath(target))
                return QStringLiteral("cannot create %1").arg(target);
            continue;
        }
        QFile source(entry.filePath());
        // QFile::copy refuses to overwrite, so a file left in the target from an earlier attempt
        // would end the copy here. runBundledSetup removes the old folder first.
        if (!source.copy(target))
            return source.errorString();
    }
    return std::nullopt;
}

} // namespace

// --- config.json ---------------------------------------------------------------

QString AppState::configFilePath() const
{
    return m_env.supportFolder + QStringLiteral("/config.json");
}

// An equal value is stored without a change notice, but the hook still runs. A loaded file that
// matches the defaults therefore still configures the voice range.
void AppState::setConfig(NEUTRINOConfig config)
{
    if (m_config == config)
        m_config = std::move(config);
    else
        announce(Property::config, [&] { m_config = std::move(config); });
    runConfigHook();
}

// Announces and saves even when the edit changes nothing, so a caller that wants to avoid that
// compares first, as selectCharacterForCurrentTrack does.
void AppState::editConfig(const std::function<void(NEUTRINOConfig &)> &edit)
{
    announce(Property::config, [&] { edit(m_config); });
    runConfigHook();
}

// Runs after the announcement has finished, with the new value in place. The result of the save is
// not used here: a failure stays in m_configSaveError, and the voice range follows the settings in
// memory either way.
void AppState::runConfigHook()
{
    saveConfig();
    VoiceRange::configure(m_config.neutrinoDirectory, m_config.selectedCharacterName);
}

// Returns whether the settings reached the disk. The reason for a failure is kept in
// m_configSaveError until a later save succeeds; the caller's error text is touched only on
// failure.
bool AppState::saveConfig(QString *error)
{
    SupportFolder::makePrivate(m_env.supportFolder);
    QString failure;
    if (m_configUnreadable) {
        // The user's file may be one they edited by hand and broke; it goes
        // aside rather than under the defaults. Until it could, nothing is
        // written over it.
        if (!keepUnreadableConfigAside(&failure)) {
            m_configSaveError = failure;
            qWarning().noquote() << "could not write the settings file:" << failure;
            if (error)
                *error = failure;
            return false;
        }
        // Cleared only once the old file is out of the way. Until then each save tries the move
        // again, and afterwards saves go straight to the write.
        m_configUnreadable = false;
    }
    // Written whole or not at all: a crash mid-write must not cost the
    // user's NEUTRINO folder and voice.
    const bool written = writeFileAtomically(
        configFilePath(), QJsonDocument(m_config.toJson()).toJson(QJsonDocument::Compact), &failure);
    if (written) {
        m_configSaveError.reset();
    } else {
        // An empty reason would leave the stored error with nothing to show, so the path stands in
        // for it.
        if (failure.isEmpty())
            failure = configFilePath();
        m_configSaveError = failure;
        qWarning().noquote() << "could not write the settings file:" << failure;
    }
    if (error && !written)
        *error = failure;
    return written;
}

bool AppState::keepUnreadableConfigAside(QString *failure)
{
    // Gone since start-up (the user moved it): nothing is left to keep.
    return keepFileAside(configFilePath(), kConfigAsideNames, failure);
}

// Starts from the defaults already in m_config. A missing file changes and writes nothing; an
// unreadable one sets the flag that saveConfig checks; a readable one goes through setConfig,
// which also writes it back and configures the voice range.
void AppState::loadConfig()
{
    const QString path = configFilePath();
    const BoundedFile::Result read = m_env.readFile(path, kConfigFileLimit);
    if (!read.ok()) {
        // Only a path with nothing there is absent. A FIFO, a folder, a file
        // too large or one that cannot be opened is still the user's, and
        // is kept aside before the first write rather than written over.
        const QFileInfo info(path);
        // exists() follows links and is false for a link whose target is gone, so isSymLink() is
        // needed to count that link as something of the user's.
        if (info.exists() || info.isSymLink()) {
            m_configUnreadable = true;
            qWarning().noquote() << "the settings file" << path
                                 << "cannot be read; using the defaults";
        }
        return;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*read.bytes, &error);
    // Valid JSON is not enough: a file holding just [] parses without an error but has no keys to
    // read.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        // Left as it is on disk; the defaults stand in until a change is saved.
        m_configUnreadable = true;
        qWarning().noquote() << "the settings file" << path
                             << "is not a settings object; using the defaults";
        return;
    }
    // Each readable key is kept and only the others fall back to their
    // defaults, so one odd value never costs the user the rest.
    setConfig(NEUTRINOConfig::fromJson(document.object()));
}

// --- The NEUTRINO folder of this run ----------------------------------------------------

QString AppState::installedNeutrinoPath() const
{
    return m_env.supportFolder + QStringLiteral("/NEUTRINO");
}

// Returns the shipped folder only when its bin folder holds both the synthesizer and the label
// converter. Each may have either of two spellings, which differ on a case-sensitive file system;
// one tool without the other counts as nothing shipped.
std::optional<QString> AppState::locateBundledNeutrino() const
{
    if (m_env.resourcesFolder.isEmpty())
        return std::nullopt;
    const QString candidate = m_env.resourcesFolder + QStringLiteral("/NEUTRINO");
    const QString bin = candidate + QStringLiteral("/bin/");
    auto exists = [&bin](const char *name) { return QFileInfo::exists(bin + QLatin1String(name)); };
    if (!QFileInfo::exists(bin))
        return std::nullopt;
    if (!exists("neutrino") && !exists("NEUTRINO"))
        return std::nullopt;
    if (!exists("musicXMLtoLabel") && !exists("MusicXMLtoLabel"))
        return std::nullopt;
    return candidate;
}

// Picks the folder for this run without changing the settings. For example, with the shipped path
// configured and a finished install present, the installed copy is returned; with some other
// existing folder configured, that folder is returned even though the install is ready.
std::optional<QString> AppState::resolveNeutrinoDirectory(const QString &configured) const
{
    const QString installed = installedNeutrinoPath();
    const bool installedReady =
        QFileInfo::exists(installed + QLatin1Char('/') + QLatin1String(kInstalledMarkerName));
    const std::optional<QString> shipped = locateBundledNeutrino();
    const bool configuredExists = !configured.isEmpty() && QFileInfo::exists(configured);

    // A folder the user chose themselves wins over the installed or shipped
    // copy: the set-up writes those into the settings, so any other
    // existing folder there was the user's own choice.
    const bool isShipped = shipped && configured == *shipped;
    // The marker is written last by runBundledSetup, so an installed folder without it may hold
    // only part of the copy and must not win as if the user had chosen it.
    const bool isUnfinishedInstall = configured == installed && !installedReady;
    if (configuredExists && !isShipped && !isUnfinishedInstall)
        return configured;
    if (installedReady)
        return installed;
    if (shipped)
        return shipped;
    // Only an unfinished install can get this far: any other existing folder was returned above,
    // and a configured shipped one by the step before. It is used for want of anything better.
    if (configuredExists)
        return configured;
    return std::nullopt;
}

// --- Voices -----------------------------------------------------------------------------

QList<CharacterModel> AppState::scanCharacters(const QString &neutrinoDirectory)
{
    // Each folder directly under model counts as one voice, named after the folder. Without a
    // model folder the list is empty. This runs on a background thread, so it works from its
    // argument alone.
    QList<CharacterModel> voices;
    const QDir models(neutrinoDirectory + QStringLiteral("/model"));
    if (!models.exists())
        return voices;
    // The identifier is new on every scan, so a voice has to be matched across scans by name, as
    // applyScannedCharacters does.
    for (const QFileInfo &entry : models.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
        voices.append(
            CharacterModel{QUuid::createUuid(), entry.fileName(), entry.absoluteFilePath()});
    // Names that are equal once composed compare as equivalent and keep the order of the listing.
    std::stable_sort(voices.begin(), voices.end(),
                     [](const CharacterModel &a, const CharacterModel &b) {
                         return scalarLess(a.name, b.name);
                     });
    return voices;
}

// Lists the voices in the background and applies them when done. The folder is copied at the
// start, so the result can be checked against the settings that hold by then. With no folder set
// there is nothing to scan: loading counts as finished and the list stays as it is.
QFuture<void> AppState::loadCharacters()
{
    const QString directory = m_config.neutrinoDirectory;
    if (directory.isEmpty()) {
        setCharactersLoaded(true);
        return QtFuture::makeReadyFuture();
    }
    return runInBackground(
        this, [directory] { return scanCharacters(directory); },
        [this, directory](const QList<CharacterModel> &voices) {
            applyScannedCharacters(voices, directory);
        });
}

void AppState::applyScannedCharacters(const QList<CharacterModel> &scanned,
                                      const QString &directory)
{
    // If A is being scanned when the setting moves to B, A's voices are dropped and loading is not
    // marked finished by them; that is left to a scan of B.
    if (directory != m_config.neutrinoDirectory)
        return; // the folder changed while this scan ran
    setCharacters(scanned);
    setCharactersLoaded(true);
    QStringList names;
    for (const CharacterModel &voice : scanned)
        names.append(voice.name);
    m_pianoRollVM->voiceColors().setCharacterNames(names);

    // The name in the settings comes first, then the voice already selected, then the first in the
    // list. With X configured, B and C found and nothing selected, B is selected and saved; had a
    // voice been selected before, it and the settings would stay, even if the scan did not find
    // it.
    const auto byName = std::find_if(scanned.cbegin(), scanned.cend(), [this](const auto &v) {
        return v.name == m_config.selectedCharacterName;
    });
    if (byName != scanned.cend()) {
        setSelectedCharacter(*byName);
    } else if (!m_selectedCharacter) {
        setSelectedCharacter(scanned.isEmpty() ? std::nullopt
                                               : std::optional<CharacterModel>(scanned.first()));
        // An empty scan leaves the configured name alone, so the choice is found again once the
        // folder has its voices back.
        if (!scanned.isEmpty())
            editConfig([&](NEUTRINOConfig &c) { c.selectedCharacterName = scanned.first().name; });
    }
}

// Makes the current track's voice the selected and configured one. A track without a voice, or
// with one that is not in the scanned list, changes neither.
void AppState::selectCharacterForCurrentTrack()
{
    const QString name = m_pianoRollVM->currentTrack().characterName;
    if (name.isEmpty())
        return;
    const auto voice = std::find_if(m_characters.cbegin(), m_characters.cend(),
                                    [&name](const auto &v) { return v.name == name; });
    if (voice == m_characters.cend())
        return;
    // Selection and settings are compared separately because they can differ: a scan that does not
    // find the configured name keeps the earlier selection.
    if (!m_selectedCharacter || m_selectedCharacter->name != name)
        setSelectedCharacter(*voice);
    if (m_config.selectedCharacterName != name)
        editConfig([&](NEUTRINOConfig &c) { c.selectedCharacterName = name; });
}

// Checks the folder in the background and repairs it only if it is recognised as a NEUTRINO folder
// and has either quarantined files or tools that are not executable.
QFuture<void> AppState::autoRepairNeutrinoSetup()
{
    const QString directory = m_config.neutrinoDirectory;
    if (directory.isEmpty())
        return QtFuture::makeReadyFuture();
    return runInBackground(
        this,
        [directory] {
            const NEUTRINOSetupHelper::Status status = NEUTRINOSetupHelper::status(directory);
            const bool needed = status.neutrinoDirOK &&
                                (status.quarantineFound || !status.executablesMissing.isEmpty());
            if (needed)
                NEUTRINOSetupHelper::repair(directory, [](const QString &line) {
                    qInfo().noquote() << QStringLiteral("[Setup auto] ") + line;
                });
            // Tells the main thread that a repair was run, which is what raises the revision; a
            // folder that needed none leaves it unchanged.
            return needed;
        },
        [this](bool repaired) {
            if (repaired)
                setNeutrinoFixupRevision(m_neutrinoFixupRevision + 1);
        });
}

// --- First-run install ------------------------------------------------------------------

bool AppState::makeBinariesExecutable(const QString &binFolder, QString *error)
{
    // A missing folder is an error, while an empty one succeeds. Only direct entries are changed,
    // and the first failure ends the loop with the earlier ones already done.
    const QDir bin(binFolder);
    if (!bin.exists()) {
        if (error)
            *error = QStringLiteral("%1: no such folder").arg(binFolder);
        return false;
    }
    // On Unix this is rwxr-xr-x; the owner and user flags name the same bits there.
    const QFileDevice::Permissions mode0755 = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ExeOwner | QFileDevice::ReadUser |
                                              QFileDevice::WriteUser | QFileDevice::ExeUser |
                                              QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::ExeOther;
    for (const QFileInfo &entry :
         bin.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (!QFile::setPermissions(entry.absoluteFilePath(), mode0755)) {
            if (error)
                *error = QStringLiteral("%1: cannot change permissions").arg(entry.fileName());
            return false;
        }
    }
    return true;
}

// Copies the shipped NEUTRINO folder to the support folder once and points the settings at it. A
// call during the copy gets the running future; a call with nothing shipped, or after success in
// this run, gets a finished one. After a failure a new call starts over.
QFuture<void> AppState::runBundledSetup()
{
    if (m_bundledSetupRunning)
        return m_bundledSetup; // one copy into the installed folder at a time
    const std::optional<QString> shipped = locateBundledNeutrino();
    if (!shipped || m_bundledSetupDone)
        return QtFuture::makeReadyFuture();

    setBundledSetupRunning(true);
    const QString installed = installedNeutrinoPath();
    const QString marker = installed + QLatin1Char('/') + QLatin1String(kInstalledMarkerName);
    const QString supportFolder = m_env.supportFolder;

    // Shared by the short path and the copy. The settings must change before the two calls after
    // it, since both read the folder from there. A failure only ends the running state, so the
    // settings keep their old folder.
    auto finish = [this, installed](bool ok) {
        setBundledSetupRunning(false);
        if (!ok)
            return;
        editConfig([&](NEUTRINOConfig &c) { c.neutrinoDirectory = installed; });
        loadCharacters();
        autoRepairNeutrinoSetup();
        setBundledSetupDone(true);
    };

    // A marker from an earlier run means the copy was completed then, so only the settings, the
    // voices and the repair check are redone, and finish runs at once within this call.
    if (QFileInfo::exists(marker)) {
        setBundledSetupProgress(1.0);
        setBundledSetupStage(QStringLiteral("セットアップ済み"));
        finish(true);
        return QtFuture::makeReadyFuture();
    }
    setBundledSetupProgress(0.0);
    setBundledSetupStage(QStringLiteral("NEUTRINO を書き込み可能領域に展開中..."));

    // Runs off the main thread, so it captures copies of the paths and not the state itself.
    auto copy = [source = *shipped, installed, marker, supportFolder]() -> std::optional<QString> {
        // Clears what an interrupted copy may have left, marker or not, since copyFolder cannot
        // write over existing files.
        QDir(installed).removeRecursively();
        if (!SupportFolder::makePrivate(supportFolder))
            return QStringLiteral("cannot create %1").arg(supportFolder);
        if (std::optional<QString> failure = copyFolder(source, installed))
            return failure;
        QString error;
        if (!makeBinariesExecutable(installed + QStringLiteral("/bin"), &error))
            return error;
        // Last on purpose: a crash or failure before this leaves no marker, so the next attempt
        // copies again and resolveNeutrinoDirectory does not take the folder for a finished
        // install.
        if (!writeFileAtomically(marker, QByteArrayLiteral("v1"), &error))
            return error;
        return std::nullopt;
    };
    m_bundledSetup = runInBackground(
        this, std::move(copy), [this, finish](const std::optional<QString> &failure) {
            // The progress goes to its end on failure too; the stage text tells the two outcomes
            // apart.
            setBundledSetupProgress(1.0);
            setBundledSetupStage(failure ? QStringLiteral("コピー失敗: ") + *failure
                                         : QStringLiteral("セットアップ完了"));
            finish(!failure);
        });
    return m_bundledSetup;
}

} // namespace orvel
