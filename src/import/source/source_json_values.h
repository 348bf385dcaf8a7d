#pragma once
// The value readers shared by the readers of other editors' JSON projects
// (Synthesizer V, Piapro Studio, VOCALOID5). A project is parsed whole and
// each field is then read as the one kind the reader wants; a field of any
// other kind, null, or a missing key (an undefined QJsonValue, as
// QJsonObject::value() gives it) reads as absent, never as an error.

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace orvel {

// A JSON number as a double; true and false count as 1 and 0, because the
// editors write flags and numbers interchangeably. A string, even one that
// spells a number, is absent.
std::optional<double> sourceNumber(const QJsonValue &value);

// A JSON string only; a number is not turned into text.
std::optional<QString> sourceString(const QJsonValue &value);

// true and false, and the numbers 1 and 0; any other value is absent.
std::optional<bool> sourceBool(const QJsonValue &value);

std::optional<QJsonObject> sourceObject(const QJsonValue &value);

// An array all of whose elements are objects. One element of another kind
// makes the whole array absent, so a reader never half-reads a list.
std::optional<QJsonArray> sourceObjectArray(const QJsonValue &value);

// Any array (where only its length matters).
std::optional<QJsonArray> sourceArray(const QJsonValue &value);

} // namespace orvel
