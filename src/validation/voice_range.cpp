#include "validation/voice_range.h"

#include "base/bounded_file.h"
#include "base/support_folder.h"
#include "base/text_readers.h"
#include "validation/voice_folder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

namespace orvel {

namespace {

struct VoiceRangeState
{
    std::optional<QString> neutrinoDirectory;
    std::optional<QString> selectedVoice;
    bool configured = false;
    QHash<QString, VoiceRange::Range> cache;
    uint64_t generation = 0;
};

// A voice's info.toml is a few lines; anything far larger is not one, and a
// FIFO or device in its place is never waited on.
constexpr int64_t kMaxInfoTomlBytes = 65'536;
// The synthesis settings file is a few hundred bytes.
constexpr int64_t kMaxConfigBytes = 1'048'576;

VoiceRangeState &state()
{
    static VoiceRangeState instance;
    return instance;
}

std::optional<VoiceRange::Range> rangeFromModel(const QString &voice)
{
    const VoiceRangeState &s = state();
    if (!s.neutrinoDirectory || s.neutrinoDirectory->isEmpty())
        return std::nullopt;
    // A song's voice name becomes part of a path only as one component that
    // names a voice folder of this NEUTRINO installation.
    if (!VoiceFolder::isListedModelFolder(*s.neutrinoDirectory, voice))
        return std::nullopt;
    const BoundedFile::Result read =
        BoundedFile::read(VoiceFolder::infoFile(*s.neutrinoDirectory, voice), kMaxInfoTomlBytes);
    if (!read.ok())
        return std::nullopt;
    const QString text = QString::fromUtf8(*read.bytes);
    const auto bottom = VoiceRange::tomlInteger(text, QStringLiteral("bottom_key"));
    if (!bottom)
        return std::nullopt;
    const auto top = VoiceRange::tomlInteger(text, QStringLiteral("top_key"));
    if (!top || *bottom >= *top)
        return std::nullopt;
    return VoiceRange::Range{*bottom, *top, voice, true};
}

// Spaces and tabs, and the other space characters, but never a line break.
bool isLineSpace(QChar c)
{
    return c == QLatin1Char('\t') || (c.isSpace() && c.category() == QChar::Separator_Space);
}

QString trimmedOfLineSpace(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isLineSpace(text.at(begin)))
        ++begin;
    while (end > begin && isLineSpace(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

void VoiceRange::configure(const QString &neutrinoDirectory, const QString &selectedVoice)
{
    VoiceRangeState &s = state();
    s.neutrinoDirectory = neutrinoDirectory;
    s.selectedVoice = selectedVoice;
    s.configured = true;
    s.cache.clear();
    ++s.generation;
}

uint64_t VoiceRange::generation() { return state().generation; }

void VoiceRange::resetForTesting()
{
    const uint64_t generation = state().generation;
    state() = VoiceRangeState{};
    state().generation = generation + 1;
}

void VoiceRange::loadConfigIfNeeded()
{
    VoiceRangeState &s = state();
    if (s.configured)
        return;
    s.configured = true;
    if (s.neutrinoDirectory)
        return;
    // Read as any outside file is: a FIFO or a folder of that name is
    // refused at once instead of holding up the first range asked for.
    const BoundedFile::Result read =
        BoundedFile::read(SupportFolder::file(QStringLiteral("config.json")), kMaxConfigBytes);
    if (!read.ok())
        return;
    const QJsonDocument json = QJsonDocument::fromJson(*read.bytes);
    if (!json.isObject())
        return;
    // The two keys of the synthesis settings (NEUTRINOConfig) that say where
    // the voices are and which one sings; a value of another type counts as
    // absent, as it does there.
    const QJsonObject settings = json.object();
    const QJsonValue directory = settings.value(QLatin1String("neutrinoDirectory"));
    const QJsonValue voice = settings.value(QLatin1String("selectedCharacterName"));
    s.neutrinoDirectory = directory.isString() ? directory.toString() : QString();
    s.selectedVoice = voice.isString() ? voice.toString() : QString();
}

VoiceRange::Range VoiceRange::range(const QString &voiceName)
{
    loadConfigIfNeeded();
    VoiceRangeState &s = state();
    const QString voice = voiceName.isEmpty() ? s.selectedVoice.value_or(QString()) : voiceName;
    const auto cached = s.cache.constFind(voice);
    if (cached != s.cache.cend())
        return *cached;
    Range result{defaultLow, defaultHigh, voice, false};
    if (!voice.isEmpty()) {
        if (const auto fromModel = rangeFromModel(voice)) {
            result = *fromModel;
        } else {
            const auto builtIn = builtInRanges().constFind(voice.toUpper());
            if (builtIn != builtInRanges().cend())
                result = Range{builtIn->low, builtIn->high, voice, false};
        }
    }
    s.cache.insert(voice, result);
    return result;
}

const QHash<QString, VoiceRange::Range> &VoiceRange::builtInRanges()
{
    static const QHash<QString, Range> table = [] {
        QHash<QString, Range> t;
        for (const char *name : {"NAKUMO", "RUNO", "SOMA"})
            t.insert(QString::fromLatin1(name), Range{41, 78, QString::fromLatin1(name), false});
        for (const char *name : {"MERROW", "REINA"})
            t.insert(QString::fromLatin1(name), Range{41, 86, QString::fromLatin1(name), false});
        return t;
    }();
    return table;
}

std::optional<int64_t> VoiceRange::tomlInteger(const QString &text, const QString &key)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\\n\\v\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    for (const QString &rawLine : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const QString line = trimmedOfLineSpace(rawLine);
        if (!line.startsWith(key))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0 || equals + 1 >= line.size())
            continue;
        if (trimmedOfLineSpace(line.left(equals)) != key)
            continue;
        return TextReaders::parseDecimalInteger(trimmedOfLineSpace(line.mid(equals + 1)));
    }
    return std::nullopt;
}

} // namespace orvel
