#include "model/pretty_json_writer.h"

#include <QLocale>

namespace orvel {

void PrettyJsonWriter::newline()
{
    m_out += '\n';
    m_out.append(2 * m_depth, ' ');
}

void PrettyJsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_depth > 0) {
        if (!m_firstInContainer)
            m_out += ',';
        newline();
    }
    m_firstInContainer = false;
}

void PrettyJsonWriter::key(const char *latin1Key)
{
    beforeValue();
    m_out += '"';
    m_out += latin1Key;
    m_out += "\": ";
    m_afterKey = true;
}

void PrettyJsonWriter::beginObject()
{
    beforeValue();
    m_out += '{';
    ++m_depth;
    m_firstInContainer = true;
}

void PrettyJsonWriter::endObject()
{
    --m_depth;
    if (!m_firstInContainer)
        newline();
    m_out += '}';
    m_firstInContainer = false;
    if (m_depth == 0)
        m_out += '\n';
}

void PrettyJsonWriter::beginArray()
{
    beforeValue();
    m_out += '[';
    ++m_depth;
    m_firstInContainer = true;
}

void PrettyJsonWriter::endArray()
{
    --m_depth;
    if (!m_firstInContainer)
        newline();
    m_out += ']';
    m_firstInContainer = false;
    if (m_depth == 0)
        m_out += '\n';
}

void PrettyJsonWriter::value(int64_t number)
{
    beforeValue();
    m_out += QByteArray::number(static_cast<qlonglong>(number));
}

void PrettyJsonWriter::value(double number)
{
    beforeValue();
    m_out += QByteArray::number(number == 0 ? 0.0 : number, 'g', QLocale::FloatingPointShortest);
}

void PrettyJsonWriter::value(bool flag)
{
    beforeValue();
    m_out += flag ? "true" : "false";
}

void PrettyJsonWriter::value(const QString &text)
{
    beforeValue();
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = text.toUtf8();
    m_out += '"';
    for (const char c : utf8) {
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                m_out += "\\u00";
                m_out += hex[(c >> 4) & 0xF];
                m_out += hex[c & 0xF];
            } else {
                m_out += c;
            }
        }
    }
    m_out += '"';
}

QByteArray PrettyJsonWriter::takeBytes()
{
    return std::exchange(m_out, QByteArray());
}

} // namespace orvel
