/*
 * Shows the MIDI input manager's mode, sources and last pitch, and turns clicks into calls on it.
 * A row never marks itself as chosen: the click calls the manager, its propertyChanged signal
 * names what changed, and the matching method redraws that part from the manager's state. Mode
 * rows are made once and restyled, while source rows are thrown away and made anew. The
 * constructor ends by running all three refresh methods, which fill the view for the first time.
 */
#include "editor/ui/toolbar/midi_input_settings_view.h"

#include "audio/midi_input_manager.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/look_follower.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_symbol.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/symbol_label.h"
#include "base/ui/text_fit.h"
#include "editor/transport/midi_input_texts.h"
#include "editor/ui/toolbar/popover_section_label.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace orvel {

namespace {

using Mode = MIDIInputManager::Mode;

// A plain QWidget paints no ground by itself, so the colour goes in through the palette and needs
// autoFillBackground to show.
QWidget *line()
{
    auto *divider = new QWidget;
    divider->setFixedHeight(1);
    divider->setAutoFillBackground(true);
    QPalette palette = divider->palette();
    palette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBorder));
    divider->setPalette(palette);
    return divider;
}

// A whole-row button drawn as a symbol and one or two lines of text on a
// rounded ground. Its title is an interface text (a mode's name), meant to
// fit whole, or a name from outside (a device's), cut at its end when long.
class ChoiceRow : public QAbstractButton {
  public:
    enum class Title { Interface, Name };

    // The padding and spacing are fixed for the row's life and enter both the measuring and the
    // painting; the rest arrives through set().
    ChoiceRow(Title kind, QMargins padding, int spacing) : m_kind(kind), m_padding(padding), m_spacing(spacing)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        followTextScale(this);
    }
    // An empty detail makes a one-line row with its title centred vertically; otherwise the title
    // is heavier and the detail stands below it. Without a ground the row is left unfilled.
    void set(const QString &symbol, StudioColor symbolColor, const QString &title, const QString &detail,
             std::optional<QColor> ground)
    {
        m_symbol = symbol;
        m_symbolColor = symbolColor;
        m_title = title;
        m_detail = detail;
        m_ground = ground;
        setAccessibleName(title);
        // A different detail can change the height, so the layout has to ask again; update() alone
        // would only repaint at the old size.
        updateGeometry();
        update();
    }
    // No width is known yet at this point, so the height is worked out for the usual one; layouts
    // then ask heightForWidth() with the real width.
    QSize sizeHint() const override { return {200, heightForWidth(kNaturalWidth)}; }
    bool hasHeightForWidth() const override { return true; }
    // A long description wraps rather than being cut.
    int heightForWidth(int width) const override
    {
        // A title 15 high, a detail of 12 and a padding of 6 above and below give 15 + 1 + 12 + 12
        // = 40. Without a detail the row is 15 + 12 = 27 high.
        int height = QFontMetrics(titleFont()).height();
        if (!m_detail.isEmpty())
            height += 1 + detailRect(width).height();
        return height + m_padding.top() + m_padding.bottom();
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before anything is drawn, so the ground, symbol and text all dim together.
        if (isDown())
            p.setOpacity(0.6);
        if (m_ground) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 4, 4);
            p.fillPath(path, *m_ground);
        }
        const double symbol = TextScale::shared().fontSize(12);
        const QRect area = rect().marginsRemoved(m_padding);
        // QRect's centre is a whole pixel index, and adding 0.5 turns it into a coordinate: with
        // top 6 and height 15 it is 13, and 13.5 is the true middle.
        p.drawPixmap(QPointF(area.left(), area.center().y() + 0.5 - symbol / 2),
                     studioSymbol(m_symbol, StudioLook::color(m_symbolColor), symbol, devicePixelRatioF()));
        // The symbol's scaled size and the spacing are also subtracted in textWidth(); a change to
        // one must be made in the other, or the detail is measured at a width it isn't drawn at.
        const int textLeft = area.left() + static_cast<int>(symbol) + m_spacing;
        const QRect textArea(textLeft, area.top(), area.right() - textLeft, area.height());
        const QFontMetrics titleMetrics(titleFont());
        p.setFont(titleFont());
        p.setPen(StudioLook::color(StudioColor::StudioText));
        const QString title =
            m_kind == Title::Interface
                ? TextFit::elided(titleMetrics, m_title, Qt::ElideRight, textArea.width(), this)
                : TextFit::shortened(titleMetrics, m_title, Qt::ElideRight, textArea.width());
        if (m_detail.isEmpty()) {
            p.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter, title);
            return;
        }
        // The title gets just its own line height, and the detail starts one pixel below it, the
        // same 1 that heightForWidth() adds.
        p.drawText(QRect(textArea.left(), textArea.top(), textArea.width(), titleMetrics.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, title);
        p.setFont(detailFont());
        p.setPen(StudioLook::color(StudioColor::StudioTextSecondary));
        p.drawText(QRect(textArea.left(), textArea.top() + titleMetrics.height() + 1, textArea.width(),
                         textArea.height() - titleMetrics.height() - 1),
                   Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_detail);
    }

  private:
    static constexpr int kNaturalWidth = 312; // the popover's width less its padding

    // With a width of 312, a padding of 6 on each side, a symbol of 12 and a spacing of 8, the
    // text has 312 - 12 - 12 - 8 = 280.
    int textWidth(int width) const
    {
        return width - m_padding.left() - m_padding.right() - static_cast<int>(TextScale::shared().fontSize(12)) -
               m_spacing;
    }
    QRect detailRect(int width) const
    {
        // The great height lets the text wrap to as many lines as it needs. The width is held to
        // at least 1, since a very narrow row would make it zero or negative.
        return QFontMetrics(detailFont()).boundingRect(QRect(0, 0, std::max(1, textWidth(width)), 10000),
                                                       Qt::TextWordWrap, m_detail);
    }
    QFont titleFont() const
    {
        // The weight depends on whether there is a detail, so measuring and painting both take the
        // font from here and agree on its metrics.
        QFont font = scaledFont(12);
        font.setWeight(m_detail.isEmpty() ? QFont::Normal : QFont::DemiBold);
        return font;
    }
    static QFont detailFont()
    {
        QFont font = scaledFont(10);
        font.setWeight(QFont::Medium);
        return font;
    }

    Title m_kind;
    QMargins m_padding;
    int m_spacing;
    QString m_symbol;
    StudioColor m_symbolColor = StudioColor::StudioTextTertiary;
    QString m_title;
    QString m_detail;
    std::optional<QColor> m_ground;
};

} // namespace

// The manager is held by reference and must outlive the view.
MIDIInputSettingsView::MIDIInputSettingsView(MIDIInputManager &midi, QWidget *parent) : QWidget(parent), m_midi(midi)
{
    setFixedWidth(kWidth);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(new SymbolLabel(QStringLiteral("pianokeys"), 13, StudioColor::StudioAccent));
    auto *title =
        new StudioLabel(QStringLiteral("MIDIキーボード入力"), StudioLabel::Text::LookedUp, 13, StudioColor::StudioText);
    title->setWeight(QFont::DemiBold);
    header->addWidget(title);
    header->addStretch(1);
    auto *rescan = new StudioSymbolButton(QStringLiteral("arrow.clockwise"));
    rescan->setLabelFrame({18, 18});
    attachStudioTooltip(rescan, [] { return AppLanguage::shared().localized(QStringLiteral("MIDIソースを再スキャン")); });
    // This only asks for a new scan; the source rows change when the manager reports its
    // availableSources.
    connect(rescan, &QAbstractButton::clicked, this, [this] { m_midi.refreshSources(); });
    m_rescan = rescan;
    header->addWidget(rescan);
    column->addLayout(header);
    column->addWidget(line());

    auto *modes = new QVBoxLayout;
    modes->setSpacing(6);
    modes->addWidget(popoverSectionLabel(QStringLiteral("slider.horizontal.3"),
                                          QStringLiteral("入力モード"), 12, QFont::DemiBold));
    auto *modeRows = new QVBoxLayout;
    modeRows->setSpacing(4);
    // Rows are appended in the order of kModes, and refreshModes() relies on that to find a row's
    // mode from its index.
    for (Mode mode : MIDIInputManager::kModes) {
        auto *row = new ChoiceRow(ChoiceRow::Title::Interface, {6, 6, 6, 6}, 8);
        // Clicking the current mode does nothing. The mode is captured by value because the loop
        // variable is gone by the time of the click.
        connect(row, &QAbstractButton::clicked, this, [this, mode] {
            if (m_midi.mode() != mode)
                m_midi.setMode(mode);
        });
        modeRows->addWidget(row);
        m_modeRows.append(row);
    }
    modes->addLayout(modeRows);
    column->addLayout(modes);
    column->addWidget(line());

    auto *sources = new QVBoxLayout;
    sources->setSpacing(6);
    sources->addWidget(popoverSectionLabel(QStringLiteral("cable.connector"),
                                            QStringLiteral("入力ソース"), 12, QFont::DemiBold));
    m_sources = new QVBoxLayout;
    m_sources->setSpacing(6);
    sources->addLayout(m_sources);
    column->addLayout(sources);

    // The divider belongs to this block, so hiding the block takes away the line together with the
    // text.
    m_lastInput = new QWidget;
    auto *lastColumn = new QVBoxLayout(m_lastInput);
    lastColumn->setContentsMargins(0, 0, 0, 0);
    lastColumn->setSpacing(14);
    lastColumn->addWidget(line());
    auto *lastRow = new QHBoxLayout;
    lastRow->setSpacing(6);
    lastRow->addWidget(new SymbolLabel(QStringLiteral("music.note"), 12, StudioColor::StudioAccent));
    m_lastInputLabel = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 12, StudioColor::StudioTextSecondary);
    lastRow->addWidget(m_lastInputLabel);
    lastRow->addStretch(1);
    lastColumn->addLayout(lastRow);
    column->addWidget(m_lastInput);

    connect(&midi, &MIDIInputManager::propertyChanged, this, [this](MIDIInputManager::Property property) {
        using P = MIDIInputManager::Property;
        switch (property) {
        case P::mode:
            refreshModes();
            break;
        case P::availableSources:
        // A changed connection rebuilds the rows too, since the check mark and the strength of the
        // ground depend on it.
        case P::connectedSourceRef:
            rebuildSources();
            break;
        case P::lastInputPitch:
            refreshLastInput();
            break;
        // Held pitches are not shown in this view, so nothing needs redrawing.
        case P::heldPitches:
            break;
        }
    });
    refreshModes();
    rebuildSources();
    refreshLastInput();
}

// Restyles every mode row, not just the new choice, so the row chosen before loses its mark and
// tint.
void MIDIInputSettingsView::refreshModes()
{
    const QColor tint = StudioLook::color(StudioColor::StudioAccentFill);
    for (qsizetype i = 0; i < m_modeRows.size(); ++i) {
        const Mode mode = MIDIInputManager::kModes[static_cast<size_t>(i)];
        const bool current = mode == m_midi.mode();
        // The cast holds because the constructor puts nothing but ChoiceRow objects into
        // m_modeRows.
        static_cast<ChoiceRow *>(m_modeRows[i])
            ->set(current ? QStringLiteral("largecircle.fill.circle") : QStringLiteral("circle"),
                  current ? StudioColor::StudioAccent : StudioColor::StudioTextTertiary, MIDIInputTexts::modeName(mode),
                  MIDIInputTexts::modeDescription(mode), current ? std::optional<QColor>(tint) : std::nullopt);
    }
}

void MIDIInputSettingsView::rebuildSources()
{
    // A row may be rebuilt from inside its own click: let it finish first.
    while (QLayoutItem *item = m_sources->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // Taking the item from the layout leaves the widget visible where it was, and
            // deleteLater() acts only later, so it is hidden now to keep it from showing among the
            // new rows.
            widget->hide();
            widget->deleteLater();
        }
        // takeAt() hands the layout item over to the caller, and deleting it does not delete the
        // widget.
        delete item;
    }
    // The old pointers are dropped now, before the widgets behind them are destroyed. m_empty
    // stays null unless there are no sources.
    m_sourceRows.clear();
    m_empty = nullptr;
    if (m_midi.availableSources().isEmpty()) {
        m_empty = new QWidget;
        auto *column = new QVBoxLayout(m_empty);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(6);
        auto *notice = new QHBoxLayout;
        notice->setContentsMargins(6, 6, 6, 6);
        notice->setSpacing(6);
        notice->addWidget(new SymbolLabel(QStringLiteral("exclamationmark.circle"), 12, StudioColor::StudioWarning));
        notice->addWidget(new StudioLabel(QStringLiteral("MIDIデバイスが見つかりません"), StudioLabel::Text::LookedUp, 12,
                                          StudioColor::StudioTextSecondary));
        notice->addStretch(1);
        column->addLayout(notice);
        auto *hint = new StudioLabel(QStringLiteral("MIDIキーボードをUSB等で接続して「再スキャン」してください。"),
                                     StudioLabel::Text::LookedUp, 10, StudioColor::StudioTextTertiary);
        // The view's width is fixed, so a long hint has to grow downwards.
        hint->setWordWrap(true);
        column->addWidget(hint);
        m_sources->addWidget(m_empty);
        return;
    }
    QColor raised = StudioLook::color(StudioColor::StudioRaised);
    for (const MIDIInputManager::Source &source : m_midi.availableSources()) {
        const bool connected = m_midi.connectedSourceRef() == source.endpointRef;
        QColor ground = raised;
        // Unconnected sources get the same ground at half its alpha, for example 0.5 instead of 1.
        if (!connected)
            ground.setAlphaF(raised.alphaF() * 0.5f);
        auto *row = new ChoiceRow(ChoiceRow::Title::Name, {8, 5, 8, 5}, 6);
        row->set(connected ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"),
                 connected ? StudioColor::StudioSuccess : StudioColor::StudioTextTertiary, source.displayName, QString(),
                 ground);
        // Copied for the lambda, which runs at a later click when the loop's source reference no
        // longer exists.
        const uint32_t ref = source.endpointRef;
        // The row works as a switch: a click on the connected source disconnects it, and a click
        // on another connects that one. The state is read at the click, not when the row was made.
        connect(row, &QAbstractButton::clicked, this, [this, ref] {
            if (m_midi.connectedSourceRef() == ref)
                m_midi.disconnect();
            else
                m_midi.connect(ref);
        });
        m_sources->addWidget(row);
        m_sourceRows.append(row);
    }
}

// The test is whether a pitch is present, not its value, so pitch 0 is shown like the others.
void MIDIInputSettingsView::refreshLastInput()
{
    const std::optional<int> pitch = m_midi.lastInputPitch();
    m_lastInput->setVisible(pitch.has_value());
    if (pitch)
        m_lastInputLabel->setSource(MIDIInputTexts::lastInputText(*pitch));
}

QString MIDIInputSettingsView::lastInputText() const
{
    // The label keeps its last text while the block is hidden, so the manager is asked first and
    // an absent pitch gives an empty string.
    return m_midi.lastInputPitch() ? m_lastInputLabel->text() : QString();
}

void MIDIInputSettingsView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioPanel));
}

} // namespace orvel
