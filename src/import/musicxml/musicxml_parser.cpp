#include "import/musicxml/musicxml_parser.h"

#include "import/musicxml/document_assembler.h"
#include "import/musicxml/lyric_line_scanner.h"
#include "import/musicxml/musicxml_element_handler.h"
#include "import/musicxml/musicxml_text_decoder.h"
#include "import/musicxml/musicxml_text_preparation.h"
#include "import/musicxml/musicxml_unfolder.h"
#include "import/musicxml/mxl_reader.h"
#include "import/musicxml/notice_context.h"
#include "import/musicxml/tempo_map_builder.h"
#include "model/note_color_catalog.h"

#include <QFile>
#include <QFileInfo>

namespace orvel {

namespace {

MusicXMLImportResult failure(MusicXMLError error)
{
    return MusicXMLImportResult{std::nullopt, std::move(error)};
}

NoticeRec wholeSongRecord(const QString &kind, std::optional<int64_t> part,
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
    const QString displayName = info.completeBaseName().isEmpty() ? info.fileName()
                                                                  : info.completeBaseName();
    if (bytes.startsWith("PK\x03\x04")) {
        auto score = MxlReader::readScore(bytes);
        if (auto *error = std::get_if<MusicXMLError>(&score))
            return failure(*error);
        return parseData(std::get<QByteArray>(score), displayName);
    }
    if (extension == u"mxl" &&
        !MusicXMLTextDecoder::looksLikeXML(MusicXMLTextDecoder::decodeText(bytes)))
        return failure(MusicXMLError::plain(MusicXMLError::Kind::MxlUnzipFailed));
    return parseData(bytes, displayName);
}

MusicXMLImportResult MusicXMLParser::parseData(const QByteArray &bytes, const QString &displayName)
{
    QByteArray text = MusicXMLTextDecoder::decodeText(bytes);
    if (!MusicXMLTextDecoder::looksLikeXML(text))
        return failure(MusicXMLError::plain(MusicXMLError::Kind::NotXML));
    // An XML declaration may only open the text; blank lines some programs
    // write before it would otherwise make the whole file unreadable.
    const qsizetype firstTag = text.indexOf('<');
    if (firstTag > 0 && QByteArrayView(text).sliced(firstTag).startsWith("<?xml"))
        text.remove(0, firstTag);
    text = MusicXMLTextPreparation::timewiseToPartwise(text);
    text = MusicXMLTextPreparation::stripIgnoredElements(text);
    const MusicXMLUnfolder::Result unfolded = MusicXMLUnfolder::unfold(text);
    if (unfolded.stats.capped)
        return failure(MusicXMLError::plain(MusicXMLError::Kind::TooManyMeasures));

    if (auto error = runPasses(unfolded.text))
        return failure(*error);
    const QList<MusicTrack> tracks = DocumentAssembler::assemble(m_state);
    if (tracks.isEmpty())
        return failure(MusicXMLError::plain(MusicXMLError::Kind::NoNotes));
    m_state.result.tracks = tracks;
    m_state.result.tempoMap = TempoMapBuilder::buildTempoMap(m_state);
    m_state.result.timeSignatures = TempoMapBuilder::buildTimeSignatures(m_state);
    finishTracks(displayName);

    if (unfolded.stats.dsWithoutSegno >= 1)
        m_state.noticeRecs.append(wholeSongRecord(QStringLiteral("dsWithoutSegno"),
                                                  m_state.dsWordsPart, m_state.dsWordsTick,
                                                  m_state.dsWordsText, QStringLiteral("D.S.")));
    if (unfolded.stats.codaMissing >= 1)
        m_state.noticeRecs.append(wholeSongRecord(QStringLiteral("mxCodaNotFound"),
                                                  m_state.toCodaWordsPart, m_state.toCodaWordsTick,
                                                  m_state.toCodaWordsText, QStringLiteral("To Coda")));
    buildNotices();
    return MusicXMLImportResult{m_state.result, std::nullopt};
}

std::optional<MusicXMLError> MusicXMLParser::runPasses(const QByteArray &unfolded)
{
    m_state.result.tracks.clear();
    // The song takes the first key the score states; (0, no sharps) when none.
    m_state.result.keySignatures.clear();
    m_state.unitScale = MusicXMLTextPreparation::decimalUnitScale(unfolded);

    LyricLineScanner scanner;
    XmlEventReader::run(unfolded, scanner);
    m_state.lyricKeysByPartOrdinal = scanner.keysByPartOrdinal;
    m_state.partOrdinal = -1;

    MusicXMLElementHandler handler(m_state);
    XmlEventReader::run(unfolded, handler);
    if (m_state.result.keySignatures.isEmpty())
        m_state.result.keySignatures.append(KeySignatureEvent{0, 0});
    return m_state.parseError;
}

void MusicXMLParser::finishTracks(const QString &displayName)
{
    MusicDocument &doc = m_state.result;
    if (doc.title == u"Untitled")
        doc.title = displayName;
    const QStringList &palette = NoteColorCatalog::allHexes();
    for (qsizetype i = 0; i < doc.tracks.size(); ++i) {
        MusicTrack &track = doc.tracks[i];
        if (track.name.isEmpty())
            track.name = QStringLiteral("Track ") + QString::number(i + 1);
        if (!palette.isEmpty())
            track.colorHex = palette[i % palette.size()];
        // Lyric classification into slurs, breaths and rests joins here once
        // the shared normalisation of imported notes exists; until then the
        // notes are only put in time order.
        DocumentAssembler::sortNotesByTick(track.notes);
    }
}

void MusicXMLParser::buildNotices()
{
    QList<int64_t> shifts;
    for (const PartBuffer &part : m_state.parts)
        shifts.append(part.pickupShift);
    NoticeContext context(m_state.result, shifts);
    for (auto it = m_state.partMainFirstID.cbegin(); it != m_state.partMainFirstID.cend(); ++it) {
        const auto track = context.trackOf.constFind(it.value());
        if (track != context.trackOf.constEnd())
            context.partTrack.insert(it.key(), *track);
    }
    // The findings in noticeRecs become the song's import notices here.
}

MusicXMLImportResult importMusicXML(const QByteArray &bytes, const QString &fileName)
{
    MusicXMLParser parser;
    return parser.parse(bytes, fileName);
}

} // namespace orvel
