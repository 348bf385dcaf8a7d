/*
 * Turns tag names into MusicXMLElement numbers and numbers back into names. The name list is
 * hashed once, on first use, into a fixed table; after that each lookup packs the name into a key,
 * starts at the key's slot and walks on until it meets the name or an empty slot. The public
 * overloads differ only in how they get at the bytes and whether sixteen of them may be read at
 * once. An unknown name comes out as Other, never as an error.
 */
#include "import/musicxml/musicxml_element.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace orvel {

namespace {

// The enumeration and kNames must keep the same order and length. A name left out would leave a
// null pointer at the end of the array, which Table passes to strlen.
constexpr int kCount = static_cast<int>(MusicXMLElement::Count_);

// In the order of the enumeration, Other first.
constexpr std::array<const char *, kCount> kNames = {
    "",
    "accordion-registration",
    "alter",
    "articulations",
    "attributes",
    "backup",
    "beat-type",
    "beat-unit",
    "beat-unit-dot",
    "beats",
    "bracket",
    "breath-mark",
    "caesura",
    "chord",
    "chromatic",
    "coda",
    "credit",
    "cue",
    "delayed-inverted-turn",
    "delayed-turn",
    "direction",
    "direction-type",
    "display-octave",
    "display-step",
    "divisions",
    "doit",
    "duration",
    "dynamics",
    "ending",
    "extend",
    "falloff",
    "fermata",
    "fifths",
    "figured-bass",
    "forward",
    "glissando",
    "grace",
    "harmony",
    "haydn",
    "humming",
    "inverted-mordent",
    "inverted-turn",
    "inverted-vertical-turn",
    "ipa",
    "laughing",
    "lyric",
    "measure",
    "metronome",
    "metronome-tuplet",
    "mordent",
    "movement-title",
    "notations",
    "note",
    "notehead",
    "octave",
    "octave-change",
    "octave-shift",
    "offset",
    "ornaments",
    "other-direction",
    "other-ornament",
    "part",
    "part-name",
    "pedal",
    "per-minute",
    "pitch",
    "play",
    "plop",
    "print",
    "repeat",
    "rest",
    "schleife",
    "scoop",
    "score-part",
    "segno",
    "shake",
    "slide",
    "slur",
    "sound",
    "staff",
    "step",
    "straight",
    "swing",
    "text",
    "tie",
    "tied",
    "time",
    "transpose",
    "tremolo",
    "trill-mark",
    "turn",
    "type",
    "unpitched",
    "vertical-turn",
    "voice",
    "wedge",
    "words",
    "work-credit",
    "work-title",
};

// Open addressing over a table ten times the names, keyed by the name's
// length and first sixteen bytes as two words: a lookup is a few loads and
// compares, bytes beyond sixteen compared one by one.
constexpr int kSlots = 1024;

struct Key {
    uint64_t first = 0;
    uint64_t second = 0;
    qsizetype size = 0;
};

// Keeps the low `count` bytes of a word: 3 gives 0xFFFFFF. Counts from 8 up are handled apart
// because shifting a 64-bit value by 64 is undefined.
uint64_t bytesMask(qsizetype count)
{
    return count >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * count)) - 1;
}

// `readable`: the name's sixteen bytes may be read whatever its length.
Key keyOf(const char *name, qsizetype size, bool readable)
{
    Key key;
    key.size = size;
    // The fast way loads both words whole and masks off what follows the name. It yields the same
    // key as the loop below on a little-endian machine, where byte i lands at bits 8 * i.
    if (readable) {
        std::memcpy(&key.first, name, 8);
        std::memcpy(&key.second, name + 8, 8);
        key.first &= bytesMask(size);
        key.second &= size > 8 ? bytesMask(size - 8) : 0;
        return key;
    }
    for (qsizetype i = 0; i < std::min<qsizetype>(size, 16); ++i) {
        const uint64_t byte = static_cast<unsigned char>(name[i]);
        (i < 8 ? key.first : key.second) |= byte << (8 * (i % 8));
    }
    return key;
}

uint32_t slotOf(const Key &key)
{
    const uint64_t mixed = key.first * 0x9E3779B97F4A7C15ull ^ key.second * 0xC2B2AE3D27D4EB4Full ^
                           static_cast<uint64_t>(key.size);
    // The modulo keeps only the low ten bits, so the high bits are folded down first.
    return static_cast<uint32_t>((mixed ^ (mixed >> 29)) % kSlots);
}

struct Table {
    std::array<uint8_t, kSlots> slots{}; // element index, 0 for empty
    std::array<Key, kCount> keys{};

    Table()
    {
        // Starts at 1 because 0 marks an empty slot; Other is therefore not stored and is simply
        // what a failed search returns.
        for (int e = 1; e < kCount; ++e) {
            keys[e] = keyOf(kNames[e], static_cast<qsizetype>(std::strlen(kNames[e])), false);
            uint32_t slot = slotOf(keys[e]);
            while (slots[slot] != 0)
                slot = (slot + 1) % kSlots;
            slots[slot] = static_cast<uint8_t>(e);
        }
    }
};

const Table &table()
{
    static const Table instance;
    return instance;
}

MusicXMLElement lookUp(const char *name, qsizetype size, bool readable)
{
    static const Table &t = table();
    if (size == 0 || size > 32)
        return MusicXMLElement::Other;
    const Key key = keyOf(name, size, readable);
    uint32_t slot = slotOf(key);
    // Ends at the first empty slot, which exists because the slots far outnumber the names.
    while (const uint8_t e = t.slots[slot]) {
        const Key &candidate = t.keys[e];
        if (candidate.first == key.first && candidate.second == key.second &&
            candidate.size == size) {
            // Names up to 16 bytes are already fully compared by the key. For
            // "delayed-inverted-turn" the key covers "delayed-inverted" and this loop checks
            // "-turn".
            qsizetype i = 16;
            while (i < size && kNames[e][i] == name[i])
                ++i;
            if (i >= size)
                return static_cast<MusicXMLElement>(e);
        }
        slot = (slot + 1) % kSlots;
    }
    return MusicXMLElement::Other;
}

} // namespace

MusicXMLElement musicXMLElementOf(QByteArrayView name)
{
    return lookUp(name.data(), name.size(), false);
}

MusicXMLElement musicXMLElementOf(QByteArrayView name, const char *textEnd)
{
    // Sixteen bytes may be read only if the text goes on that far from the name's start, even when
    // the name itself is shorter.
    return lookUp(name.data(), name.size(), textEnd - name.data() >= 16);
}

MusicXMLElement musicXMLElementOf(QStringView name)
{
    // Every name of the table is ASCII and short.
    char ascii[32];
    if (name.size() > qsizetype(sizeof ascii))
        return MusicXMLElement::Other;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // The cast below would cut a wider character to its low byte: U+0174 would become 0x74, a
        // plain "t", and could match a name.
        if (name[i].unicode() >= 0x80)
            return MusicXMLElement::Other;
        ascii[i] = static_cast<char>(name[i].unicode());
    }
    return musicXMLElementOf(QByteArrayView(ascii, name.size()));
}

const QString &musicXMLElementName(MusicXMLElement element)
{
    // Built once, so callers get a lasting reference. Count_ is no valid argument, as it lies one
    // past the end.
    static const std::array<QString, kCount> names = [] {
        std::array<QString, kCount> all;
        for (int e = 0; e < kCount; ++e)
            all[e] = QString::fromLatin1(kNames[e]);
        return all;
    }();
    return names[static_cast<int>(element)];
}

} // namespace orvel
