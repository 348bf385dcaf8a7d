#include "ai/mcp_app_host.h"

#include "ai/mcp_arg_error.h"
#include "ai/mcp_messages.h"
#include "app/app_state.h"
#include "base/support_folder.h"
#include "editor/piano_roll_view_model.h"
#include "editor/unsung_edits_question.h"

#include <QDir>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QUrl>

namespace orvel {

namespace {

// Scopes and the first four mixdown kinds line up by position.
MixdownKind mixdownKind(McpSingScope scope)
{
    return allMixdownKinds().at(allSingScopes().indexOf(scope));
}

McpJSON scopeName(MixdownKind kind)
{
    const qsizetype position = allMixdownKinds().indexOf(kind);
    if (position < 0 || position >= allSingScopes().size())
        return McpJSON(); // fromFile has no scope
    return rawValue(allSingScopes().at(position));
}

// The tracks the job's run does not sing though they can be heard.
McpJSON notSungList(const AIMixdownJob &job)
{
    McpJSON::Array tracks;
    for (const AIMixdownJob::NotSungTrack &track : job.notSung)
        tracks.push_back(
            McpJSON::Object{{QStringLiteral("index"), static_cast<int64_t>(track.index)},
                            {QStringLiteral("name"), track.name}});
    return tracks;
}

// Why no editor takes the command, as things stand: none yet at the start,
// every one closed, or one on screen that holds no bundle.
QString noEditorReason(const AppState &state)
{
    switch (state.editorPresence()) {
    case EditorRoster::Presence::noneYet:
        break;
    case EditorRoster::Presence::allGone:
        return McpMessages::editorsClosed();
    case EditorRoster::Presence::onScreen:
        return McpMessages::editorNotTaking();
    }
    return McpMessages::editorNotOpen();
}

// Nothing when the editor holds the file now, else why it does not.
std::optional<McpOpenError> openedOrNot(const AppState &state, const QString &path)
{
    const std::optional<QString> &opened = state.pianoRollVM().filePath();
    if (!opened ||
        opened->normalized(QString::NormalizationForm_C) != path.normalized(QString::NormalizationForm_C))
        return McpOpenError::notOpened();
    return std::nullopt;
}

std::optional<McpOpenError> failureOf(const SongOpenOutcome &outcome, const AppState &state,
                                      const QString &path)
{
    switch (outcome.kind) {
    case SongOpenOutcome::Kind::opened:
        return openedOrNot(state, path);
    case SongOpenOutcome::Kind::notOpened:
        return McpOpenError::notOpened();
    case SongOpenOutcome::Kind::failed:
        return McpOpenError::refused(outcome.message);
    case SongOpenOutcome::Kind::calledOff:
        return McpOpenError::calledOff();
    }
    return McpOpenError::notOpened();
}

// The editor's read is the file's only read and its check: a file that does
// not read leaves the open song alone, and the editor shows no alert for it.
void open(AppState &state, const QString &path, bool replaceEdits, const McpHost::OpenDone &done)
{
    if (!state.homeActions) {
        done(McpOpenError::noEditor(noEditorReason(state)));
        return;
    }
    const HomeActions home = *state.homeActions; // the call may replace the bundle
    // Read by the editor's questions, which it asks before the read begins.
    state.aiOpenReplacesEdits = replaceEdits;
    const auto served = qScopeGuard([&state] { state.aiOpenReplacesEdits.reset(); });
    const QUrl url = QUrl::fromLocalFile(path);
    if (!home.openAndReport) {
        home.open(url);
        done(openedOrNot(state, path));
        return;
    }
    AppState *app = &state;
    home.openAndReport(url, [app, path, done](const SongOpenOutcome &outcome) {
        done(failureOf(outcome, *app, path));
    });
}

McpJSON sing(AppState &state, McpSingScope scope, bool replaceEdits)
{
    if (!state.mixdownActions)
        throw McpArgError{McpError::Code::notAvailable, noEditorReason(state)};
    auto job = std::make_shared<AIMixdownJob>(mixdownKind(scope), replaceEdits);
    const MixdownActions mixdown = *state.mixdownActions;
    mixdown.runForAI(job);
    if (!job->started) {
        const bool told = job->refusal && !job->refusal->isEmpty();
        throw McpArgError{McpError::Code::synthesisRefused,
                          told ? *job->refusal : McpMessages::synthesisNotStarted()};
    }
    state.aiLastMixdown = job;
    return McpAppHost::statusObject(*job, state);
}

void setSelection(PianoRollViewModel &model, const McpSelection &selection)
{
    model.setSelectedNoteIDs(selection.noteIDs);
    if (selection.hasRange()) {
        model.setLoopStartTick(selection.loopStart);
        model.setLoopEndTick(selection.loopEnd);
    } else {
        model.clearLoop();
    }
}

// Asks for the live issues of the edited song on the next turn of the event
// loop, once however many commits ask before then, so that the check follows
// the command's answer rather than delaying it. It is the editor's own live
// check: the model checks each song once, whoever asks, and a long song in
// the background; the issue commands wait for that check.
void refreshIssuesSoon(PianoRollViewModel &model)
{
    const QString waiting = QStringLiteral("orvelAIIssueRefresh");
    if (model.findChild<QObject *>(waiting, Qt::FindDirectChildrenOnly))
        return;
    // A child of the model, so a model closed meanwhile takes the call with it.
    auto *pending = new QObject(&model);
    pending->setObjectName(waiting);
    QMetaObject::invokeMethod(
        pending,
        [pending, model = &model] {
            pending->setParent(nullptr); // a commit from here on asks anew
            pending->deleteLater();
            model->requestIssueRefresh();
        },
        Qt::QueuedConnection);
}

std::optional<QString> defaultSaveFolder()
{
    if (QStandardPaths::writableLocation(QStandardPaths::MusicLocation).isEmpty())
        return std::nullopt;
    const QString folder = SupportFolder::musicFolder();
    QDir().mkpath(folder); // a failure shows when the save finds no folder
    return folder;
}

} // namespace

McpJSON McpAppHost::statusObject(const AIMixdownJob &job, const AppState &state)
{
    const bool running = job.started && !job.finished;
    return McpJSON::Object{
        {QStringLiteral("requested"), true},
        {QStringLiteral("scope"), scopeName(job.kind)},
        {QStringLiteral("running"), running},
        {QStringLiteral("finished"), job.finished},
        {QStringLiteral("succeeded"), job.succeeded},
        {QStringLiteral("progress"), running ? McpJSON(state.synthesisProgress()) : McpJSON()},
        {QStringLiteral("stage"), running ? McpJSON(state.synthesisStage()) : McpJSON()},
        {QStringLiteral("wavPath"), McpJSON::orNull(job.wavPath)},
        {QStringLiteral("message"), McpJSON::orNull(job.refusal)},
        {QStringLiteral("notSung"), notSungList(job)},
    };
}

McpHost McpAppHost::makeHost(AppState &state)
{
    AppState *app = &state;
    PianoRollViewModel *model = &state.pianoRollVM();
    McpHost host;
    host.document = [model] { return std::optional<MusicDocument>(model->document()); };
    host.isDirty = [model] { return model->isDirty(); };
    host.documentPath = [app, model] {
        return app->projectFilePath() ? app->projectFilePath() : model->filePath();
    };
    host.defaultSaveFolder = &defaultSaveFolder;
    host.open = [app](const QString &path, bool replaceEdits, const McpHost::OpenDone &done) {
        open(*app, path, replaceEdits, done);
    };
    host.unsungEditsRefusal = [model]() -> std::optional<QString> {
        const PianoRollViewModel::UnsungEdits unsung = model->unsungEdits();
        if (!unsung.any())
            return std::nullopt;
        return UnsungEditsQuestion::refusal(unsung, UnsungEditsQuestion::Road::open);
    };
    host.didSave = [app, model](const QString &path) {
        app->projectSaved(path);
        model->setIsDirty(false);
    };
    host.commit = [model](const QString &label, const MusicDocument &song) {
        model->performDocumentEdit(label, song);
        refreshIssuesSoon(*model);
    };
    host.pitch = [model]() -> std::optional<McpPitch> {
        if (!model->editedPitchCurve() || !model->originalPitchCurve())
            return std::nullopt;
        return McpPitch{
            *model->editedPitchCurve(), *model->originalPitchCurve(), model->pitchCurveTrackID(),
            model->f0TransposeSemitones(),
            [model](int64_t tick) { return model->seconds(tick) + model->f0DisplayOffsetSec(); }};
    };
    host.commitPitch = [model](const QString &label, const PitchCurve &edited) {
        model->pushF0Undo(label);
        model->setEditedPitchCurve(edited);
    };
    host.timing = [model]() -> std::optional<McpTiming> {
        if (!model->phonemes())
            return std::nullopt;
        return McpTiming{model->phonemes()->phonemes, model->f0DisplayOffsetSec(),
                         [model](double seconds) { return model->tick(seconds); }};
    };
    host.commitTiming = [model](const QString &label, const QList<Phoneme> &phonemes) {
        if (!model->phonemes())
            return;
        model->pushTimingUndo(label);
        PhonemeList list = *model->phonemes();
        list.phonemes = phonemes;
        model->setPhonemes(std::move(list));
    };
    host.issues = [model] {
        model->refreshNoteIssues();
        return model->liveIssues();
    };
    host.applySuggestion = [model](const QString &label, const ValidationIssue &issue,
                                   const ValidationIssue::Suggestion &suggestion) {
        return model->applySuggestionFromCommand(suggestion, issue, label);
    };
    host.currentTrack = [model] { return std::optional<qsizetype>(model->currentTrackIndex()); };
    host.selectTrack = [model](qsizetype track) { model->selectTrack(track); };
    host.exportAllowed = true;
    host.sing = [app](McpSingScope scope, bool replaceEdits) {
        return sing(*app, scope, replaceEdits);
    };
    host.singStatus = [app]() -> std::optional<McpJSON> {
        if (!app->aiLastMixdown)
            return std::nullopt;
        return statusObject(*app->aiLastMixdown, *app);
    };
    host.isSynthesizing = [app] { return app->isSynthesizing(); };
    host.isReadingSong = [app] { return app->songRead().has_value(); };
    host.isReady = [app] { return app->homeActions.has_value() && app->mixdownActions.has_value(); };
    host.history = [model] {
        return McpHost::History{model->undoHistoryLabels(), model->redoHistoryLabels()};
    };
    host.undoRedo = [model](bool redo) {
        if (redo)
            model->redo();
        else
            model->undo();
    };
    host.selection = [model] {
        return McpSelection{model->selectedNoteIDs(), model->loopStartTick(), model->loopEndTick(),
                            model->loopEnabled()};
    };
    host.setSelection = [model](const McpSelection &selection) { setSelection(*model, selection); };
    return host;
}

} // namespace orvel
