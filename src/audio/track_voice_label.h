#pragma once

#include <QString>

namespace orvel {

// The voice text of a track's mixer strip, settings row and header: the
// track's own voice name (`characterName`) as it stands, never translated;
// without one, the note that the voice chosen in the settings
// (`selectedCharacterName`) sings it; without that either, the hint that no
// voice is chosen yet. Looked up in the current interface language.
QString trackVoiceLabel(const QString &voiceName, const QString &settingsVoiceName);

} // namespace orvel
