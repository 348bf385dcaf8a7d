#pragma once
// Which passes one clean-up run makes. Six switches are carried for the
// stored form and the callers but select nothing: no pass reads them.
#include <QString>

#include <array>

namespace orvel {

// The switches in field order (not the order the passes run in).
enum class CleanupSwitch {
    utauResidue,
    unreadableKana,
    symbols,
    whitespace,
    nfcNormalize,
    halfWidthKana,
    kanjiToHiragana,
    standaloneChouon,
    standaloneSokuon,
    standaloneYouon,
    multiSyllable,
    foreignKana,
    particleHa,
    emojiControl,
    chordToMonophonic,
    overlap,
    zeroLength,
    pitchOutOfRange,
    orphanTie,
    slurNumbering,
    tieSlurConflict,
    tempoDedup,
    tempoInvalid,
    timeSigDenom,
    emptyHeadBars,
    emptyTailBars,
    timeSigDedup,
};

struct CleanupOptions {
    static constexpr int switchCount = 27;

    bool utauResidue = true;
    bool unreadableKana = true;
    bool symbols = true;
    bool whitespace = true;
    bool nfcNormalize = true;
    bool halfWidthKana = true;
    bool kanjiToHiragana = true;
    bool standaloneChouon = true;
    // Folding a lone small tsu into the next note changes its onset, so the
    // user asks for it.
    bool standaloneSokuon = false;
    bool standaloneYouon = true;
    bool multiSyllable = true;
    bool foreignKana = true;
    bool particleHa = true;
    bool emojiControl = true;
    bool chordToMonophonic = true;
    bool overlap = true;
    bool zeroLength = true;
    bool pitchOutOfRange = true;
    bool orphanTie = true;
    bool slurNumbering = true;
    bool tieSlurConflict = true;
    bool tempoDedup = true;
    bool tempoInvalid = true;
    bool timeSigDenom = true;
    bool emptyHeadBars = true;
    bool emptyTailBars = true;
    bool timeSigDedup = true;

    // Every switch off.
    static CleanupOptions allOff();

    bool isOn(CleanupSwitch option) const;
    void setOn(CleanupSwitch option, bool on);

    // All 27 in field order.
    static const std::array<CleanupSwitch, switchCount> &allSwitches();
    // The field's name ("utauResidue").
    static QString name(CleanupSwitch option);

    friend bool operator==(const CleanupOptions &, const CleanupOptions &) = default;
};

} // namespace orvel
