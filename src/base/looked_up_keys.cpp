/*
 * Collects the keys passed to note() while recording is on, and tells why a key would lack a
 * translation. An atomic flag lets note() return without locking when the record is off; the set
 * behind it is shared by all threads under one mutex. take() empties that set, while problem()
 * uses none of it and works from the table alone.
 */
#include "base/looked_up_keys.h"

#include "base/translation_table.h"

#include <QMutex>
#include <QSet>

#include <algorithm>

namespace orvel {

std::atomic<bool> LookedUpKeys::s_recording{false};

namespace {

struct KeyRecord {
    QMutex mutex;
    QSet<QString> keys;
};

KeyRecord &keyRecord()
{
    static KeyRecord record;
    return record;
}

} // namespace

void LookedUpKeys::setRecording(bool on)
{
    KeyRecord &record = keyRecord();
    const QMutexLocker lock(&record.mutex);
    // Relaxed order is enough, as the flag publishes no other data: the keys have the mutex.
    s_recording.store(on, std::memory_order_relaxed);
    if (!on)
        record.keys.clear();
}

void LookedUpKeys::note(const QString &key)
{
    if (!isRecording() || key.isEmpty())
        return;
    KeyRecord &record = keyRecord();
    const QMutexLocker lock(&record.mutex);
    record.keys.insert(key);
}

QStringList LookedUpKeys::take()
{
    KeyRecord &record = keyRecord();
    QSet<QString> keys;
    {
        const QMutexLocker lock(&record.mutex);
        // The swap keeps the lock short: the copy and sort below work on a set no other thread can
        // reach.
        keys.swap(record.keys);
    }
    QStringList sorted(keys.begin(), keys.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

namespace {

// Kana, kanji, the Japanese marks and the full-width forms: a key written
// without any of them (a key's name with its sharps and flats, a lone "…")
// reads the same in every language.
bool writtenInJapanese(const QString &key)
{
    return std::any_of(key.begin(), key.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) ||
               (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) ||
               (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFF00 && u <= 0xFFEF);
    });
}

} // namespace

QString LookedUpKeys::problem(const TranslationTable &table, const QString &key)
{
    if (!writtenInJapanese(key))
        return {};
    const struct {
        AppLanguage::Lang lang;
        const char *name;
    } languages[] = {{AppLanguage::Lang::En, "English"},
                     {AppLanguage::Lang::Zh, "Chinese"},
                     {AppLanguage::Lang::Ko, "Korean"}};
    for (const auto &language : languages) {
        // The first failing language ends the search, so a key blank in both Chinese and Korean
        // gives only "no Chinese text".
        const QString *text = table.text(key, language.lang);
        if (!text)
            return QStringLiteral("no row");
        if (text->trimmed().isEmpty())
            return QStringLiteral("no %1 text").arg(QLatin1String(language.name));
    }
    return {};
}

} // namespace orvel
