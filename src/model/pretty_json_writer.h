#pragma once
#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <cstring>

namespace orvel {

// Writes pretty-printed JSON straight into bytes: two-space indentation, one
// key or element per line, `"key": value`, "[]" and "{}" when empty, UTF-8,
// a final line break. The caller gives keys in the order they are to appear
// (sorted, for the song file). Far cheaper than building a QJsonDocument for
// a song of 200,000 notes, and the same bytes for the same calls every time.
class PrettyJsonWriter {
  public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // The key of the next value inside an object.
    void key(const char *latin1Key);

    void value(int64_t number);
    // Shortest text that reads back to the same double; -0 is written as 0.
    // The caller checks finiteness: JSON has no NaN or infinity.
    void value(double number);
    void value(bool flag);
    void value(const QString &text);
    // A UUID as upper-case 8-4-4-4-12 hexadecimal text, without braces.
    void value(const QUuid &id);

    // Room for this many bytes, so a long song is written without moving
    // its text as it grows.
    void reserve(qsizetype bytes);

    // The text so far, ending with a line break once the outermost value is closed.
    QByteArray takeBytes();

  private:
    void beforeValue();
    void newline();
    void appendEscapedUtf8(QByteArrayView utf8);
    // The text is written into m_out's bytes directly; m_used of them are
    // the text, the rest room for more.
    char *room(qsizetype bytes)
    {
        if (m_used + bytes > m_out.size())
            grow(bytes);
        return m_out.data() + m_used;
    }
    void put(char c) { *room(1) = c, ++m_used; }
    void put(const char *text, qsizetype size)
    {
        std::memcpy(room(size), text, size);
        m_used += size;
    }
    void grow(qsizetype bytes);

    QByteArray m_out;
    qsizetype m_used = 0;
    int m_depth = 0;
    bool m_firstInContainer = true;
    bool m_afterKey = false;
};

} // namespace orvel
