#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace orvel {

// How often the open song is autosaved and how many automatic snapshots each
// song folder keeps. Stored as autosave.json.
struct AutoSaveSettings {
    // Raw values are the timer periods in seconds.
    enum class Interval { off = 0, sec30 = 30, min1 = 60, min3 = 180, min5 = 300, min10 = 600 };

    static constexpr int kMinGenerations = 1;
    static constexpr int kMaxGenerations = 1000;

    Interval interval = Interval::min1;
    int maxGenerations = 50;

    static QList<Interval> allIntervals();
    static std::optional<Interval> intervalFromRawValue(qint64 raw);
    // The timer period in seconds; 0 for off.
    static int seconds(Interval interval) { return static_cast<int>(interval); }

    // {"interval":…,"maxGenerations":…}, compact.
    QByteArray toJson() const;
    // Both keys required, "interval" one of the six values, other keys
    // ignored; anything else gives none. A generation count outside
    // 1...1000 is held to it, so a hand-edited 0 cannot prune every snapshot.
    static std::optional<AutoSaveSettings> fromJson(const QByteArray &bytes);

    friend bool operator==(const AutoSaveSettings &, const AutoSaveSettings &) = default;
};

} // namespace orvel
