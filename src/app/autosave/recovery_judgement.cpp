#include "app/autosave/recovery_judgement.h"

#include "app/autosave/auto_save_manager.h"
#include "base/bounded_file.h"
#include "base/read_only_file.h"
#include "import/score_reader_route.h"
#include "model/song_file.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

#include <unistd.h>

namespace orvel {
namespace {

// A song file is one JSON object: after its closing brace come only JSON's
// spaces. A snapshot cut short (the usual damage of a crash or a full disk)
// fails that, which its last bytes tell without the rest being read. True
// when the end may close a song; the whole read decides then.
bool endMayCloseASong(const ReadOnlyFile &file)
{
    constexpr int64_t kTail = 4096;
    const int64_t length = std::min(kTail, file.size());
    QByteArray tail(qsizetype(length), Qt::Uninitialized);
    int64_t filled = 0;
    while (filled < length) {
        const ssize_t got = ::pread(file.descriptor(), tail.data() + filled,
                                    size_t(length - filled), off_t(file.size() - length + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return true; // the whole read says what went wrong
        filled += got;
    }
    for (qsizetype i = tail.size() - 1; i >= 0; --i) {
        switch (tail[i]) {
        case ' ':
        case '\t':
        case '\n':
        case '\r':
            continue;
        default:
            return tail[i] == '}';
        }
    }
    return true; // spaces only at the end: judged by the whole read
}

struct ReadSong {
    std::optional<MusicDocument> song;
    QByteArray bytes;
    QString why; // when there is no song, in the log's words
};

// The song a candidate holds, read as its restore will read it: bounded,
// so a FIFO or a device in its place is refused unread.
ReadSong readCandidate(const QString &path)
{
    ReadSong result;
    const ReadOnlyFile file = ReadOnlyFile::open(path);
    if (file.isOpen() && file.size() == 0) {
        result.why = QStringLiteral("空のファイルです");
        return result;
    }
    if (file.isOpen() && file.size() <= ScoreReaderRoute::kMaxSongFileSize &&
        !endMayCloseASong(file)) {
        result.why = QStringLiteral("ファイルの終わりが欠けています");
        return result;
    }
    BoundedFile::Result bytes = BoundedFile::readOpened(file, ScoreReaderRoute::kMaxSongFileSize);
    if (!bytes.ok()) {
        result.why = bytes.refusalWords();
        return result;
    }
    SongFileReadResult song = SongFile::read(*bytes.bytes);
    if (!song.ok()) {
        result.why = song.error ? song.error->description() : QString();
        return result;
    }
    result.song = std::move(song.document);
    result.bytes = std::move(*bytes.bytes);
    return result;
}

// Whether the song file holds exactly the snapshot's song: then the
// snapshot is no unsaved change of it.
bool songFileHolds(const QString &songPath, const QByteArray &bytes)
{
    const ReadOnlyFile file = ReadOnlyFile::open(songPath);
    if (!file.isOpen() || file.size() != bytes.size())
        return false;
    const BoundedFile::Result held = BoundedFile::readOpened(file, bytes.size());
    return held.ok() && *held.bytes == bytes;
}

// The name the banner gives the song: its file's, as the offer's headline
// names it, else its title.
QString songNameOf(const AutoSaveSnapshot &snapshot)
{
    if (snapshot.projectPath)
        return QFileInfo(*snapshot.projectPath).completeBaseName();
    return snapshot.title;
}

class FolderJudgement {
  public:
    FolderJudgement(const RecoveryJudgement::Question &question, const QString &folder,
                    const QString &name)
        : m_question(question), m_folder(folder), m_name(name)
    {
    }

    // Judges the folder into `into`; false when asked to stop.
    bool judge(RecoveryJudgement &into)
    {
        // A FIFO or a device in a snapshot's place is judged too: it holds
        // no song, and is set aside unopened.
        constexpr QDir::Filters kinds = QDir::Files | QDir::System;
        QList<AutoSaveSnapshot> found =
            AutoSaveManager::snapshotsIn(m_folder, m_question.listFolder, m_question.now, kinds);
        // Those an earlier start set aside are judged by that start's word,
        // unread: they stand between the offer and the newer work lost.
        const QString aside =
            m_folder + QLatin1Char('/') + QLatin1String(AutoSaveManager::kUnreadableFolderName);
        if (QFileInfo(aside).isDir()) {
            for (AutoSaveSnapshot snapshot :
                 AutoSaveManager::snapshotsIn(aside, m_question.listFolder, m_question.now, kinds)) {
                snapshot.unreadable = true;
                found.append(snapshot);
            }
            std::stable_sort(found.begin(), found.end(),
                             [](const AutoSaveSnapshot &a, const AutoSaveSnapshot &b) {
                                 return a.date > b.date;
                             });
        }
        // This run's own snapshots (a song opened meanwhile) are no work
        // an earlier run left.
        found.removeIf([&](const AutoSaveSnapshot &s) { return s.date > m_question.now; });
        // Newest first: a folder whose newest snapshot is too old has no
        // candidate, and its songs need not be read.
        if (found.isEmpty() || found.first().date < m_question.cutoff)
            return true;
        const QSet<QString> givenUp = AutoSaveManager::givenUpNames(m_folder);
        // The newest one that did not read now, and the newest one set
        // aside before.
        std::optional<AutoSaveSnapshot> broken, setAside;
        for (const AutoSaveSnapshot &snapshot : found) {
            if (stopRequested())
                return false;
            if (snapshot.sidecarRead && snapshot.manual)
                continue;
            // Work the user let go of is not offered, nor read.
            if (givenUp.contains(QFileInfo(snapshot.path).fileName()))
                continue;
            AutoSaveSnapshot described = withProjectPath(snapshot, found);
            // Older ones are older still: nothing further can be offered.
            if (described.date < m_question.cutoff ||
                !AutoSaveManager::isRecoverable(described, m_name))
                break;
            const bool counts = !snapshot.sidecarRead || snapshot.noteCount >= 1;
            if (snapshot.unreadable) {
                if (!setAside && counts)
                    setAside = described;
                continue;
            }
            ReadSong read = readCandidate(snapshot.path);
            if (!read.song) {
                into.unreadable.append({snapshot, read.why});
                if (!broken && counts)
                    broken = described;
                continue;
            }
            if (!snapshot.sidecarRead) {
                described.title = read.song->title;
                described.noteCount = read.song->noteCount();
            }
            // Beside an offer, every start says what newer work it lacks.
            std::optional<AutoSaveSnapshot> lost = broken;
            if (!lost || (setAside && setAside->date > lost->date))
                lost = setAside;
            offer(into, described, read.bytes, lost);
            return true;
        }
        // With nothing to offer, the start that found the damage says so.
        if (broken)
            into.lostNewest.append({m_folder, songNameOf(*broken)});
        return true;
    }

  private:
    bool stopRequested() const { return m_question.stop && m_question.stop->load(); }

    // A saved song's folder is named after its path, which any of its
    // sidecars holds: an undescribed snapshot takes it from them.
    AutoSaveSnapshot withProjectPath(const AutoSaveSnapshot &snapshot,
                                     const QList<AutoSaveSnapshot> &found) const
    {
        AutoSaveSnapshot described = snapshot;
        if (snapshot.sidecarRead ||
            m_name.startsWith(QLatin1String(AutoSaveManager::kSessionPrefix)))
            return described;
        const auto named =
            std::find_if(found.cbegin(), found.cend(), [&](const AutoSaveSnapshot &s) {
                return s.projectPath && AutoSaveManager::key(*s.projectPath) == m_name;
            });
        if (named != found.cend())
            described.projectPath = named->projectPath;
        return described;
    }

    // `lost`: the newest snapshot newer than the candidate whose song did
    // not read.
    void offer(RecoveryJudgement &into, const AutoSaveSnapshot &candidate, const QByteArray &bytes,
               const std::optional<AutoSaveSnapshot> &lost) const
    {
        const bool heldByItsFile =
            candidate.projectPath &&
            !m_name.startsWith(QLatin1String(AutoSaveManager::kSessionPrefix)) &&
            songFileHolds(*candidate.projectPath, bytes);
        if (lost) {
            UnreadableRecovery named{m_folder, songNameOf(*lost)};
            if (named.songName.isEmpty())
                named.songName = songNameOf(candidate);
            into.lostNewest.append(named);
        }
        if (candidate.noteCount < 1 || heldByItsFile)
            return;
        into.offers.append(candidate);
    }

    const RecoveryJudgement::Question &m_question;
    const QString m_folder;
    const QString m_name;
};

} // namespace

RecoveryJudgement RecoveryJudgement::judge(const Question &question)
{
    RecoveryJudgement judgement;
    for (const QFileInfo &entry : question.listFolder(question.root, QDir::Dirs)) {
        const QString name = entry.fileName();
        if (name == question.currentKey)
            continue;
        FolderJudgement folder(question, entry.absoluteFilePath(), name);
        if (!folder.judge(judgement)) {
            judgement.stopped = true;
            break;
        }
    }
    std::stable_sort(
        judgement.offers.begin(), judgement.offers.end(),
        [](const AutoSaveSnapshot &a, const AutoSaveSnapshot &b) { return a.date > b.date; });
    return judgement;
}

} // namespace orvel
