#pragma once

#include "model/music_document.h"

#include <QString>

#include <optional>

namespace orvel {

// The song settings' tempo field and what the popover shows of the song's
// start: the values written at the start of the song, whatever order the
// song's lists are stored in.
class TempoField
{
public:
    static constexpr double kMinBpm = 20.0;
    static constexpr double kMaxBpm = 400.0;

    // The tempo at tick 0, else the earliest by tick, else 120.
    static double displayedTempo(const MusicDocument &song);
    // The signature with the earliest tick (the first stored among equals),
    // else 4/4.
    static std::pair<int64_t, int64_t> displayedTimeSignature(const MusicDocument &song);

    // The whole text as a C-locale number: no blanks, the point as the only
    // decimal separator; a value that is not finite is unreadable.
    static std::optional<double> parse(const QString &text);
    // A whole-number text of the tempo, its fraction dropped.
    static QString wholeText(double bpm);

    const QString &text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }

    // Shows the tempo; the text written is remembered as unchanged.
    void sync(double bpm);
    // The tempo to set for the typed text, held to 20...400: none when the
    // text is unreadable or still what sync wrote, so opening and closing
    // the popover never rewrites the song. The caller syncs afterwards.
    std::optional<double> commit() const;

private:
    QString m_text;
    QString m_synced;
};

} // namespace orvel
