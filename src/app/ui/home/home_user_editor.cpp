/*
 * Lets the user edit the display name and choose or remove the icon. Typing goes straight to the
 * settings and out through nameEdited(), while choosing an icon is passed on to the owner as a
 * signal. The constructor builds empty controls and connects them, then refreshTexts() and
 * refreshIcon() fill them in. The same two methods run again on changes of language, text size,
 * appearance or pictures, so everything that depends on these belongs there.
 */
#include "app/ui/home/home_user_editor.h"

#include "app/home/home_view_rules.h"
#include "app/ui/home/home_pictures.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_look.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

namespace orvel {

namespace {

QString lookUp(const char *key)
{
    // The Japanese text itself is the lookup key, so changing a literal also changes which
    // translation is found.
    return AppLanguage::shared().localized(QString::fromUtf8(key));
}

void recolour(QLabel *label, StudioColor color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, StudioLook::color(color));
    label->setPalette(palette);
}

} // namespace

// `defaults` must not be null: the constructor reads the stored name from it at once.
HomeUserEditor::HomeUserEditor(std::shared_ptr<QSettings> defaults, QWidget *parent)
    : QWidget(parent), m_defaults(std::move(defaults)), m_title(new QLabel(this)),
      m_field(new QLineEdit(this)), m_choose(new StudioButton(QString(), StudioButton::Kind::Standard, this)),
      m_remove(new StudioButton(QString(), StudioButton::Kind::Standard, this)),
      m_note(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);
    column->addWidget(m_title);

    m_field->setFixedWidth(kFieldWidth);
    m_field->setText(m_defaults->value(QLatin1String(HomeViewRules::kDisplayNameKey)).toString());
    // textEdited reports typing but not setText(), so loading the stored name is not written back
    // or announced.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        // Stored before the signal goes out, so a listener that reads the settings already finds
        // the new name. An emptied field is stored as an empty string.
        m_defaults->setValue(QLatin1String(HomeViewRules::kDisplayNameKey), text);
        Q_EMIT nameEdited(text);
    });
    column->addWidget(m_field);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_choose);
    buttons->addWidget(m_remove);
    buttons->addStretch(1);
    column->addLayout(buttons);
    // Forwards the click as a signal; the editor does not open the chooser itself.
    connect(m_choose, &QAbstractButton::clicked, this, &HomeUserEditor::chooseIconRequested);
    connect(m_remove, &QAbstractButton::clicked, this, [this] {
        if (HomePictures::shared().removeUserIcon)
            HomePictures::shared().removeUserIcon();
        // The store's change notice refreshes this too; without one it
        // still goes at once.
        refreshIcon();
    });

    m_note->setWordWrap(true);
    m_note->setFixedWidth(kFieldWidth);
    m_note->setTextFormat(Qt::PlainText);
    column->addWidget(m_note);

    // The editor is the context, so the notices stop when it is destroyed.
    if (HomePictures::shared().observe)
        HomePictures::shared().observe(this, [this] { refreshIcon(); });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &HomeUserEditor::refreshTexts);
    connect(&TextScale::shared(), &TextScale::sizeChanged, this, &HomeUserEditor::refreshTexts);
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            &HomeUserEditor::refreshTexts);
    // The labels and buttons were made without text, so this first call is what gives them any.
    refreshTexts();
    refreshIcon();
}

double HomeUserEditor::titleFontSize() const
{
    return TextScale::shared().scaled(14);
}

double HomeUserEditor::noteFontSize() const
{
    return TextScale::shared().scaled(12);
}

void HomeUserEditor::refreshTexts()
{
    // The sizes come from TextScale at each call, so the fonts are built anew here rather than
    // once in the constructor.
    QFont title = fixedFont(titleFontSize(), font());
    title.setBold(true);
    m_title->setFont(title);
    m_title->setText(lookUp("名前とアイコン"));
    recolour(m_title, StudioColor::StudioText);

    m_field->setPlaceholderText(lookUp("名前"));
    m_choose->setText(lookUp("アイコンを選ぶ…"));
    m_remove->setText(lookUp("アイコンを外す"));

    QFont note = fixedFont(noteFontSize(), font());
    m_note->setFont(note);
    m_note->setText(lookUp("名前とアイコンは このコンピューターの中にだけ置きます。どこへも送りません。"));
    recolour(m_note, StudioColor::StudioTextTertiary);
    // The background colour is looked up in paintEvent(), so a change of appearance needs this
    // repaint.
    update();
}

void HomeUserEditor::refreshIcon()
{
    const auto &userIcon = HomePictures::shared().userIcon;
    // The remove button shows just while there is an icon to remove. The hook is tested first
    // because calling an empty std::function throws.
    m_remove->setVisible(userIcon && userIcon().has_value());
}

void HomeUserEditor::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
}

} // namespace orvel
