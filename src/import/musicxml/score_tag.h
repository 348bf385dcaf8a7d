#pragma once

#include "import/musicxml/musicxml_element.h"

#include <QLatin1StringView>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

// One element start of a score as the MusicXML handlers see it, whichever
// reader found it: the streaming reader over the file's bytes or the general
// reader over prepared text.
class ScoreTag {
  public:
    virtual ~ScoreTag() = default;

    MusicXMLElement element() const { return m_element; }

    // The attribute's value with references resolved; none when absent.
    virtual std::optional<QString> attribute(QLatin1StringView name) const = 0;
    QString attribute(QLatin1StringView name, const QString &fallback) const
    {
        return attribute(name).value_or(fallback);
    }
    // Whether the attribute is present with this value.
    virtual bool attributeIs(QLatin1StringView name, QLatin1StringView value) const
    {
        const std::optional<QString> found = attribute(name);
        return found && *found == value;
    }

    // For a measure: the pass of the repeat it is played in (1 for the
    // first) and the number the file gives it ("" when none).
    virtual int64_t measurePass() const = 0;
    virtual QString measureNumber() const = 0;

  protected:
    explicit ScoreTag(MusicXMLElement element) : m_element(element) {}

  private:
    MusicXMLElement m_element;
};

} // namespace orvel
