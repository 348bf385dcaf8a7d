/*
 * Runs text through ICU transliterators that are built on first use and shared by all threads.
 * apply fetches the entry for its kind from cached, which builds it once, then transforms a
 * private copy of the text under that entry's lock. An entry whose build failed stays null, and
 * apply then returns its input.
 */
#include "lyrics/string_transform.h"

#include <QDebug>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

namespace orvel {

namespace {

const char *transformId(StringTransform::Kind kind)
{
    switch (kind) {
    case StringTransform::Kind::HalfwidthToFullwidth:
        return "Halfwidth-Fullwidth";
    case StringTransform::Kind::KatakanaToHiragana:
        return "Katakana-Hiragana";
    case StringTransform::Kind::LatinToHiragana:
        return "Latin-Hiragana";
    }
    return "Any-Null";
}

// One transform with its own lock: a transliterator instance must not be used
// by two threads at once.
struct CachedTransform {
    std::once_flag built;
    std::unique_ptr<icu::Transliterator> transliterator;
    std::mutex use;
};

CachedTransform &cached(StringTransform::Kind kind)
{
    // Indexed by the value of Kind, so a new kind needs a larger array as well as a name in
    // transformId.
    static CachedTransform transforms[3];
    CachedTransform &entry = transforms[static_cast<int>(kind)];
    // A failed build returns normally and so counts as done: it is neither tried nor logged again.
    std::call_once(entry.built, [&entry, kind] {
        UErrorCode status = U_ZERO_ERROR;
        entry.transliterator.reset(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8(transformId(kind)), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            entry.transliterator.reset();
            qWarning().noquote() << QStringLiteral("[StringTransform] ⚠ %1 is unavailable: %2")
                                        .arg(QLatin1String(transformId(kind)),
                                             QLatin1String(u_errorName(status)));
        }
    });
    return entry;
}

} // namespace

QString StringTransform::apply(Kind kind, const QString &text)
{
    if (text.isEmpty())
        return text;
    CachedTransform &entry = cached(kind);
    if (!entry.transliterator)
        return text;
    icu::UnicodeString buffer(reinterpret_cast<const UChar *>(text.utf16()),
                              static_cast<int32_t>(text.size()));
    {
        // Only the shared transliterator needs the lock; the buffer belongs to this call.
        const std::lock_guard<std::mutex> lock(entry.use);
        entry.transliterator->transliterate(buffer);
    }
    // The length is read afresh because a transform can change it: "ka" becomes the single "か".
    return QString(reinterpret_cast<const QChar *>(buffer.getBuffer()), buffer.length());
}

} // namespace orvel
