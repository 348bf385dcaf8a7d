#pragma once
// The one reading service for Japanese text: MeCab with the IPA dictionary
// splits the text into morphemes and gives each its katakana reading, which
// becomes hiragana. Used by the lyric conversions, the editor's hiragana
// reading of lyrics and the AI lyric commands.
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace MeCab {
class Tagger;
}

namespace orvel {

class HiraganaReadingService {
public:
    // The service over the installed IPA dictionary, created on first use.
    static HiraganaReadingService &shared();

    // A service over the given dictionary folder (one holding sys.dic).
    explicit HiraganaReadingService(QString dictionaryFolder);
    ~HiraganaReadingService();
    HiraganaReadingService(const HiraganaReadingService &) = delete;
    HiraganaReadingService &operator=(const HiraganaReadingService &) = delete;

    // The installed IPA dictionary folder, empty when there is none.
    static QString findDictionaryFolder();

    // Each morpheme's reading in hiragana, or its own text when it has no
    // reading; text between morphemes (spaces) is not copied. None when the
    // dictionary cannot be opened.
    std::optional<QString> reading(const QString &text);
    // The reading, or the text unchanged when the dictionary is missing.
    QString readingOrSurface(const QString &text);

    bool isAvailable();
    // Why the service cannot read, empty while it can.
    QString unavailableReason();

private:
    bool ensureTagger(); // with m_lock held

    QString m_dictionaryFolder;
    std::mutex m_lock;
    bool m_tried = false;
    bool m_warned = false;
    QString m_unavailableReason;
    std::unique_ptr<MeCab::Tagger> m_tagger;
};

} // namespace orvel
