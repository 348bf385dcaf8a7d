/*
 * Turns the bytes of a UST into a song in fixed steps: decode the text, read it into raw sections
 * and tempos, build notes from the sections, then normalize the notes into one track. The document
 * is made before the sections are read because notices are added to it along the way. Findings
 * gather while the notes are built and become notices only once the track is in the document. A
 * step that fails returns at once with a result that holds no document.
 */
#include "import/ust/ust_parser.h"

#include "import/import_findings.h"
#include "import/import_limit.h"
#include "import/shared_import_notice_kinds.h"
#include "import/ust/ust_note_builder.h"
#include "import/ust/ust_section_reader.h"
#include "import/ust/ust_text_decoder.h"
#include "import/ust/utau_lyric_rules.h"
#include "model/imported_notes.h"
#include "model/song_import_notices.h"

namespace orvel {

namespace {

USTImportResult failure(USTParser::ParseError error)
{
    USTImportResult result;
    result.error = error;
    return result;
}

// The tempo in force at the first note is the song's opening tempo, even
// when the file only set it later.
QList<TempoEvent> tempoMapOf(QList<TempoEvent> tempos)
{
    // The map is never empty and starts at tick 0: a list that opens with 90 at tick 960 becomes
    // 90 at 0 followed by 90 at 960.
    if (tempos.isEmpty())
        return {TempoEvent{0, 120.0}};
    if (tempos.first().tick != 0)
        tempos.prepend(TempoEvent{0, tempos.first().bpm});
    return tempos;
}

// "Untitled" and the like name no song; the file's name is better then.
QString titleOf(const QString &projectName, const QString &name)
{
    // A placeholder title still stands when the file's name is empty, as there is nothing better
    // to show.
    return isGenericTrackName(projectName) && !name.isEmpty() ? name : projectName;
}

} // namespace

QString USTParser::key(ParseError error)
{
    switch (error) {
    case ParseError::decodingFailed:
        return QStringLiteral("UST の文字コードを判別できませんでした（Shift-JIS・UTF-8 "
                              "などを試しました）。UTAU で開いて保存し直すか、文字コードを UTF-8 "
                              "にして保存し直してから開いてください。");
    case ParseError::noNotes:
        return QStringLiteral("UST 内に音符が見つかりませんでした。UTAU "
                              "で開いて音符が在るか確かめ、保存し直してから開いてください。");
    }
    return {};
}

USTImportResult USTParser::parse(const QByteArray &data, const QString &name) const
{
    const std::optional<DecodedUSTText> decoded = decodeUSTText(data);
    if (!decoded)
        return failure(ParseError::decodingFailed);

    MusicDocument document;
    document.ppq = 480;
    if (decoded->encodingName)
        addImportNotice(document, SharedImportNoticeKinds::utauEncodingGuessed(), std::nullopt,
                        std::nullopt, 0, *decoded->encodingName, 1, {});

    USTSections sections = USTSectionReader(document, name).read(decoded->text);
    // The reader gives up once the limit is passed, so the sections may be incomplete here and
    // must not be built into notes.
    if (sections.sungSections > ImportLimit::maxNotes) {
        USTImportResult result;
        result.tooManyNotes = true;
        return result;
    }

    ImportFindings findings;
    const QList<NoteEvent> notes = USTNoteBuilder(findings).build(sections.rawNotes);
    if (notes.isEmpty())
        return failure(ParseError::noNotes);

    // Breaths are looked up in the notes as built, before normalizing makes the track's own list.
    // A place before the song's start is moved to tick 0.
    for (const ImportFindings::TickText &place : utauBreathPlaces(notes, ImportedNoteSource::ust))
        findings.utauBreath.append({std::max<int64_t>(place.tick, 0), place.text});
    MusicTrack track;
    track.notes = normalizeImportedNotes(notes, ImportedNoteSource::ust);
    document.tracks = {track};
    findings.appendNotices(document, 0, document.tracks.first().notes.toList());
    document.tempoMap = tempoMapOf(std::move(sections.tempos));
    document.title = titleOf(sections.projectName, name);
    return USTImportResult{std::move(document), std::nullopt, false};
}

} // namespace orvel
