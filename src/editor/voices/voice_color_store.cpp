/*
 * Keeps the users' colour choices and the automatic colours of the known voices in two maps, and
 * answers a lookup from the first that has the voice, falling back to a hash of the name. Changes
 * to the choices go through one path that replaces the map, signals and then writes the settings.
 * The automatic colours are recomputed from the whole name list when it changes and are not
 * stored.
 */
#include "editor/voices/voice_color_store.h"

#include "base/color_functions.h"
#include "base/user_defaults.h"

#include <QSettings>
#include <QVariantMap>

#include <algorithm>
#include <array>
#include <cstdint>

namespace orvel {

namespace {

constexpr uint32_t kFnvOffsetBasis = 2166136261u;
constexpr uint32_t kFnvPrime = 16777619u;

// Names in Unicode scalar order after canonical composition (UTF-16 order
// would put characters beyond the BMP before U+E000...U+FFFF).
bool scalarOrderLess(const std::pair<QList<uint>, qsizetype> &a,
                     const std::pair<QList<uint>, qsizetype> &b)
{
    // Compares code points one by one. The index is left out, so the stable sort keeps equal names
    // in the order given.
    return a.first < b.first;
}

QHash<QString, QString> loadOverrides(QSettings *defaults)
{
    if (!defaults)
        return {};
    const QVariant stored = defaults->value(QLatin1String(VoiceColorStore::kSettingsKey));
    // An absent key gives an invalid QVariant, which ends here too.
    if (stored.typeId() != QMetaType::QVariantMap)
        return {};
    QHash<QString, QString> overrides;
    const QVariantMap map = stored.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One value of another shape means the whole entry is not ours to trust.
        if (it.value().typeId() != QMetaType::QString)
            return {};
        overrides.insert(it.key(), it.value().toString());
    }
    return overrides;
}

} // namespace

// The overrides are loaded through m_defaults, not the parameter, which has been moved from by
// then. This needs m_defaults to stay declared before m_overrides in the class.
VoiceColorStore::VoiceColorStore(std::shared_ptr<QSettings> defaults, QObject *parent)
    : QObject(parent), m_defaults(std::move(defaults)), m_overrides(loadOverrides(m_defaults.get()))
{
}

VoiceColorStore::~VoiceColorStore() = default;

VoiceColorStore &VoiceColorStore::shared()
{
    // Lives for the whole run, like the other application-wide stores.
    static VoiceColorStore *const store = new VoiceColorStore(openUserDefaults());
    return *store;
}

const QStringList &VoiceColorStore::palette()
{
    // The chroma scaling runs once, on the first call; later calls return the same list.
    static const QStringList colors = [] {
        static constexpr std::array<const char *, kPaletteSize> bases = {
            "#33CCBB", "#FFBBCC", "#BB88EE", "#DD4444", "#BBDD22",
            "#FFDD44", "#FF66BB", "#CCAA88", "#8888CC", "#BB6688",
        };
        QStringList softened;
        for (const char *base : bases)
            softened.append(chromaScaledHex(QString::fromLatin1(base), 0.5));
        return softened;
    }();
    return colors;
}

int VoiceColorStore::paletteIndex(const QString &name)
{
    uint32_t hash = kFnvOffsetBasis;
    for (const char byte : name.toUtf8()) {
        // The cast keeps bytes from 0x80 up from being sign-extended where char is signed, which
        // would change the hash of a non-ASCII name.
        hash ^= static_cast<uint8_t>(byte);
        // Unsigned overflow wraps modulo 2^32, as FNV-1a requires. The name "a" hashes to
        // 3826002220 and so gets slot 0.
        hash *= kFnvPrime;
    }
    return static_cast<int>(hash % kPaletteSize);
}

QHash<QString, QString> VoiceColorStore::assignColors(const QStringList &names)
{
    QList<std::pair<QList<uint>, qsizetype>> order;
    order.reserve(names.size());
    // The composed form serves only the sorting; the index leads back to the name as given, which
    // is what gets hashed and used as the key.
    for (qsizetype i = 0; i < names.size(); ++i)
        order.append({names[i].normalized(QString::NormalizationForm_C).toUcs4(), i});
    std::stable_sort(order.begin(), order.end(), scalarOrderLess);

    const QStringList &colors = palette();
    std::array<bool, kPaletteSize> used{};
    int usedCount = 0;
    QHash<QString, QString> result;
    for (qsizetype position = 0; position < order.size(); ++position) {
        const QString &name = names[order[position].second];
        int slot = 0;
        if (usedCount == kPaletteSize) {
            // All ten slots are taken, so the position in sorted order decides: position 10 gets
            // slot 0 and position 13 slot 3.
            slot = static_cast<int>(position % kPaletteSize);
        } else {
            slot = paletteIndex(name);
            // Ends because at least one slot is still free in this branch. A name whose hash slot
            // 9 is taken tries 0 next, then 1.
            while (used[slot])
                slot = (slot + 1) % kPaletteSize;
            used[slot] = true;
            ++usedCount;
        }
        result.insert(name, colors[slot]);
    }
    return result;
}

void VoiceColorStore::setCharacterNames(QStringList names)
{
    if (names == m_characterNames)
        return;
    m_characterNames = std::move(names);
    // Sent before the automatic colours are recomputed, so a directly connected slot still reads
    // the previous ones from assigned(); assignedChanged tells when the new ones are in place.
    Q_EMIT characterNamesChanged();
    QHash<QString, QString> assigned = assignColors(m_characterNames);
    // A reordered list, for one, can give the same colours, and then no colour signal is sent.
    if (assigned == m_assigned)
        return;
    m_assigned = std::move(assigned);
    Q_EMIT assignedChanged();
}

std::optional<QString> VoiceColorStore::colorHex(const QString &voice) const
{
    if (voice.isEmpty())
        return std::nullopt;
    // A found override is returned as it stands, even when it is an empty text.
    if (const auto it = m_overrides.constFind(voice); it != m_overrides.cend())
        return *it;
    if (const auto it = m_assigned.constFind(voice); it != m_assigned.cend())
        return *it;
    return palette()[paletteIndex(voice)];
}

void VoiceColorStore::setOverride(const QString &color, const QString &voice)
{
    if (voice.isEmpty())
        return;
    if (const auto it = m_overrides.constFind(voice); it != m_overrides.cend() && *it == color)
        return;
    QHash<QString, QString> overrides = m_overrides;
    overrides.insert(voice, color);
    storeOverrides(std::move(overrides));
}

void VoiceColorStore::removeOverride(const QString &voice)
{
    if (!m_overrides.contains(voice))
        return;
    QHash<QString, QString> overrides = m_overrides;
    overrides.remove(voice);
    storeOverrides(std::move(overrides));
}

void VoiceColorStore::storeOverrides(QHash<QString, QString> overrides)
{
    // The map is in place before the signal, so slots read the new colours, but the settings are
    // written only after the slots have run. Without defaults the change still holds in memory.
    m_overrides = std::move(overrides);
    Q_EMIT overridesChanged();
    if (!m_defaults)
        return;
    QVariantMap stored;
    for (auto it = m_overrides.cbegin(); it != m_overrides.cend(); ++it)
        stored.insert(it.key(), it.value());
    m_defaults->setValue(QLatin1String(kSettingsKey), stored);
}

} // namespace orvel
