#pragma once
#include <QByteArray>
#include <QString>

#include <cstdint>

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

    // The text so far, ending with a line break once the outermost value is closed.
    QByteArray takeBytes();

  private:
    void beforeValue();
    void newline();

    QByteArray m_out;
    int m_depth = 0;
    bool m_firstInContainer = true;
    bool m_afterKey = false;
};

} // namespace orvel
