// The song written as MusicXML (the one track NEUTRINO would sing) or as a
// standard MIDI file (every track). Both files are written atomically: a
// failed write leaves the file that was there.
#include "app/editor_controller/editor_controller.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/atomic_file.h"
#include "base/file_name_fit.h"
#include "base/localized_text.h"
#include "editor/piano_roll_view_model.h"
#include "import/midi/midi_file_writer.h"
#include "synthesis/musicxml_exporter.h"

#include <QDir>
#include <QFileInfo>

namespace orvel {
namespace {

// A panel proposes one file name: a "/" of the title would make it a path,
// a long title one the file system refuses, and an empty or cut-away title
// or one starting with a dot a name that is only the extension or hidden.
QString proposedFileName(QString stem, const QString &extension, const QString &untitled)
{
    stem.replace(QLatin1Char('/'), QLatin1Char('_'));
    return FileNameFit::name(stem, extension, untitled);
}

// A proposed score name has "_" for every blank, ideographic ones included.
QString withUnderscoresForBlanks(QString name)
{
    name.replace(QLatin1Char(' '), QLatin1Char('_'));
    name.replace(QChar(0x3000), QLatin1Char('_'));
    return name;
}

int tracksWithNotes(const MusicDocument &song)
{
    int count = 0;
    for (const MusicTrack &track : song.tracks)
        count += track.notes.isEmpty() ? 0 : 1;
    return count;
}

// The chosen name with the extension "musicxml" in place of any other.
QString withMusicXMLExtension(const QString &path)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && name.mid(dot + 1).toLower() == QStringLiteral("musicxml"))
        return path;
    const QString stem = dot > 0 ? name.left(dot) : name;
    return info.dir().filePath(stem + QStringLiteral(".musicxml"));
}

} // namespace

void EditorController::exportMusicXML()
{
    const PianoRollViewModel &vm = m_state.pianoRollVM();
    const MusicDocument &song = vm.document();

    const QString proposed = withUnderscoresForBlanks(song.title);

    // NEUTRINO would sing several parts one after another: one track goes out.
    std::optional<qsizetype> chosen = song.singingTrackIndex(vm.currentTrackIndex());
    if (!chosen)
        chosen = song.unmuteCandidateIndex(vm.currentTrackIndex());
    const MusicDocument exported = chosen ? song.documentWithTrack(*chosen) : song;

    QString message = text("MusicXML として書き出す（NEUTRINO 用に非圧縮 .musicxml）");
    if (song.allNoteTracksMuted() && !exported.tracks.isEmpty()) {
        message += QLatin1Char('\n') +
                   localizedFormat(QStringLiteral("全部のトラックが消音のため、トラック「%@」だけを"
                                                  "書き出します。別のトラックを書き出す時は、その"
                                                  "トラックの消音を外してください。"),
                                   exported.tracks.first().name);
    } else if (tracksWithNotes(song) > 1 && exported.tracks.size() == 1) {
        message += QLatin1Char('\n') +
                   localizedFormat(QStringLiteral("歌わせるトラック「%@」だけを書き出します（NEUTRINO "
                                                  "は複数のパートを続けて歌うため）。"),
                                   exported.tracks.first().name);
    }

    UserPrompts::FilePanel panel;
    panel.message = message;
    panel.nameFilters = UserPrompts::musicXMLWriteFilters();
    panel.proposedName = proposedFileName(proposed, QStringLiteral("musicxml"),
                                          withUnderscoresForBlanks(text("無題")));
    panel.defaultSuffix = QStringLiteral("musicxml");
    const std::optional<QString> picked = m_prompts.chooseFileToSave(panel);
    if (!picked)
        return;
    // Always a plain .musicxml; a name that changes here was not the one the
    // panel asked about, so replacing a file under it is asked again.
    const QString path = withMusicXMLExtension(*picked);
    if (path != *picked && QFileInfo::exists(path) && !m_prompts.confirmReplace(path))
        return;

    QString error;
    if (!writeFileAtomically(path, MusicXMLExporter::exportDocument(exported).toUtf8(), &error)) {
        showError(writeFailureText(path, error));
        return;
    }
    m_state.pianoRollVM().setFilePath(path);
}

void EditorController::exportMIDI()
{
    const MusicDocument &song = m_state.pianoRollVM().document();
    UserPrompts::FilePanel panel;
    panel.message = text("Standard MIDI File として書き出す");
    panel.nameFilters = UserPrompts::midiFilters();
    panel.proposedName = proposedFileName(song.title, QStringLiteral("mid"), text("無題"));
    const std::optional<QString> path = m_prompts.chooseFileToSave(panel);
    if (!path)
        return;

    const MIDIWriteResult written = MIDIFileWriter::write(song);
    QString error;
    if (!written.ok())
        error = written.error->localizedDescription();
    else if (QString reason; !writeFileAtomically(*path, *written.bytes, &reason))
        error = writeFailureText(*path, reason);
    else
        return;
    showError(localizedFormat(QStringLiteral("MIDI 書き出しに失敗: %@"), error));
}

} // namespace orvel
