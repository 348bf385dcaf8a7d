#pragma once

#include <QFont>
#include <QProxyStyle>

namespace orvel {

// The platform style with the application's own settings: tool tips appear
// after 100 ms.
class StudioStyle : public QProxyStyle {
    Q_OBJECT

  public:
    StudioStyle();

    int styleHint(StyleHint hint, const QStyleOption *option = nullptr,
                  const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;

    static constexpr int kToolTipDelayMs = 100;
};

// The application font with the CJK fallback, so Japanese, Chinese and
// Korean text renders whatever the desktop's default font is.
QFont studioApplicationFont(const QFont &base);

} // namespace orvel
