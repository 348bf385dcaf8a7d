#pragma once

#include "app/tutorial/tutorial_anchor.h"

#include <QList>
#include <QString>

namespace orvel {

// One step of the first-run tutorial: the control it is about, its texts in
// the interface language, and the side of the control its bubble prefers.
struct CoachStep {
    enum class BubbleSide { below, above, leading, trailing };

    TutorialAnchor anchor;
    QString title;
    QString body;
    BubbleSide preferredBubbleSide;

    // The five steps in order, looked up in the language in effect now.
    static QList<CoachStep> tutorialSteps();
};

} // namespace orvel
