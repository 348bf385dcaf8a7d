/*
 * Builds one song from a CeVIO project in a single pass over its Song elements. The XML is first
 * read into a CCSElementTree, then one CCSTimeline is made from all songs together, since the note
 * positions depend on it. Each song gets its own CCSSongReader, whose notes become a track and
 * whose findings become notices. Mute and solo are collected along the way and settled after the
 * last track is in place. A failure returns an error without a document.
 */
#include "import/ccs/ccs_parser.h"

#include "base/app_language.h"
#include "import/ccs/ccs_element_tree.h"
#include "import/ccs/ccs_song_reader.h"
#include "import/ccs/ccs_timeline.h"
#include "import/import_limit.h"
#include "model/imported_notes.h"

#include <QHash>

namespace orvel {

namespace {

using Index = CCSElementTree::Index;

// Ignores case, so "True" and "true" both hold; a missing attribute or a text such as "1" counts
// as false.
bool isTrue(const std::optional<QString> &text)
{
    return text && text->toLower() == u"true";
}

// The Group elements by their Id; the first of one Id holds.
QHash<QString, Index> groupsById(const CCSElementTree &tree)
{
    QHash<QString, Index> groups;
    for (Index group : tree.descendants(CCSElementTree::root, u"Group")) {
        const QString id = tree.attributeText(group, QStringLiteral("Id")).value_or(QString());
        if (!id.isEmpty() && !groups.contains(id))
            groups.insert(id, group);
    }
    return groups;
}

// A song's group: the one its unit names.
std::optional<Index> groupElement(const CCSElementTree &tree, Index song,
                                  const QHash<QString, Index> &groups)
{
    // A parent of -1 would mean the song is the root, so it is tested before it serves as an
    // index.
    const Index unit = tree.at(song).parent;
    if (unit < 0 || tree.at(unit).name != u"Unit")
        return std::nullopt;
    const auto id = tree.attributeText(unit, QStringLiteral("Group"));
    const auto found = id ? groups.constFind(*id) : groups.cend();
    if (found == groups.cend())
        return std::nullopt;
    return *found;
}

} // namespace

CCSParser::Result CCSParser::parse(const QByteArray &data, const QString &name)
{
    const std::optional<CCSElementTree> tree = CCSElementTree::read(data);
    if (!tree)
        return {std::nullopt, ParseError::invalidXML};

    MusicDocument document;
    // CCSTimeline counts a bar with 480 ticks to the quarter, so the two must agree.
    document.ppq = 480;
    document.tracks.clear();
    document.title = name;

    const QList<Index> songs = tree->descendants(CCSElementTree::root, u"Song");
    const CCSTimeline timeline(*tree, songs);
    timeline.apply(document);

    const QHash<QString, Index> groups = groupsById(*tree);
    QList<std::pair<bool, bool>> mutedAndSolo;
    // Runs on through all songs, so the note limit holds for the whole file and not per song.
    int64_t keptNotes = 0;
    for (Index song : songs) {
        CCSSongReader reader(*tree, timeline);
        if (!reader.readNotes(song, keptNotes))
            return {std::nullopt, ParseError::tooManyNotes};
        if (reader.notes.isEmpty()) {
            // Its dropped notes still count: they are reported for the song.
            reader.cevio.appendNotices(document, std::nullopt, {});
            continue;
        }
        reader.collectTuningCurves(song);

        MusicTrack track;
        const std::optional<Index> group = groupElement(*tree, song, groups);
        const QString groupName =
            group
                ? tree->attributeText(*group, QStringLiteral("Name")).value_or(QString()).trimmed()
                : QString();
        // Numbered by the tracks kept so far: if the first song has no notes, an unnamed second
        // one is "Track 1".
        track.name = groupName.isEmpty()
                         ? QStringLiteral("Track %1").arg(document.tracks.size() + 1)
                         : groupName;
        track.isMuted = group && isTrue(tree->attributeText(*group, QStringLiteral("IsMuted")));
        mutedAndSolo.append({track.isMuted, group && isTrue(tree->attributeText(
                                                         *group, QStringLiteral("IsSolo")))});
        track.notes = normalizeImportedNotes(reader.notes, ImportedNoteSource::ccs);

        // The index the track will have once appended; the notices need it, and the notes, before
        // the track is moved away.
        const qsizetype trackIndex = document.tracks.size();
        reader.findings.appendNotices(document, trackIndex, track.notes.toList());
        reader.cevio.appendNotices(document, trackIndex, track.notes.toList());
        document.tracks.append(std::move(track));
    }

    if (document.tracks.isEmpty())
        return {std::nullopt, ParseError::noNotes};
    // One pair was added per kept track, so the indexes match the tracks'. The flags are worked
    // out over all pairs at once, which has to wait for the end of the loop.
    const QList<bool> muted = importedMuteFlags(mutedAndSolo);
    for (qsizetype i = 0; i < document.tracks.size(); ++i)
        document.tracks[i].isMuted = muted[i];
    return {std::move(document), std::nullopt};
}

QString CCSParser::errorKey(ParseError error)
{
    switch (error) {
    case ParseError::invalidXML:
        return QStringLiteral(
            "この .ccs は XML として読めませんでした。ファイルが途中で切れているか壊れている可能性"
            "があります。ダウンロードやコピーをし直すか、CeVIO で保存し直してから開いてください。");
    case ParseError::noNotes:
        return QStringLiteral(
            "この .ccs には音符が見つかりませんでした。CeVIO "
            "のソングトラックに音符があるか確かめ、保存し直してから開いてください。");
    case ParseError::tooManyNotes:
        return ImportLimit::TooManyNotes::key();
    }
    return {};
}

QString CCSParser::localizedDescription(ParseError error)
{
    // This message takes the limit as a format argument; the others are plain lookups.
    if (error == ParseError::tooManyNotes)
        return AppLanguage::shared().localizedFormat(ImportLimit::TooManyNotes::key(),
                                                     {FormatArg(ImportLimit::maxNotes)});
    return AppLanguage::shared().localized(errorKey(error));
}

} // namespace orvel
