/*
 * Turns the bytes of a project into a song. It checks the leading bytes, reads the outer tree,
 * then reads a second tree out of each singing track's plug-in data. That tree gives its notes to
 * a track reader and its tempos and meters to one timeline shared by the tracks, which is applied
 * once at the end. Names of unreadable tracks are gathered on the way: they become notices if some
 * track gave notes, and otherwise decide which error is returned.
 */
#include "import/tssln/tssln_parser.h"

#include "base/app_language.h"
#include "import/ccs/cevio_notice_kinds.h"
#include "import/import_limit.h"
#include "import/tssln/tssln_timeline.h"
#include "import/tssln/tssln_track_reader.h"
#include "model/imported_notes.h"
#include "model/song_import_notices.h"

namespace orvel {

namespace {

const QByteArray kMagic = QByteArrayLiteral("TSSolution");

// A track's singing data: its embedded tree, behind a 48-byte plug-in
// header when the bytes begin with "VST".
std::optional<TSSLNNode> embeddedState(const QByteArray &pluginData)
{
    // The header is skipped only if at least one byte follows it: 49 bytes beginning with "VST"
    // are read from 48, but 48 such bytes are read from 0.
    const qsizetype start = pluginData.size() >= 49 && pluginData.startsWith("VST") ? 48 : 0;
    std::optional<TSSLNNode> state = TSSLNReader::readTree(pluginData, start);
    if (!state || state->type != u"StateInformation")
        return std::nullopt;
    return state;
}

// A missing property and one that is not a string both give an empty name, which parse() replaces
// with a numbered one.
QString trimmedName(const TSSLNValue *value)
{
    return value && value->asString() ? value->asString()->trimmed() : QString();
}

} // namespace

TSSLNParser::Result TSSLNParser::parse(const QByteArray &data, const QString &name)
{
    // Data shorter than the magic is damaged if it matches as far as it goes, like "TSSol", and
    // another format if it does not, like "PK". Empty data counts as damaged, because the magic
    // starts with it.
    if (data.size() < kMagic.size())
        return {std::nullopt, kMagic.startsWith(data) ? ParseError::damaged : ParseError::notTSSLN};
    if (!data.startsWith(kMagic))
        return {std::nullopt, ParseError::notTSSLN};
    const std::optional<TSSLNNode> root = TSSLNReader::readTree(data);
    if (!root)
        return {std::nullopt, ParseError::damaged};
    // The check above only compares a prefix, so a type such as "TSSolutionX" would pass it; here
    // the whole name must match.
    if (root->type != u"TSSolution")
        return {std::nullopt, ParseError::notTSSLN};

    MusicDocument document;
    document.ppq = 480;
    document.tracks.clear();
    document.title = name;

    TSSLNTimeline timeline;
    QStringList unreadable;
    // One count for the readNotes() calls of all tracks, so that the limit is on the song and not
    // on each track.
    int64_t keptNotes = 0;
    qsizetype candidate = 0;
    for (const TSSLNNode *tracks : root->kidsNamed(QStringLiteral("Tracks")))
        for (const TSSLNNode *source : tracks->kidsNamed(QStringLiteral("Track"))) {
            // Counts the skipped tracks too, so the number given to a nameless unreadable track is
            // its place in the file. A nameless track that is built is numbered by its place in
            // the song instead.
            ++candidate;
            // Only singing tracks (type 0) carry notes.
            const std::optional<int64_t> type =
                TSSLNValue::plainIntValue(source->value(QStringLiteral("Type")));
            // A track is passed over only for a type known to be other than 0; one whose type is
            // missing is still tried.
            if (type && *type != 0)
                continue;
            const TSSLNValue *pluginData = source->value(QStringLiteral("PluginData"));
            if (!pluginData || !pluginData->asBinary() || pluginData->asBinary()->isEmpty())
                continue;
            const QString sourceName = trimmedName(source->value(QStringLiteral("Name")));
            const std::optional<TSSLNNode> state = embeddedState(*pluginData->asBinary());
            if (!state) {
                unreadable.append(sourceName.isEmpty() ? QStringLiteral("Track %1").arg(candidate)
                                                       : sourceName);
                continue;
            }

            TSSLNTrackReader reader(*state);
            if (!reader.readNotes(keptNotes))
                return {std::nullopt, ParseError::tooManyNotes};
            // Read before the check for notes, so a track that is then left out can still give its
            // tempos and meters.
            timeline.readTempos(*state, document);
            timeline.readMeters(*state, document);
            if (reader.notes.isEmpty()) {
                // Its dropped notes still count: they are reported for the song.
                reader.cevio.appendNotices(document, std::nullopt, {});
                continue;
            }

            MusicTrack track;
            track.name = sourceName.isEmpty()
                             ? QStringLiteral("Track %1").arg(document.tracks.size() + 1)
                             : sourceName;
            track.notes = normalizeImportedNotes(reader.notes, ImportedNoteSource::tssln);
            reader.collectTuningCurves();
            // The index the track is about to get. The notices are written before the append
            // because that moves the track, and its notes, away.
            const qsizetype trackIndex = document.tracks.size();
            reader.findings.appendNotices(document, trackIndex, track.notes.toList());
            reader.cevio.appendNotices(document, trackIndex, track.notes.toList());
            document.tracks.append(std::move(track));
        }

    if (document.tracks.isEmpty())
        return {std::nullopt,
                unreadable.isEmpty() ? ParseError::noNotes : ParseError::unreadableTracks};
    for (const QString &trackName : std::as_const(unreadable))
        addImportNotice(document, CeVIONoticeKinds::tsslnTracksUnreadable(), std::nullopt,
                        std::nullopt, 0, trackName, 1, {});
    timeline.apply(document);
    return {std::move(document), std::nullopt};
}

QString TSSLNParser::errorKey(ParseError error)
{
    switch (error) {
    case ParseError::notTSSLN:
        return QStringLiteral(
            "VoiSona(.tssln) として認識できませんでした。別の形式のファイルの可能性"
            "があります。VoiSona で保存した .tssln を開いてください。");
    case ParseError::noNotes:
        return QStringLiteral(
            "この .tssln には音符が見つかりませんでした。VoiSona "
            "の歌のトラックに音符があるか確かめ、保存し直してから開いてください。");
    case ParseError::damaged:
        return QStringLiteral("この .tssln は途中で切れているか壊れているため、読めませんでした。"
                              "ダウンロードやコピーをし直すか、VoiSona で保存し直してから開いてく"
                              "ださい。");
    case ParseError::unreadableTracks:
        return QStringLiteral(
            "この .tssln の歌のトラックの中身を読めませんでした。ファイルが壊れているか、この "
            "Orvel "
            "が読めない版の VoiSona で保存された可能性があります。ダウンロードやコピーをし直すか、"
            "VoiSona で保存し直してから開いてください。");
    case ParseError::tooManyNotes:
        return ImportLimit::TooManyNotes::key();
    }
    // Reached only by a value outside the enum.
    return {};
}

QString TSSLNParser::localizedDescription(ParseError error)
{
    // This is the one message with a number to fill in, so it needs formatting and not just a
    // lookup.
    if (error == ParseError::tooManyNotes)
        return AppLanguage::shared().localizedFormat(ImportLimit::TooManyNotes::key(),
                                                     {FormatArg(ImportLimit::maxNotes)});
    return AppLanguage::shared().localized(errorKey(error));
}

} // namespace orvel
