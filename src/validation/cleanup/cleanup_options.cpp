/*
 * Gives the clean-up switches access by enumerator as well as by field, through one table that
 * pairs each field with its name. Reading, setting and naming a switch all go through the same
 * lookup, while switching everything off walks the table directly.
 */
#include "validation/cleanup/cleanup_options.h"

namespace orvel {

namespace {

// A member pointer names the field without an object, so one table serves every CleanupOptions.
struct Field {
    bool CleanupOptions::*member;
    const char *name;
};

// In the order of CleanupSwitch.
constexpr std::array<Field, CleanupOptions::switchCount> kFields{{
    {&CleanupOptions::utauResidue, "utauResidue"},
    {&CleanupOptions::unreadableKana, "unreadableKana"},
    {&CleanupOptions::symbols, "symbols"},
    {&CleanupOptions::whitespace, "whitespace"},
    {&CleanupOptions::nfcNormalize, "nfcNormalize"},
    {&CleanupOptions::halfWidthKana, "halfWidthKana"},
    {&CleanupOptions::kanjiToHiragana, "kanjiToHiragana"},
    {&CleanupOptions::standaloneChouon, "standaloneChouon"},
    {&CleanupOptions::standaloneSokuon, "standaloneSokuon"},
    {&CleanupOptions::standaloneYouon, "standaloneYouon"},
    {&CleanupOptions::multiSyllable, "multiSyllable"},
    {&CleanupOptions::foreignKana, "foreignKana"},
    {&CleanupOptions::particleHa, "particleHa"},
    {&CleanupOptions::emojiControl, "emojiControl"},
    {&CleanupOptions::chordToMonophonic, "chordToMonophonic"},
    {&CleanupOptions::overlap, "overlap"},
    {&CleanupOptions::zeroLength, "zeroLength"},
    {&CleanupOptions::pitchOutOfRange, "pitchOutOfRange"},
    {&CleanupOptions::orphanTie, "orphanTie"},
    {&CleanupOptions::slurNumbering, "slurNumbering"},
    {&CleanupOptions::tieSlurConflict, "tieSlurConflict"},
    {&CleanupOptions::tempoDedup, "tempoDedup"},
    {&CleanupOptions::tempoInvalid, "tempoInvalid"},
    {&CleanupOptions::timeSigDenom, "timeSigDenom"},
    {&CleanupOptions::emptyHeadBars, "emptyHeadBars"},
    {&CleanupOptions::emptyTailBars, "emptyTailBars"},
    {&CleanupOptions::timeSigDedup, "timeSigDedup"},
}};

// The enumerator's number is the row: overlap is 15 and must be the sixteenth entry. Inserting a
// switch means changing the enum, the table and switchCount together. A row too few still compiles
// and leaves a null member pointer at the end.
const Field &field(CleanupSwitch option)
{
    return kFields[static_cast<size_t>(option)];
}

} // namespace

CleanupOptions CleanupOptions::allOff()
{
    // Starts from the defaults, most of them on, so every field has to be cleared.
    CleanupOptions options;
    for (const Field &f : kFields)
        options.*(f.member) = false;
    return options;
}

bool CleanupOptions::isOn(CleanupSwitch option) const
{
    return this->*(field(option).member);
}

void CleanupOptions::setOn(CleanupSwitch option, bool on)
{
    this->*(field(option).member) = on;
}

const std::array<CleanupSwitch, CleanupOptions::switchCount> &CleanupOptions::allSwitches()
{
    // Built once, on the first call. The cast from 0 to 26 needs the enumerators to stay
    // consecutive from zero.
    static const std::array<CleanupSwitch, switchCount> switches = [] {
        std::array<CleanupSwitch, switchCount> all{};
        for (int i = 0; i < switchCount; ++i)
            all[static_cast<size_t>(i)] = static_cast<CleanupSwitch>(i);
        return all;
    }();
    return switches;
}

QString CleanupOptions::name(CleanupSwitch option)
{
    return QString::fromLatin1(field(option).name);
}

} // namespace orvel
