#include "validation/issues_window/issue_place_labels.h"

namespace orvel {

size_t qHash(const IssuePlaceLabels::Place &place, size_t seed)
{
    return qHashMulti(seed, place.tick, place.endTick.value_or(-1), place.endTick.has_value(), place.trackIndex,
                      place.wholeSong);
}

const QString &IssuePlaceLabels::of(const ValidationIssue &issue, const BarRuler &ruler)
{
    // A song's kept ruler hands the same signatures each time, so the
    // compare is of one list with itself.
    const AppLanguage::Lang language = AppLanguage::shared().resolved();
    if (ruler.ppq() != m_ppq || ruler.signatures() != m_signatures || language != m_language ||
        m_labels.size() >= kMaxKept) {
        m_labels.clear();
        m_ppq = ruler.ppq();
        m_signatures = ruler.signatures();
        m_language = language;
    }
    const Place place{issue.tick, issue.endTick, issue.trackIndex, issue.wholeSong};
    auto kept = m_labels.find(place);
    if (kept == m_labels.end())
        kept = m_labels.insert(place, issue.placeLabel(ruler));
    return *kept;
}

} // namespace orvel
