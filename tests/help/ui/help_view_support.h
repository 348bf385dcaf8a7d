#pragma once
// What the welcome, introduction and terms view tests share: the look and
// language put back after each test, and walks over the labels a view shows.
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvel::testing {

// Puts the appearance, the text size and the language back when it goes.
class LookAndLanguage {
  public:
    LookAndLanguage()
        : m_appearance(StudioLook::appearance()), m_size(TextScale::shared().size()),
          m_language(AppLanguage::shared().language())
    {
    }
    ~LookAndLanguage()
    {
        StudioLook::setAppearance(m_appearance);
        TextScale::shared().setSize(m_size);
        AppLanguage::shared().setLanguage(m_language);
    }

  private:
    Appearance m_appearance;
    TextScale::Size m_size;
    AppLanguage::Lang m_language;
};

inline void showActive(QWidget &view)
{
    view.show();
    QApplication::setActiveWindow(&view);
    (void)QTest::qWaitForWindowActive(&view, 2000);
    QCoreApplication::processEvents();
    if (view.layout())
        view.layout()->activate();
}

inline QImage renderWidget(QWidget &widget)
{
    widget.ensurePolished();
    if (widget.layout())
        widget.layout()->activate();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image);
    return image;
}

// The labels a user can see, with their widget's name.
inline QList<QLabel *> visibleLabels(const QWidget &view)
{
    QList<QLabel *> shown;
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->isVisibleTo(&view) && !label->text().isEmpty())
            shown.append(label);
    return shown;
}

inline QLabel *labelShowing(const QWidget &view, const QString &text)
{
    for (QLabel *label : view.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

inline bool hasJapanese(const QString &text)
{
    // Kana only: Chinese shares the ideographs.
    static const QRegularExpression kana(QStringLiteral("[\\x{3040}-\\x{30FF}]"));
    return text.contains(kana);
}

// Texts still in Japanese while the language is English, other than the
// labels named in `allowed` (by object name).
inline QStringList japaneseLeft(const QWidget &view, const QStringList &allowed)
{
    QStringList left;
    for (QLabel *label : visibleLabels(view))
        if (hasJapanese(label->text()) && !allowed.contains(label->objectName()))
            left << label->text();
    for (QAbstractButton *button : view.findChildren<QAbstractButton *>())
        if (button->isVisibleTo(&view) && hasJapanese(button->text()))
            left << button->text();
    return left;
}

} // namespace orvel::testing
