#pragma once

#include "synthesis/character_model.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvel {

class VoiceColorStore;

// What a voice card shows when the voice has no picture of its own: a short
// label that tells the voices of one list apart and the voice's colour. The
// card itself is CharacterCardView (app/ui); the voice pickers of the track
// arrangement use the same badges.
struct CharacterCard {
    struct Badge {
        QString label; // one character, or two when another voice starts alike
        QString hex;   // the voice's colour text, as the colour store gives it
        friend bool operator==(const Badge &, const Badge &) = default;
    };

    // A badge per voice name (names listed twice share one). The colour is
    // the user's choice, else the colour the store would assign within this
    // list, else the voice's palette colour.
    static QHash<QString, Badge> badges(const QList<CharacterModel> &voices,
                                        const VoiceColorStore &colors);
};

} // namespace orvel
