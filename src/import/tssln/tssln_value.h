#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <variant>

namespace orvel {

// One property value of a VoiSona project tree. A value of a kind the
// reader does not know, or an empty one, is `other`.
class TSSLNValue {
  public:
    enum class Kind { int_, double_, bool_, string, binary, other };

    TSSLNValue() = default;
    static TSSLNValue ofInt(int64_t value) { return TSSLNValue(Payload(value)); }
    static TSSLNValue ofDouble(double value) { return TSSLNValue(Payload(value)); }
    static TSSLNValue ofBool(bool value) { return TSSLNValue(Payload(value)); }
    static TSSLNValue ofString(QString value) { return TSSLNValue(Payload(std::move(value))); }
    static TSSLNValue ofBinary(QByteArray value) { return TSSLNValue(Payload(std::move(value))); }

    Kind kind() const;
    const int64_t *asInt() const { return std::get_if<int64_t>(&m_payload); }
    const double *asDouble() const { return std::get_if<double>(&m_payload); }
    const bool *asBool() const { return std::get_if<bool>(&m_payload); }
    const QString *asString() const { return std::get_if<QString>(&m_payload); }
    const QByteArray *asBinary() const { return std::get_if<QByteArray>(&m_payload); }

    // The readings the importer makes of a property; each takes nothing for
    // a missing property and gives nothing when the value does not read.
    // Numbers, flags and numeric text: a real number is rounded half away
    // from zero and held to ±268,435,455, a non-finite one is 0.
    static std::optional<int64_t> intValue(const TSSLNValue *value);
    // Numbers and flags only; text gives nothing.
    static std::optional<int64_t> plainIntValue(const TSSLNValue *value);
    // Numbers and text read whole as a C-locale number (NaN and infinities kept).
    static std::optional<double> doubleValue(const TSSLNValue *value);
    // The value as a notice place shows it; "?" for binary and unknown values.
    static std::optional<QString> valueText(const TSSLNValue *value);

    friend bool operator==(const TSSLNValue &, const TSSLNValue &) = default;

  private:
    using Payload = std::variant<std::monostate, int64_t, double, bool, QString, QByteArray>;
    explicit TSSLNValue(Payload payload) : m_payload(std::move(payload)) {}

    Payload m_payload;
};

} // namespace orvel
