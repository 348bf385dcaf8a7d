#include "import/midi/midi_stacked_verses.h"

#include "import/midi/midi_conventions.h"
#include "model/import_notice_kind.h"

#include <QHash>

#include <algorithm>

namespace orvel {

namespace {

QStringList trimmedTexts(const QStringList &texts)
{
    QStringList out;
    out.reserve(texts.size());
    for (const QString &text : texts)
        out.append(midi::trimmed(text));
    return out;
}

// Reduces one run of three or more stacked groups; true when some group
// took a later verse (the run then counts as resolved).
bool resolveRun(QList<MIDILyricGroup> &groups, qsizetype first, qsizetype n,
                QMap<int64_t, QStringList> &alternatives)
{
    QList<QStringList> texts;
    QHash<QString, QList<qsizetype>> earlier; // trimmed texts -> positions in the run
    texts.reserve(n);
    for (qsizetype k = 0; k < n; ++k)
        texts.append(trimmedTexts(groups.at(first + k).texts));
    // QStringList has no hash of its own; joined with a separator no trimmed
    // lyric can hold, equal lists give equal keys.
    const auto keyOf = [](const QStringList &list) { return list.join(QChar(0x1F)); };

    bool tookLaterVerse = false;
    for (qsizetype k = 0; k < n; ++k) {
        MIDILyricGroup &group = groups[first + k];
        const qsizetype lastVerse = group.texts.size() - 1;
        QList<qsizetype> &same = earlier[keyOf(texts.at(k))];
        qsizetype repetitions = 0;
        for (qsizetype j : std::as_const(same)) {
            if (repetitions >= lastVerse)
                break; // later verses than the stack holds cannot be chosen
            if (texts.at(j) != texts.at(k))
                continue;
            const bool before = j > 0 && texts.at(j - 1) == texts.at(k - 1);
            const bool after = k + 1 < n && texts.at(j + 1) == texts.at(k + 1);
            if (before || after)
                ++repetitions;
        }
        same.append(k);
        const qsizetype verse = std::min(repetitions, lastVerse);
        alternatives.insert(group.tick, group.texts);
        group.texts = QStringList{group.texts.at(verse)};
        tookLaterVerse = tookLaterVerse || verse > 0;
    }
    return tookLaterVerse;
}

} // namespace

MIDIStackedVerses::Outcome MIDIStackedVerses::resolveStackedVerses(QList<MIDILyricGroup> &groups,
                                                                   const MIDIOnsetIndex &index)
{
    Outcome outcome;
    // Two or more texts over a chord are syllables for its notes, not verses.
    const auto stacked = [&](const MIDILyricGroup &group) {
        return group.texts.size() >= 2 && index.countAt(group.tick) <= 1;
    };
    qsizetype i = 0;
    while (i < groups.size()) {
        if (!stacked(groups.at(i))) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < groups.size() && stacked(groups.at(end)))
            ++end;
        const qsizetype n = end - i;
        if (n >= 3 && !resolveRun(groups, i, n, outcome.alternatives)) {
            for (qsizetype k = i; k < end; ++k)
                outcome.unresolvedTicks.insert(groups.at(k).tick);
        }
        i = end;
    }
    return outcome;
}

std::optional<MIDIPendingNotice> MIDIStackedVerses::verseNotice(const QList<NoteEvent> &notes,
                                                                const Outcome &outcome)
{
    QList<NoteLyricEdit> edits;
    std::optional<QUuid> firstNote;
    const MIDIOnsetIndex starts(notes);
    for (auto it = outcome.alternatives.cbegin(); it != outcome.alternatives.cend(); ++it) {
        if (!outcome.unresolvedTicks.contains(it.key()) || it.value().size() < 2)
            continue;
        const QString verseOne = midi::trimmed(it.value().first());
        const MIDIOnsetIndex::Positions here = starts.at(it.key());
        const auto singer = std::find_if(here.begin(), here.end(), [&](qsizetype position) {
            return midi::trimmed(notes.at(position).lyric) == verseOne;
        });
        if (singer == here.end())
            continue;
        const NoteEvent &note = notes.at(*singer);
        edits.append({note.id, it.value().at(1)});
        if (!firstNote)
            firstNote = note.id;
    }
    if (edits.isEmpty())
        return std::nullopt;
    MIDIPendingNotice notice;
    notice.kind = ImportNoticeKind::secondVerse();
    notice.noteID = firstNote;
    notice.tick = 0;
    notice.count = edits.size();
    // Only the first button ("re-import with verse 2") has something to do
    // here; the second has no action list and is not offered.
    notice.fixes = MIDIPendingNotice::constantFixes({{SuggestionAction::setLyrics(edits)}});
    return notice;
}

} // namespace orvel
