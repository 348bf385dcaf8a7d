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
// Korean text renders whatever the desktop's default font is, at the body
// size of 13 points at the user's text size (menus, message boxes and file
// dialogs use it, and every view that sets no font of its own).
QFont studioApplicationFont(const QFont &base);

// Makes studioApplicationFont the application's font now and again whenever
// the user's text size changes, for as long as `owner` lives (the
// application itself).
void useStudioApplicationFont(QObject *owner);

} // namespace orvel
