// The shared controls every toolbar and panel uses: the tool buttons in
// their three looks with the dividers, a popover opened under its button,
// and the application's tooltip over a control.
#include "base/app_language.h"
#include "base/ui/popover_frame.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_look.h"
#include "base/ui/studio_tooltip_controller.h"
#include "base/ui/tool_button.h"
#include "screenshot_scene.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include <algorithm>

namespace {

using namespace orvel;

// The top-level windows drawn into one picture where they sit on screen,
// as a compositing desktop shows them.
QPixmap composite(screenshots::Shot &shot, QWidget *host, const QList<QWidget *> &above)
{
    // The picture is only as large as the host, so any part of a window that lies outside the host
    // is cut off at its edge.
    QPixmap picture = shot.grab(host);
    QPainter p(&picture);
    for (QWidget *window : above) {
        // A null or hidden window is passed over. Both positions are in screen coordinates because
        // these are top-level windows: with the host at (200, 200), a window at (260, 350) is
        // drawn at (60, 150).
        if (window && window->isVisible())
            p.drawPixmap(window->geometry().topLeft() - host->geometry().topLeft(),
                         shot.grab(window));
    }
    return picture;
}

} // namespace

// One host window is built once, then for each look it is recoloured, its texts are set again, and
// the popover and tooltip are opened and closed. What is saved is a label holding the joined
// picture, since the three are separate windows.
ORVEL_SCREENSHOT_SCENE(shared_controls)
{
    QWidget host;
    host.setWindowTitle(QStringLiteral("shared controls"));
    host.setGeometry(200, 200, 600, 320);
    host.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&host);
    // Room above the row for the tooltip, which opens above the pointer, and
    // left of the button for the popover centred under it.
    column->setContentsMargins(48, 84, 12, 12);
    auto *row = new QHBoxLayout;
    row->setSpacing(2);
    column->addLayout(row);

    // Returns the button so that the caller can put it into a state. The row already hangs in the
    // host's layout, so adding the button also makes the host its parent and owner.
    auto symbolButton = [&](const QString &symbol) {
        auto *button = new ToolButton(symbol);
        button->setLabelFrame({22, 22});
        row->addWidget(button);
        return button;
    };
    ToolButton *selected = symbolButton(QStringLiteral("gearshape"));
    // The states are set by hand, so they hold through every look without a mouse.
    selected->setSelected(true);
    ToolButton *pressed = symbolButton(QStringLiteral("doc.text"));
    pressed->setDown(true);
    // No state is set on this one; the staged pointer further down rests on it.
    ToolButton *hovered = symbolButton(QStringLiteral("exclamationmark.circle"));
    row->addWidget(new StudioVerticalDivider);
    auto *textButton = new ToolButton;
    textButton->setText(QStringLiteral("4/4"));
    row->addWidget(textButton);
    auto *both = new ToolButton(QStringLiteral("chevron.down"));
    both->setText(QStringLiteral("120"));
    both->setSelected(true);
    row->addWidget(both);
    row->addWidget(new StudioVerticalDivider);
    ToolButton *tinted = symbolButton(QStringLiteral("exclamationmark.shield.fill"));
    tinted->setLabelColor(StudioColor::StudioDanger);
    ToolButton *disabled = symbolButton(QStringLiteral("arrow.up.right.square"));
    disabled->setEnabled(false);
    row->addStretch();

    auto *anchorRow = new QHBoxLayout;
    column->addLayout(anchorRow);
    // Empty for now: its label and the caption are translated, so they are filled in again for
    // each look.
    auto *anchor = new StudioButton(QString());
    anchorRow->addWidget(anchor);
    anchorRow->addStretch();
    column->addStretch();

    // Declared after the host and therefore destroyed before it. As an object on the stack it must
    // not be left for the host to delete.
    PopoverFrame popover(&host);
    auto *content = new QWidget;
    auto *contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(12, 12, 12, 12);
    auto *caption = new QLabel;
    auto *field = new QLineEdit(QStringLiteral("らら"));
    auto *ok = new StudioButton(QStringLiteral("OK"), StudioButton::Kind::Primary);
    contentLayout->addWidget(caption);
    contentLayout->addWidget(field);
    contentLayout->addWidget(ok, 0, Qt::AlignRight);
    popover.setContent(content);
    popover.setContentSize({240, 110});

    StudioTooltipController &tooltip = StudioTooltipController::shared();
    // The tooltip controller is shared by the whole program. The copy is put back at the end, and
    // it also supplies the fields that are not replaced below.
    const StudioTooltipController::Environment saved = tooltip.environment();
    StudioTooltipController::Environment staged = saved;
    // Runs the action at once and ignores the delay, so the tooltip does not depend on real time
    // passing.
    staged.schedule = [](std::chrono::milliseconds, std::function<void()> action) { action(); };
    staged.isApplicationActive = [] { return true; };
    // Worked out at each call, so it follows the button if the layout moves. It refers to a local
    // variable, so this environment must not outlive the scene.
    staged.pointer = [&] { return hovered->mapToGlobal(QPoint(20, 18)); };
    tooltip.setEnvironment(staged);

    shot.eachLook([&] {
        const AppLanguage &language = AppLanguage::shared();
        // The background colour belongs to the look, so a palette set once before the loop would
        // keep the first look's colour.
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, StudioLook::color(StudioColor::StudioBackground));
        host.setPalette(palette);
        anchor->setText(language.localized(QStringLiteral("ファイルマネージャーで表示")));
        caption->setText(language.localized(QStringLiteral("声：設定の声")));
        // The host must be on screen and laid out with its new texts before the popover can be
        // placed by its button.
        host.show();
        shot.settle(20);
        // The popover's content as high as it needs at the text size.
        popover.setContentSize({240, std::max(110, content->sizeHint().height())});
        popover.showAt(anchor);
        StudioTooltipController::hoverChanged(
            true,
            language.localized(QStringLiteral("声：まだ選ばれていません。設定で、声のモデルが入った"
                                              " NEUTRINO の場所を指定すると歌えます。")));
        shot.settle(20);

        QLabel stage;
        stage.setWindowFlag(Qt::FramelessWindowHint);
        stage.setPixmap(composite(shot, &host, {&popover, tooltip.panel()}));
        stage.setGeometry(0, 0, host.width(), host.height());
        shot.save(&stage, QStringLiteral("shared-controls"));

        // Both are closed so that the next look opens them afresh, with its own language and
        // colours.
        StudioTooltipController::hoverChanged(false, QString());
        popover.close();
    });
    // Must come before the scene returns, because the staged pointer function reads a button that
    // is destroyed with the host.
    tooltip.setEnvironment(saved);
    return true;
}
