/*
 * Prepares the inspector's texts for the selected notes. The selection is first reduced to an
 * Outline holding the count, the first note and the pitch range, and the rows are then written
 * from that alone. A caller can therefore feed notes to add() one by one and call outlined()
 * without building a list.
 */
#include "editor/notes/note_inspector_contents.h"

#include "base/app_language.h"
#include "model/quantize_value.h"

#include <algorithm>

namespace orvel {

void NoteInspectorContents::Outline::add(const NoteEvent &note)
{
    // The first note sets both bounds, so the defaults never enter the comparison. Pitches 60, 67
    // and 55 end as 55 and 67.
    if (count++ == 0) {
        first = note;
        lowestPitch = highestPitch = note.pitch;
        return;
    }
    lowestPitch = std::min(lowestPitch, note.pitch);
    highestPitch = std::max(highestPitch, note.pitch);
}

NoteInspectorContents::Outline NoteInspectorContents::Outline::of(const QList<NoteEvent> &selected)
{
    Outline outline;
    for (const NoteEvent &note : selected)
        outline.add(note);
    return outline;
}

NoteInspectorContents NoteInspectorContents::of(const QList<NoteEvent> &selected)
{
    return outlined(Outline::of(selected));
}

NoteInspectorContents NoteInspectorContents::outlined(const Outline &selected)
{
    const AppLanguage &language = AppLanguage::shared();
    NoteInspectorContents contents;
    contents.count = selected.count;
    contents.countText = localizedFormat("%d 選択中", static_cast<long long>(contents.count));
    // The check on first covers an Outline filled by hand with a count but no note. An empty
    // selection matches neither branch and leaves the rows empty.
    if (selected.count == 1 && selected.first) {
        const NoteEvent &note = *selected.first;
        contents.rows = {
            {language.localized(QStringLiteral("音名")), note.pitchName()},
            {QStringLiteral("MIDI"), QString::number(note.pitch)},
            {language.localized(QStringLiteral("位置 tick")), QString::number(note.tick)},
            {language.localized(QStringLiteral("長さ tick")), QString::number(note.duration)},
        };
    } else if (selected.count > 1) {
        contents.rows = {
            {language.localized(QStringLiteral("音域 (MIDI)")),
             QStringLiteral("%1 \u301C %2").arg(selected.lowestPitch).arg(selected.highestPitch)},
            {language.localized(QStringLiteral("音符数")), QString::number(selected.count)},
        };
    }
    // An empty selection gets the same hint as a single note.
    contents.lyricHint = selected.count >= 2 ? language.localized(QStringLiteral("Returnで全選択音符に反映"))
                                              : language.localized(QStringLiteral("Returnで反映"));
    return contents;
}

QList<std::pair<QString, int64_t>> NoteInspectorContents::lengthButtons(int64_t ppq)
{
    const std::pair<const char *, QuantizeValue> values[] = {
        {"1", QuantizeValue::Whole},       {"1/2", QuantizeValue::Half},       {"1/4", QuantizeValue::Quarter},
        {"1/8", QuantizeValue::Eighth},    {"1/16", QuantizeValue::Sixteenth},
    };
    QList<std::pair<QString, int64_t>> buttons;
    // The floor of 1 keeps a button from giving a note no length when ppq is too small for the
    // short values.
    for (const auto &[label, value] : values)
        buttons.append({QString::fromLatin1(label), std::max<int64_t>(1, ticks(value, ppq))});
    return buttons;
}

} // namespace orvel
