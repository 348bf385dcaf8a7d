// NEUTRINO's timing.lab as the editor reads it after a synthesis.
#include "fuzz_target.h"

#include "model/phoneme_list.h"

ORVEL_FUZZ_TARGET(phoneme_list)
{
    const auto list = orvel::PhonemeList::fromBytes(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!list)
        return;
    for (const orvel::Phoneme &phoneme : list->phonemes)
        ORVEL_FUZZ_CHECK(phoneme.startNS >= 0 && phoneme.startNS < phoneme.endNS);
    // The editor writes the list back for the next synthesis.
    const auto reread = orvel::PhonemeList::fromBytes(list->toBytes());
    ORVEL_FUZZ_CHECK(reread && *reread == *list);
    list->phonemesInRange(0.0, 1e9);
}
