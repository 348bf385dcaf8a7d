#pragma once
// Import notices shown as validation issues: places whose notes were
// deleted or changed since the import drop out, counts shrink with them,
// positions and quoted lyrics follow the current notes, and fix buttons
// whose notes were edited are withheld with a line that says so.
#include "model/bar_ruler.h"
#include "model/validation_issue.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>

namespace orvel {

struct MusicDocument;

class ImportNoticeIssues {
public:
    using PlaceEntry = std::pair<int64_t, std::optional<QString>>;

    // One issue per notice that still applies, in the order of the notices.
    static QList<ValidationIssue> importNoticeIssues(const MusicDocument &document);

    // "場所：" and the first `limit` places joined by "・", each its position
    // text and, when present, its text in 「」 (（） when parenthesized);
    // "…ほか %d か所" for the rest.
    static QString placesListText(const QList<PlaceEntry> &places, const BarRuler &ruler, qsizetype limit,
                                  bool parenthesized);
    // The same when only the places listed are given, of `placeCount` in all.
    static QString placesListText(const QList<PlaceEntry> &listed, qsizetype placeCount, const BarRuler &ruler,
                                  bool parenthesized);
};

} // namespace orvel
