/*
 * Builds the list of voices from the application state and reports a pressed row through the pick
 * callback. There is no partial update: a change of settings, voices, language, appearance or
 * selection runs rebuild(), which replaces the whole body with rows, a message or a busy bar, as
 * VoicePickerContents decides. Only the audition buttons are carried over from the old rows to the
 * new ones. Separately, showing the list, or finishing a scan while it is visible, asks the
 * audition store to prepare the voices' auditions.
 */
#include "app/ui/voices/voice_picker_list.h"

#include "app/app_state.h"
#include "app/ui/settings/settings_window_controller.h"
#include "app/ui/voices/voice_avatar_binding.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/ui/voices/voice_audition_button.h"
#include "editor/ui/voices/voice_avatar_view.h"
#include "synthesis/audition_store.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvel {

namespace {

constexpr double kTextPoints = 13;

// A row of the list: the whole rectangle picks it, gaps included; the
// audition button keeps its own clicks.
class PickerRow : public QWidget {
  public:
    PickerRow(bool chosen, std::function<void()> pick, QWidget *parent)
        : QWidget(parent), m_chosen(chosen), m_pick(std::move(pick))
    {
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        // Accepting keeps the press from travelling on to the parent widget; the pick itself waits
        // for the release.
        if (event->button() == Qt::LeftButton) {
            event->accept();
            return;
        }
        QWidget::mousePressEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Letting go outside the row cancels the pick.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            // The list may be rebuilt by the pick; leave before it.
            const auto pick = m_pick;
            // Called through the local copy, so the function and the voice it captured outlast
            // this row if the pick removes it.
            pick();
            return;
        }
        QWidget::mouseReleaseEvent(event);
    }
    void paintEvent(QPaintEvent *) override
    {
        if (!m_chosen)
            return;
        QColor fill = StudioLook::color(StudioColor::StudioAccent);
        fill.setAlphaF(0.12);
        QPainter(this).fillRect(rect(), fill);
    }

  private:
    bool m_chosen;
    std::function<void()> m_pick;
};

} // namespace

VoicePickerList::VoicePickerList(AppState &state, QString selected,
                                 std::function<void(const QString &)> onPick, Services services,
                                 QWidget *parent)
    : QWidget(parent), m_state(state), m_selected(std::move(selected)), m_onPick(std::move(onPick)),
      m_services(std::move(services))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    connect(&m_state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        // The settings count too, because the contents depend on the folder and the selected
        // character name held there.
        if (p == AppState::Property::config || p == AppState::Property::characters ||
            p == AppState::Property::charactersLoaded)
            rebuild();
        if (p == AppState::Property::charactersLoaded && isVisible())
            prefetchAuditions();
    });
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &VoicePickerList::rebuild);
    // The pictures' backdrop is a resolved colour.
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this,
            &VoicePickerList::rebuild);
    rebuild();
}

// Null when there is no such row or the row stands for no voice, as only rows with a voice get an
// avatar.
VoiceAvatarView *VoicePickerList::avatar(int index) const
{
    QWidget *shown = row(index);
    return shown ? shown->findChild<VoiceAvatarView *>() : nullptr;
}

VoiceAuditionButton *VoicePickerList::auditionButton(int index) const
{
    QWidget *shown = row(index);
    return shown ? shown->findChild<VoiceAuditionButton *>() : nullptr;
}

// The early return matters: the track panel calls this on each document change, and without it
// every edit of the song would rebuild the rows.
void VoicePickerList::setSelected(const QString &selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    rebuild();
}

void VoicePickerList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    prefetchAuditions();
}

void VoicePickerList::prefetchAuditions()
{
    // Nothing is requested during synthesis or before the voices are loaded. A request skipped
    // here is made at the next show or the next finished load.
    if (m_state.isSynthesizing() || !m_state.charactersLoaded())
        return;
    QStringList names;
    for (const CharacterModel &voice : m_state.characters())
        names.append(voice.name);
    AuditionStore &store = m_services.auditions ? *m_services.auditions : AuditionStore::shared();
    // An empty selection is passed as no voice at all, not as a voice with an empty name.
    store.request(names, m_selected.isEmpty() ? std::nullopt : std::optional<QString>(m_selected),
                  m_state.config());
}

void VoicePickerList::rebuild()
{
    const NEUTRINOConfig &config = m_state.config();
    m_contents = VoicePickerContents::make(config.neutrinoDirectory, m_state.charactersLoaded(),
                                           m_state.characters(), config.selectedCharacterName,
                                           m_selected);
    // A voice's audition button outlives the rows: one that sounds keeps its
    // stop through a rebuild, which any change of the settings makes.
    m_keptAuditions.clear();
    // The buttons still belong to the old rows here. makeRow() moves them to the new ones by voice
    // name: with A and B listed before and B and C now, B's button is moved, C gets a new one and
    // A's goes with its old row.
    for (QWidget *row : std::as_const(m_rows)) {
        if (auto *audition = row->findChild<VoiceAuditionButton *>())
            m_keptAuditions.insert(audition->voice(), audition);
    }
    // These point into the old body, so they are cleared before it goes; the settings button and
    // the bar stay null unless the new contents have them.
    m_rows.clear();
    m_settingsButton = nullptr;
    m_progress = nullptr;
    if (m_body) {
        // Hidden at once, so old and new are not seen together, but deleted later, because a
        // rebuild can start from a click on a row inside this body. The delay also leaves time to
        // move the audition buttons out.
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    switch (m_contents.kind) {
    case VoicePickerContents::Kind::NoFolder:
    case VoicePickerContents::Kind::NoVoices:
        column->addWidget(makeMessage(m_contents.message));
        break;
    case VoicePickerContents::Kind::Scanning: {
        auto *line = new QHBoxLayout;
        line->setContentsMargins(0, 16, 0, 16);
        auto *progress = new QProgressBar(m_body);
        // An empty range makes the bar a busy indicator, since the scan reports no amount done.
        progress->setRange(0, 0);
        progress->setTextVisible(false);
        progress->setFixedSize(64, 6);
        m_progress = progress;
        line->addStretch(1);
        line->addWidget(progress);
        line->addStretch(1);
        column->addLayout(line);
        break;
    }
    case VoicePickerContents::Kind::Rows:
        for (const VoicePickerContents::Row &row : std::as_const(m_contents.rows)) {
            QWidget *shown = makeRow(row);
            m_rows.append(shown);
            column->addWidget(shown);
        }
        break;
    }
    // What is left belongs to voices without a row now; those buttons stay children of the old
    // body and are deleted with it.
    m_keptAuditions.clear();
    layout()->addWidget(m_body);
    updateGeometry();
}

QWidget *VoicePickerList::makeMessage(const QString &text)
{
    auto *box = new QWidget(m_body);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(8);
    auto *label = new StudioLabel(text, StudioLabel::Text::AsWritten, kTextPoints,
                                  StudioColor::StudioTextTertiary, box);
    label->setWordWrap(true);
    column->addWidget(label);
    auto *button = new StudioButton(AppLanguage::shared().localized(QStringLiteral("設定を開く")),
                                    StudioButton::Kind::Standard, box);
    connect(button, &QAbstractButton::clicked, this, [this] {
        if (m_services.openSettings)
            m_services.openSettings();
        else
            SettingsWindowController::shared().show(m_state);
    });
    m_settingsButton = button;
    column->addWidget(button, 0, Qt::AlignLeft);
    return box;
}

QWidget *VoicePickerList::makeRow(const VoicePickerContents::Row &row)
{
    const QString voice = row.voice;
    const QPointer<VoicePickerList> self(this);
    // The row holds its own copy of the voice and a guarded pointer to the list, so a call after
    // the list is gone does nothing.
    auto *shown = new PickerRow(row.chosen, [self, voice] {
        if (self && self->m_onPick)
            self->m_onPick(voice);
    }, m_body);
    shown->setAccessibleName(row.text);
    auto *line = new QHBoxLayout(shown);
    line->setContentsMargins(10, 5, 10, 5);
    line->setSpacing(8);
    line->addWidget(row.chosen
                        ? new SymbolLabel(QStringLiteral("checkmark.circle.fill"), kTextPoints,
                                          StudioColor::StudioAccent, shown)
                        : new SymbolLabel(QStringLiteral("circle"), kTextPoints,
                                          StudioColor::StudioTextFaint, shown));
    if (row.hasVoice) {
        auto *avatar = new VoiceAvatarView(voice, StudioLook::color(StudioColor::StudioBorderStrong), shown);
        avatar->setSources({m_services.images, m_services.colors});
        avatar->setShape(VoiceAvatarView::Shape::RoundedSquare, 5);
        avatar->setFixedSize(24, 24);
        VoiceAvatarBinding::follow(*avatar, m_state);
        line->addWidget(avatar);
    }
    auto *text = new StudioLabel(row.text, StudioLabel::Text::AsWritten, kTextPoints,
                                 StudioColor::StudioText, shown);
    text->setTextInteractionFlags(Qt::NoTextInteraction);
    // Lets clicks on the name reach the row beneath, which would otherwise not be picked there.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(text, 1);
    line->addSpacing(4);
    if (row.hasVoice) {
        // Taking removes the entry, so one button can never be placed in two rows.
        QPointer<VoiceAuditionButton> audition = m_keptAuditions.take(voice);
        if (audition) {
            audition->setParent(shown);
            // Changing the parent hides a widget in Qt, so it must be shown again.
            audition->setVisible(true);
        } else {
            // The settings are given as a function, not a copy, so a button kept through rebuilds
            // can still read the current ones.
            VoiceAuditionButton::Services services{m_services.auditions, m_services.player,
                                                   [state = &m_state] { return state->config(); }};
            audition = new VoiceAuditionButton(voice, services, shown);
        }
        line->addWidget(audition);
    }
    return shown;
}

} // namespace orvel
