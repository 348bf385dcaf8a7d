/*
 * Chooses a track's voice text, the first match winning. The settings' voice name is only tested
 * for being empty; it never appears in the text.
 */
#include "audio/track_voice_label.h"

#include "base/app_language.h"

namespace orvel {

QString trackVoiceLabel(const QString &voiceName, const QString &settingsVoiceName)
{
    if (!voiceName.isEmpty())
        return voiceName;
    const AppLanguage &language = AppLanguage::shared();
    if (!settingsVoiceName.isEmpty())
        return language.localized(QStringLiteral("声：設定の声"));
    return language.localized(QStringLiteral("声：まだ選ばれていません。設定で、声のモデルが入った "
                                             "NEUTRINO の場所を指定すると歌えます。"));
}

} // namespace orvel
