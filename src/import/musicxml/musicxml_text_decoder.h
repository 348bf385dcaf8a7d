#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace orvel {

// Turns the bytes of a MusicXML file, whatever its character encoding, into
// UTF-8 text with LF line ends whose XML declaration names UTF-8. Nothing here
// fails: bytes that nothing else reads are read as Windows-1252, and the XML
// test and the XML reader decide what becomes of them.
class MusicXMLTextDecoder {
  public:
    enum class Declared { ShiftJis, EucJp, Latin1, Windows1252 };

    MusicXMLTextDecoder() = delete;

    static QByteArray decodeText(const QByteArray &bytes);
    // The same as text. Text that names no encoding and is not UTF-8 is read
    // as CP932 when that reading is clean and looks Japanese, else as
    // Windows-1252 (as Latin-1 where that decoder refuses a byte), and then
    // `guessedWestern` (when given) is set.
    static QString decodeToText(const QByteArray &bytes, bool *guessedWestern = nullptr);
    // The same as UTF-8, read as decodeToText reads. Bytes that are UTF-8
    // already are normalised where they stand (shared, not copied, when
    // there is nothing to change).
    static QByteArray decodeToUtf8(const QByteArray &bytes, bool *guessedWestern = nullptr);

    // True when the text holds kana. CP932 reads almost any bytes cleanly
    // (a Latin-1 accent and the letter after it make a kanji), so a clean
    // reading proves little; Japanese lyrics and names show their kana.
    static bool readsAsJapanese(QStringView text);

    // True when, after tabs, spaces and line ends, the first byte is "<".
    static bool looksLikeXML(const QByteArray &bytes);

    static std::optional<QString> decodeByteOrderMark(const QByteArray &bytes);
    static std::optional<QString> decodeUTF16WithoutMark(const QByteArray &bytes);
    static std::optional<Declared> declaredEncoding(const QByteArray &bytes);

    // Mark removal, LF line ends and the declaration rewrite.
    static QString normalized(QString text);
    static QByteArray normalizedUtf8(QByteArray text);

  private:
    static std::optional<QString> decodeDeclared(const QByteArray &bytes, Declared encoding);
};

} // namespace orvel
