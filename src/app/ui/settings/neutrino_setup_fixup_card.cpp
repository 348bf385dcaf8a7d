/*
 * Shows the state of the NEUTRINO folder's programs and runs the repair, drawing itself from four
 * pieces of state: the last probed status, the running flag, the log and the last result. A change
 * to any of them is followed by rebuild(), which discards the body and lays it out again.
 * setFolder() and recheck() reach it through probe(). repair() works in the background, posts its
 * log lines back to the main thread and ends with a probe of its own, so the card shows the folder
 * as the repair left it.
 */
#include "app/ui/settings/neutrino_setup_fixup_card.h"

#include "app/background_task.h"
#include "app/ui/settings/settings_palette.h"
#include "base/app_language.h"
#include "base/ui/card_view.h"
#include "base/ui/clear_layout.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"
#include "editor/ui/toolbar/studio_symbol_button.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace orvel {
namespace {

// The repair's lines, verbatim, on an inset box.
class LogBox : public QWidget {
  public:
    // Takes the lines once and has no way to add more: a growing log is shown by rebuild() making
    // a new box from the whole of m_log.
    explicit LogBox(const QStringList &lines)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(8, 8, 8, 8);
        column->setSpacing(2);
        for (const QString &line : lines) {
            auto *label = new StudioLabel(line, StudioLabel::Text::AsWritten, 14,
                                          SettingsPalette::kTextSecondary);
            label->setFamilyHint(QFont::Monospace);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            column->addWidget(label);
        }
    }

  protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(rect()), 4, 4);
        p.fillPath(shape, StudioLook::color(SettingsPalette::kInsetBackground));
    }
};

} // namespace

NEUTRINOSetupFixupCard::Services NEUTRINOSetupFixupCard::Services::standard()
{
    return {[](const QString &folder) { return NEUTRINOSetupHelper::status(folder); },
            [](const QString &folder, const NEUTRINOSetupHelper::Log &log) {
                return NEUTRINOSetupHelper::repair(folder, log);
            }};
}

// Builds the lasting parts, the header row and the empty body layout, and leaves their changing
// contents to rebuild(). That method uses the icon, the re-check button, the spinner and the body
// without null checks, so it must be called after all four exist. No folder is probed here; the
// card stays at Probing until setFolder().
NEUTRINOSetupFixupCard::NEUTRINOSetupFixupCard(Services services, QWidget *parent)
    : QWidget(parent), m_services(std::move(services))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_icon = new SymbolLabel(QStringLiteral("hourglass"), 14, SettingsPalette::kTextSecondary);
    header->addWidget(m_icon);
    auto *title = new StudioLabel(QStringLiteral("初回実行準備"), StudioLabel::Text::LookedUp, 14,
                                  SettingsPalette::kTextPrimary);
    title->setWeight(QFont::Bold);
    header->addWidget(title);
    header->addStretch(1);
    // Starts without text because rebuild() sets the translated label, at the end of this
    // constructor and again on each language change.
    m_recheck = new StudioButton(QString());
    connect(m_recheck, &QAbstractButton::clicked, this, &NEUTRINOSetupFixupCard::recheck);
    header->addWidget(m_recheck);
    auto *spinner = new QProgressBar;
    // An empty range makes QProgressBar a busy indicator, which suits a repair that reports lines
    // but no percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(60, 8);
    m_spinner = spinner;
    header->addWidget(m_spinner);
    column->addLayout(header);

    m_body = new QVBoxLayout;
    m_body->setSpacing(10);
    column->addLayout(m_body);
    content->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred); // the card's full width
    outer->addWidget(new CardView(content));
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this,
            &NEUTRINOSetupFixupCard::rebuild);
    rebuild();
}

// Probes at once, even while a repair runs. That repair keeps the folder it was started with,
// while the probe after it reads m_folder as it is by then.
void NEUTRINOSetupFixupCard::setFolder(const QString &folder)
{
    m_folder = folder;
    probe();
}

// The order of the tests matters: the status must exist before it is read, and a missing bin
// outranks whatever else was found. With bin present and two programs lacking permission the
// result is Problems; a quarantine mark alone gives the same.
NEUTRINOSetupFixupCard::Outcome NEUTRINOSetupFixupCard::outcome() const
{
    if (!m_status)
        return Outcome::Probing;
    if (!m_status->neutrinoDirOK)
        return Outcome::NoBin;
    if (m_status->quarantineFound || !m_status->executablesMissing.isEmpty())
        return Outcome::Problems;
    return Outcome::Ready;
}

// Runs on the calling thread, and the old status stands until the new one replaces it. Nothing
// resets m_status, so Probing is seen only before the first probe.
void NEUTRINOSetupFixupCard::probe()
{
    m_status = m_services.status(m_folder);
    rebuild();
}

// Does nothing during a repair, which probes by itself when it ends. Otherwise checked() follows
// the probe even when the result is unchanged.
void NEUTRINOSetupFixupCard::recheck()
{
    if (m_running)
        return;
    probe();
    Q_EMIT checked();
}

void NEUTRINOSetupFixupCard::repair()
{
    if (m_running)
        return;
    // Set before rebuild(), which reads it to show the spinner, hide the re-check button and
    // disable the repair button; it also turns away a second call.
    m_running = true;
    m_log.clear();
    m_lastResult.clear();
    rebuild();
    // Lines are posted to the application object, so they can still arrive after the card is gone.
    // The guarded pointer is tested on the main thread, where the card lives, and m_log is changed
    // only there.
    QPointer<NEUTRINOSetupFixupCard> self(this);
    auto log = [self](const QString &line) {
        // Called on the repair's thread: each line reaches the card in order.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, line] {
                if (!self)
                    return;
                self->m_log.append(line);
                self->rebuild();
            },
            Qt::QueuedConnection);
    };
    // The worker gets copies of the repair function and the folder, so it reads no member that the
    // main thread may change meanwhile.
    runInBackground(
        this, [repair = m_services.repair, folder = m_folder, log] { return repair(folder, log); },
        [this](bool succeeded) {
            const AppLanguage &language = AppLanguage::shared();
            m_lastResult = language.localized(succeeded ? QStringLiteral("✅ 解除完了")
                                                        : QStringLiteral("⚠ 解除に失敗した項目があります"));
            // The result text and this flag must be settled before probe(), whose rebuild() shows
            // the one and enables the buttons by the other. The signals come last, so listeners
            // find the new status in place.
            m_running = false;
            probe();
            Q_EMIT checked();
            Q_EMIT repairFinished();
        });
}

QStringList NEUTRINOSetupFixupCard::bodyTexts() const
{
    return m_bodyTexts;
}

void NEUTRINOSetupFixupCard::rebuild()
{
    const AppLanguage &language = AppLanguage::shared();
    m_recheck->setText(language.localized(QStringLiteral("再チェック")));
    m_recheck->setVisible(!m_running);
    m_spinner->setVisible(m_running);

    const Outcome shown = outcome();
    switch (shown) {
    case Outcome::Probing:
        m_icon->setSymbol(QStringLiteral("hourglass"), SettingsPalette::kTextSecondary);
        break;
    case Outcome::NoBin:
        m_icon->setSymbol(QStringLiteral("xmark.octagon.fill"), SettingsPalette::kError);
        break;
    case Outcome::Problems:
        m_icon->setSymbol(QStringLiteral("exclamationmark.triangle.fill"),
                          SettingsPalette::kWarning);
        break;
    case Outcome::Ready:
        m_icon->setSymbol(QStringLiteral("checkmark.seal.fill"), SettingsPalette::kSuccess);
        break;
    }

    // The body's labels, their recorded texts and the repair button belong together and are
    // dropped together. m_repair stays null unless the Problems branch makes a new button.
    clearLayout(m_body);
    m_bodyTexts.clear();
    m_repair = nullptr;
    // Adds a wrapped line to `into`, or to the body when none is given, and records the text the
    // label holds rather than the key passed in, which is what bodyTexts() returns.
    auto addLine = [this](const QString &key, StudioLabel::Text kind, double size,
                          StudioColor colour, QBoxLayout *into = nullptr) {
        auto *label = new StudioLabel(key, kind, size, colour);
        label->setWordWrap(true);
        (into ? into : m_body)->addWidget(label);
        m_bodyTexts << label->text();
        return label;
    };
    if (shown == Outcome::Probing) {
        addLine(QStringLiteral("チェック中..."), StudioLabel::Text::LookedUp, 13,
                SettingsPalette::kTextSecondary);
    } else if (shown == Outcome::NoBin) {
        addLine(QStringLiteral("⚠ bin/ フォルダが見つかりません"), StudioLabel::Text::LookedUp, 13,
                SettingsPalette::kError);
    } else if (shown == Outcome::Problems) {
        auto *list = new QVBoxLayout;
        list->setSpacing(6);
        m_body->addLayout(list);
        // No quarantine mark exists on this platform, so its bullet never shows.
        if (!m_status->executablesMissing.isEmpty()) {
            // Joined from a translated lead-in and program names, so the whole is no lookup key
            // and is shown as written. Missing programs a and b give the lead-in followed by "a,
            // b".
            addLine(language.localized(QStringLiteral("• 実行権限が無いバイナリ：")) +
                        m_status->executablesMissing.join(QStringLiteral(", ")),
                    StudioLabel::Text::AsWritten, 13, SettingsPalette::kWarning, list);
        }
        addLine(QStringLiteral("「ワンクリックで解除」を押すと、ターミナル不要で自動修復します。"),
                StudioLabel::Text::LookedUp, 13, SettingsPalette::kTextSecondary, list);
        // The symbol and the label side by side on the filled face.
        auto *button =
            new StudioSymbolButton(QStringLiteral("wand.and.stars"), StudioButton::Kind::Primary);
        const QString label = language.localized(QStringLiteral("ワンクリックで解除"));
        button->setLabelText(label);
        button->setAccessibleName(label);
        // During a repair the button stays in place but cannot be pressed.
        button->setEnabled(!m_running);
        connect(button, &QAbstractButton::clicked, this, &NEUTRINOSetupFixupCard::repair);
        list->addWidget(button, 0, Qt::AlignLeft);
        m_repair = button;
    } else {
        auto *row = new QHBoxLayout;
        row->setSpacing(6);
        row->addWidget(new SymbolLabel(QStringLiteral("checkmark.seal.fill"), 13,
                                       SettingsPalette::kSuccess));
        StudioLabel *ready = addLine(QStringLiteral("実行準備 OK：このまま合成できます"),
                                     StudioLabel::Text::LookedUp, 13, SettingsPalette::kTextPrimary, row);
        // The line takes the room beside the symbol, so the two stand
        // together at the leading edge.
        row->setStretchFactor(ready, 1);
        m_body->addLayout(row);
    }
    // Independent of the outcome after a probe, so a failed repair's message stands below the
    // problems that remain. repair() clears it first, leaving only the log to grow while it runs.
    if (shown != Outcome::Probing && !m_lastResult.isEmpty())
        addLine(m_lastResult, StudioLabel::Text::AsWritten, 12, SettingsPalette::kTextSecondary);
    if (!m_log.isEmpty())
        m_body->addWidget(new LogBox(m_log));
}

} // namespace orvel
