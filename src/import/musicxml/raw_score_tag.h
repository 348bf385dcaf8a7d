#pragma once

#include "import/musicxml/score_tag.h"

#include <QByteArrayView>

namespace orvel {

// A start tag as the streaming reader found it: its attributes stay raw
// bytes of the file until the handlers ask for one.
class RawScoreTag : public ScoreTag {
  public:
    // `pass`: for a measure, the pass of the repeat it is played in.
    RawScoreTag(MusicXMLElement element, QByteArrayView attributes, int64_t pass = 1)
        : ScoreTag(element), m_attributes(attributes), m_pass(pass)
    {
    }

    std::optional<QString> attribute(QLatin1StringView name) const override;
    bool attributeIs(QLatin1StringView name, QLatin1StringView value) const override;
    int64_t measurePass() const override { return m_pass; }
    QString measureNumber() const override;

  private:
    std::optional<QByteArrayView> rawAttribute(QLatin1StringView name) const;

    QByteArrayView m_attributes;
    int64_t m_pass;
};

} // namespace orvel
