/*
 * Turns the bytes of a score into a song with its import notices. A zip container is opened first,
 * then the text is decoded to UTF-8 and read in one of two ways: streamed directly when the survey
 * yields a layout, otherwise rewritten as text and read in two passes. Both ways feed the same
 * element handler, which gathers everything in m_state. Tracks, tempo map and time signatures are
 * then built from that state, names, colours and notes are finished, and the notices come last
 * because they refer to the finished tracks.
 */
#include "import/musicxml/musicxml_parser.h"

#include "base/read_watch.h"
#include "import/import_limit.h"
#include "import/musicxml/derived_notice_records.h"
#include "import/musicxml/document_assembler.h"
#include "import/musicxml/lyric_line_scanner.h"
#include "import/musicxml/musicxml_element_handler.h"
#include "import/musicxml/musicxml_notice_builder.h"
#include "import/musicxml/musicxml_notice_kinds.h"
#include "import/musicxml/musicxml_text_decoder.h"
#include "import/musicxml/musicxml_text_preparation.h"
#include "import/musicxml/musicxml_unfolder.h"
#include "import/musicxml/mxl_reader.h"
#include "import/musicxml/notice_context.h"
#include "import/musicxml/prepared_text_reader.h"
#include "import/musicxml/score_survey.h"
#include "import/musicxml/score_walker.h"
#include "import/musicxml/tempo_map_builder.h"
#include "model/imported_notes.h"
#include "model/note_color_catalog.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

namespace {

MusicXMLImportResult failure(MusicXMLError error)
{
    return MusicXMLImportResult{std::nullopt, std::move(error)};
}

// A missing tick becomes raw tick 0. The fallback text stands in for an absent text, not for an
// empty one: a stored empty string is kept as it is.
NoticeRec wholeSongRecord(const ImportNoticeKind &kind, std::optional<int64_t> part,
                          std::optional<int64_t> tick, const std::optional<QString> &text,
                          const QString &fallbackText)
{
    NoticeRec rec;
    rec.kind = kind;
    rec.part = part;
    rec.rawTick = tick.value_or(0);
    rec.text = text.value_or(fallbackText);
    rec.wholeSong = true;
    return rec;
}

} // namespace

MusicXMLImportResult MusicXMLParser::parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        MusicXMLError error = MusicXMLError::plain(MusicXMLError::Kind::FileUnreadable);
        error.fileError = file.errorString();
        return failure(error);
    }
    return parse(file.readAll(), QFileInfo(path).fileName());
}

MusicXMLImportResult MusicXMLParser::parse(const QByteArray &bytes, const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString extension = info.suffix().toLower();
    // The complete base name drops just the last suffix, so "song.v2.mxl" shows as "song.v2". A
    // name such as ".mxl" has an empty base name, and the full file name is used instead.
    const QString displayName =
        info.completeBaseName().isEmpty() ? info.fileName() : info.completeBaseName();
    // The signature is tested before the extension, so a zipped score named ".xml" is still
    // unpacked.
    if (bytes.startsWith("PK\x03\x04")) {
        auto score = MxlReader::readScore(bytes);
        if (auto *error = std::get_if<MusicXMLError>(&score))
            return failure(*error);
        return parseData(std::get<QByteArray>(score), displayName);
    }
    // Reached for bytes without the zip signature. The cheap extension test comes first, so files
    // with other names are not decoded here and then again in parseData.
    if (extension == u"mxl" &&
        !MusicXMLTextDecoder::looksLikeXML(MusicXMLTextDecoder::decodeText(bytes)))
        return failure(MusicXMLError::plain(MusicXMLError::Kind::MxlUnzipFailed));
    return parseData(bytes, displayName);
}

MusicXMLImportResult MusicXMLParser::parseData(const QByteArray &bytes, const QString &displayName)
{
    std::optional<UnfoldStats> stats;
    std::optional<MusicXMLError> error;
    bool guessedWestern = false;
    // Any bytes decode: what no other decoder reads is read as Windows-1252.
    const QByteArray decoded = MusicXMLTextDecoder::decodeToUtf8(bytes, &guessedWestern);
    const qsizetype firstTag = decoded.indexOf('<');
    // Text with no '<' gives firstTag -1; the first condition then stops the expression before the
    // iterator range is formed from it. Two line breaks ahead of the first tag pass, while a
    // letter there makes the file count as not XML.
    const bool onlyBlanksBefore =
        firstTag >= 0 && std::all_of(decoded.cbegin(), decoded.cbegin() + firstTag, [](char c) {
            return c == '\t' || c == '\n' || c == '\r' || c == ' ';
        });
    if (!onlyBlanksBefore)
        return failure(MusicXMLError::plain(MusicXMLError::Kind::NotXML));
    // An XML declaration may only open the text; blank lines some programs
    // write before it would otherwise make the whole file unreadable.
    QByteArrayView text(decoded);
    // The view is narrowed without copying, so decoded has to outlive it. With two line breaks
    // before the declaration, firstTag is 2 and the text now starts at "<?xml".
    if (firstTag > 0 && text.sliced(firstTag).startsWith("<?xml"))
        text = text.sliced(firstTag);
    // Scores the streaming reader cannot promise to read as the text-level
    // steps would (see ScoreSurvey) take those steps.
    if (std::optional<ScoreLayout> layout = ScoreSurvey::read(text)) {
        stats = layout->stats;
        error = readStreaming(text, *layout);
    } else {
        error = readPrepared(QString::fromUtf8(text), stats);
    }
    if (error)
        return failure(*error);

    ReadWatch::checkpoint();
    const QList<MusicTrack> tracks = DocumentAssembler::assemble(m_state);
    if (tracks.isEmpty())
        return failure(MusicXMLError::plain(MusicXMLError::Kind::NoNotes));
    // Refused before the notices, which are merged by track: a score of
    // many thousand parts would take minutes there.
    if (tracks.size() > ImportLimit::maxTracks)
        return failure(MusicXMLError::plain(MusicXMLError::Kind::TooManyTracks));
    m_state.result.tracks = tracks;
    m_state.result.tempoMap = TempoMapBuilder::buildTempoMap(m_state);
    m_state.result.timeSignatures = TempoMapBuilder::buildTimeSignatures(m_state);
    ReadWatch::checkpoint();
    finishTracks(displayName);
    ReadWatch::checkpoint();

    // Both reading ways set stats before they can return an error, so it holds a value here.
    // However high the count, one record is added, placed at the stored words or, without them, at
    // raw tick 0 with the text "D.S.".
    if (stats->dsWithoutSegno >= 1)
        m_state.noticeRecs.append(wholeSongRecord(ImportNoticeKind::dsWithoutSegno(),
                                                  m_state.dsWordsPart, m_state.dsWordsTick,
                                                  m_state.dsWordsText, QStringLiteral("D.S.")));
    if (stats->codaMissing >= 1)
        m_state.noticeRecs.append(wholeSongRecord(
            MusicXMLNoticeKinds::codaNotFound(), m_state.toCodaWordsPart, m_state.toCodaWordsTick,
            m_state.toCodaWordsText, QStringLiteral("To Coda")));
    // The guess concerns the file as a whole, so the record has no part and no tick, and the name
    // of the encoding serves as its place text.
    if (guessedWestern)
        m_state.noticeRecs.append(wholeSongRecord(MusicXMLNoticeKinds::encodingGuessed(),
                                                  std::nullopt, std::nullopt, std::nullopt,
                                                  QStringLiteral("Windows-1252")));
    buildNotices();
    // The song is copied out, so state() still shows the complete result after the call.
    return MusicXMLImportResult{m_state.result, std::nullopt};
}

std::optional<MusicXMLError> MusicXMLParser::unfoldFailure(const UnfoldStats &stats)
{
    // When both limits were hit, the measure count is the one reported.
    if (stats.capped)
        return MusicXMLError::plain(MusicXMLError::Kind::TooManyMeasures);
    if (stats.tooLarge)
        return MusicXMLError::plain(MusicXMLError::Kind::UnfoldedTooLarge);
    return std::nullopt;
}

std::optional<MusicXMLError> MusicXMLParser::readStreaming(QByteArrayView text,
                                                           const ScoreLayout &layout)
{
    // The survey already knows the size after repeats are unfolded, so an oversized score is
    // refused before the walk starts.
    if (auto error = unfoldFailure(layout.stats))
        return error;
    // The handler works on this state, so the scale and the lyric keys have to be in place before
    // run(); divisionValue multiplies by unitScale, and a late value would leave earlier lengths
    // in other units.
    m_state.unitScale = layout.unitScale;
    m_state.lyricKeysByPartOrdinal = layout.lyricKeysByPartOrdinal;
    startPasses();
    MusicXMLElementHandler handler(m_state);
    ScoreWalker(text, layout, handler).run();
    return finishPasses();
}

std::optional<MusicXMLError> MusicXMLParser::readPrepared(const QString &decoded,
                                                          std::optional<UnfoldStats> &stats)
{
    // The inner call runs first: the score is brought into partwise order, and the ignored
    // elements are then stripped from that result.
    QString text = MusicXMLTextPreparation::stripIgnoredElementsText(
        MusicXMLTextPreparation::timewiseToPartwiseText(decoded));
    MusicXMLUnfolder::TextResult unfolded = MusicXMLUnfolder::unfoldText(text);
    // Handed out before the limit check, since the caller reads these counts once this function
    // has succeeded.
    stats = unfolded.stats;
    if (unfolded.text)
        text = std::move(*unfolded.text);
    if (auto error = unfoldFailure(unfolded.stats))
        return error;
    // The scale is taken from the unfolded text, the same text the passes below read.
    m_state.unitScale = MusicXMLTextPreparation::decimalUnitScaleText(text);
    m_state.origAttribute = unfolded.origAttribute;
    m_state.passAttribute = unfolded.passAttribute;
    return runPreparedPasses(text.toUtf8());
}

std::optional<MusicXMLError> MusicXMLParser::runPreparedPasses(const QByteArray &prepared)
{
    // A first pass collects the lyric keys of the parts, so the handler knows a part's lines from
    // its first note on. The streaming way gets the same table from its layout.
    LyricLineScanner scanner;
    PreparedTextReader::run(prepared, scanner, m_state.origAttribute, m_state.passAttribute);
    m_state.lyricKeysByPartOrdinal = scanner.keysByPartOrdinal;
    startPasses();
    MusicXMLElementHandler handler(m_state);
    PreparedTextReader::run(prepared, handler, m_state.origAttribute, m_state.passAttribute);
    return finishPasses();
}

// Emptying the key list lets finishPasses tell a score that states no key from one that does.
void MusicXMLParser::startPasses()
{
    m_state.partOrdinal = -1;
    m_state.result.tracks.clear();
    // The song takes the first key the score states; (0, no sharps) when none.
    m_state.result.keySignatures.clear();
}

std::optional<MusicXMLError> MusicXMLParser::finishPasses()
{
    if (m_state.result.keySignatures.isEmpty())
        m_state.result.keySignatures.append(KeySignatureEvent{0, 0});
    return m_state.parseError;
}

void MusicXMLParser::finishTracks(const QString &displayName)
{
    MusicDocument &doc = m_state.result;
    // The title "Untitled" counts as no title, even where the score itself spells it out.
    if (doc.title == u"Untitled")
        doc.title = displayName;
    const QStringList &palette = NoteColorCatalog::allHexes();
    for (qsizetype i = 0; i < doc.tracks.size(); ++i) {
        MusicTrack &track = doc.tracks[i];
        if (track.name.isEmpty())
            track.name = QStringLiteral("Track ") + QString::number(i + 1);
        // Colours repeat once the palette runs out: with 3 colours, the fourth track (i = 3) takes
        // colour 0 again. The check for an empty palette prevents a remainder by zero.
        if (!palette.isEmpty())
            track.colorHex = palette[i % palette.size()];
        track.notes = normalizeImportedNotes(track.notes.toList(), ImportedNoteSource::musicXML);
    }
}

void MusicXMLParser::buildNotices()
{
    // One shift per part, in the order of m_state.parts, so a part's index also finds its shift
    // when raw ticks become song ticks.
    QList<int64_t> shifts;
    for (const PartBuffer &part : m_state.parts)
        shifts.append(part.pickupShift);
    NoticeContext context(m_state.result, shifts);
    // Links a part to its track through the ID of the first main note. A part whose ID is in no
    // track gets no entry, so a lookup in partTrack has to allow for a miss.
    for (auto it = m_state.partMainFirstID.cbegin(); it != m_state.partMainFirstID.cend(); ++it) {
        const auto track = context.trackOf.constFind(it.value());
        if (track != context.trackOf.constEnd())
            context.partTrack.insert(it.key(), *track);
    }
    // Derived records join the list before the builder converts it; appended later, they would
    // never become notices.
    DerivedNoticeRecords::append(m_state, context);
    MusicXMLNoticeBuilder builder(m_state);
    builder.convertNoticeRecords(context);
    builder.addUnsungLyricLineNotices();
}

MusicXMLImportResult importMusicXML(const QByteArray &bytes, const QString &fileName)
{
    // A new parser per call keeps the state of one import out of the next.
    MusicXMLParser parser;
    return parser.parse(bytes, fileName);
}

} // namespace orvel
