#pragma once

#include "validation/ui/issue_row_content.h"
#include "validation/ui/issue_row_layout.h"

#include <QHash>

namespace orvel {

// The layouts of the issue rows drawn, kept between paints: a row is laid
// out once for what its layout follows from (its texts, how many places and
// fixes it has, whether its places are open) at a width, in the text size
// and language of the moment, and drawn again from that layout, as when
// the pointer crosses it or a new check lists it again.
class IssueRowLayouts
{
public:
    // The layout of `issue`'s row, whose texts are `texts`, at `width`.
    const IssueRowLayout &of(const ValidationIssue &issue, const IssueRowContent::Texts &texts, int width);
    // Forgets every layout, as after a change of the text size or language.
    void clear() { m_layouts.clear(); }

private:
    struct Key
    {
        IssueRowContent::Texts texts;
        int width = 0;
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0) { return qHashMulti(seed, key.texts, key.width); }
    };
    QHash<Key, IssueRowLayout> m_layouts;
};

} // namespace orvel
