#pragma once

#include "base/app_language.h"
#include "model/bar_ruler.h"
#include "model/validation_issue.h"

#include <QHash>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// The place texts of the issue rows ("Tr.2 / 12小節目1拍"), each made once
// while the song's bars and the interface language stay: every row painted
// asks for its own at every paint, and a check's new issues mostly name the
// places of the issues they replace. Main thread only.
class IssuePlaceLabels {
  public:
    // `issue.placeLabel(ruler)`.
    const QString &of(const ValidationIssue &issue, const BarRuler &ruler);

    // Texts kept before the next are let go; a list of thousands of issues
    // is painted a screenful at a time.
    static constexpr qsizetype kMaxKept = 4096;

  private:
    struct Place {
        int64_t tick = 0;
        std::optional<int64_t> endTick;
        int trackIndex = 0;
        bool wholeSong = false;
        friend bool operator==(const Place &, const Place &) = default;
    };
    friend size_t qHash(const Place &place, size_t seed);

    int64_t m_ppq = -1;
    QList<TimeSignatureEvent> m_signatures;
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
    QHash<Place, QString> m_labels;
};

} // namespace orvel
