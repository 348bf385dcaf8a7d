#pragma once

#include "base/studio_palette.h"

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The twenty sections of the user guide, in page order. A section is the
// identity of its block on the page and of its entry in the table of
// contents; its raw value names its content file.
enum class GuideSection {
    Overview,
    Diagram,
    Workflow,
    Tools,
    Lyrics,
    Synthesis,
    F0,
    Files,
    Cleanup,
    Settings,
    Character,
    Parameters,
    SynthScreen,
    Issues,
    MenuBar,
    Shortcuts,
    Glossary,
    Faq,
    Specs,
    Rights,
};

namespace GuideSections {

QList<GuideSection> allCases();
QString rawValue(GuideSection section);
// Exactly the twenty raw values, case-sensitively; anything else is none.
std::optional<GuideSection> fromRawValue(const QString &raw);

// The table of contents' entry: a Japanese key and a symbol name. Several
// entries are shorter than the page's own heading on purpose.
QString tocTitle(GuideSection section);
QString tocIcon(GuideSection section);

// The heading that opens the section's block on the page.
QString headerTitle(GuideSection section);
QString headerIcon(GuideSection section);
StudioColor headerTint(GuideSection section);

// Points between the blocks inside the section.
double blockSpacing(GuideSection section);

} // namespace GuideSections

} // namespace orvel
