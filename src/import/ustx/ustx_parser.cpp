/*
 * Turns the bytes of a project into a song, or into the one reason there is none. The bytes are
 * decoded, the text is read into a node tree, and the settings, the notes and the title are taken
 * from that tree in turn. The song is created early because the steps record their notices on it
 * while they work; a failure discards it together with those notices. The resolution comes first,
 * since every later position is scaled by it.
 */
#include "import/ustx/ustx_parser.h"

#include "base/app_language.h"
#include "base/unicode_text.h"
#include "import/import_limit.h"
#include "import/import_text.h"
#include "import/legacy_encoding.h"
#include "import/shared_import_notice_kinds.h"
#include "import/ustx/ustx_block_reader.h"
#include "import/ustx/ustx_project_settings.h"
#include "import/ustx/ustx_track_assembly.h"
#include "model/song_import_notices.h"

namespace orvel {

namespace {

USTXImportResult failure(USTXParseError::Kind kind)
{
    return {std::nullopt, USTXParseError{kind}};
}

void addReaderNotices(MusicDocument &song, const USTXBlockReader &reader)
{
    const QList<int64_t> &unread = reader.unreadLines();
    if (!unread.isEmpty())
        addImportNotice(song, SharedImportNoticeKinds::ustxUnreadLines(), std::nullopt,
                        std::nullopt, 0,
                        localizedFormat(QStringLiteral("%d 行目から"),
                                        {static_cast<long long>(unread.first())}),
                        unread.size(), {});
    for (int64_t line : reader.unclosedQuoteLines())
        addImportNotice(
            song, SharedImportNoticeKinds::ustxUnclosedQuote(), std::nullopt, std::nullopt, 0,
            localizedFormat(QStringLiteral("%d 行目"), {static_cast<long long>(line)}), 1, {});
}

QList<USTXNode> itemsUnder(const USTXNode &root, const QString &key)
{
    const std::optional<USTXNode> child = root.child(key);
    return child ? child->items() : QList<USTXNode>{};
}

} // namespace

USTXImportResult USTXParser::parse(const QByteArray &bytes, const QString &fallbackTitle)
{
    // Strict UTF-8 has to come first, because many UTF-8 byte sequences also decode as Shift_JIS
    // and would turn into wrong characters without any error.
    if (const std::optional<QString> text = decodeUtf8Strictly(bytes))
        return parseText(*text, fallbackTitle);
    const std::optional<QString> text = decodeJapaneseText(bytes);
    if (!text)
        return failure(USTXParseError::Kind::DecodingFailed);
    USTXImportResult result = parseText(*text, fallbackTitle);
    // The notice is stored on the song, so a failed parse has nowhere to keep it.
    if (result.document)
        addImportNotice(*result.document, SharedImportNoticeKinds::ustxReadAsShiftJIS(),
                        std::nullopt, std::nullopt, 0, QStringLiteral("Shift-JIS"), 1, {});
    return result;
}

USTXImportResult USTXParser::parseText(const QString &text, const QString &fallbackTitle)
{
    // A leading byte order mark is cut off so that it cannot become part of the first key.
    const QString body = text.startsWith(QChar(0xFEFF)) ? text.mid(1) : text;
    // The track list is counted as it is read: one longer than a song holds
    // is refused where the entry past the limit begins, empty entries
    // included, before the rest of the text is read.
    USTXBlockReader reader(
        body, USTXBlockReader::ListLimit{QStringLiteral("tracks"), ImportLimit::maxTracks});
    const USTXNode root = reader.parseDocument();
    // Checked before the tree is used, because reading stopped at the limit and the tree is
    // incomplete.
    if (reader.overListLimit())
        return failure(USTXParseError::Kind::TooManyTracks);

    MusicDocument song;
    song.ppq = 480;
    addReaderNotices(song, reader);

    // The result is at least 1, so the division below is defined. A resolution of 960 gives a
    // scale of 0.5.
    const int64_t resolution = USTXProjectSettings::resolution(song, root);
    const double scale = 480.0 / double(resolution);
    const QList<TempoEvent> tempos =
        USTXProjectSettings::listedTempos(song, itemsUnder(root, QStringLiteral("tempos")), scale);
    const QList<TimeSignatureEvent> signatures = USTXProjectSettings::listedTimeSignatures(
        song, itemsUnder(root, QStringLiteral("time_signatures")), resolution, scale);

    USTXTrackAssembly assembly(itemsUnder(root, QStringLiteral("tracks")), scale,
                               USTXProjectSettings::expressionDefaults(root));
    const QList<USTXNode> parts = itemsUnder(root, QStringLiteral("voice_parts"));
    // Counted before anything is converted, dropped notes included, so an
    // oversized project costs no conversion work.
    if (USTXProjectSettings::noteCount(parts) > ImportLimit::maxNotes)
        return failure(USTXParseError::Kind::TooManyNotes);
    for (const USTXNode &part : parts)
        assembly.addPart(part);

    // The build also records the tracks' notices on the song. An empty list means that no part
    // left a note that could be kept.
    const QList<MusicTrack> tracks = assembly.build(song);
    if (tracks.isEmpty())
        return failure(USTXParseError::Kind::NoNotes);
    song.tracks = tracks;
    song.tempoMap = USTXProjectSettings::tempoMap(song, root, tempos);
    song.timeSignatures = USTXProjectSettings::timeSignatures(song, root, signatures);

    const QString title = UnicodeText::trimmedOfWhitespace(
        root.stringForKey(QStringLiteral("name")).value_or(QString()));
    song.title = title.isEmpty() ? fallbackTitle : title;
    return {std::move(song), std::nullopt};
}

} // namespace orvel
