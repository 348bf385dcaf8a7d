/*
 * Runs an issues window over a real editing model and catches what the window would send out.
 * makeView() passes in hooks that write jumps, revealed places and alerts into the public lists,
 * while `answer` decides how an alert is closed. A test puts in a song with useSong(), makes
 * issues for its notes with issue() and hands them over with setIssues(). The hooks hold `this`,
 * so a view must not outlive its fixture.
 */
#pragma once
// Shared set-up of the issues-window tests: an editing model over its own
// settings, Japanese texts, the look put back afterwards, and issues made
// to order on real notes.
#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "editor/editor_fixture.h"
#include "validation/ui/issues_window_view.h"

#include <QApplication>
#include <QTest>

namespace orvel::test {

class IssuesWindowFixture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
        // Look and text size are shared by the whole process, so they are noted before a test can
        // change them.
        m_appearance = StudioLook::appearance();
        m_size = TextScale::shared().size();
    }
    void TearDown() override
    {
        StudioLook::setAppearance(m_appearance);
        TextScale::shared().setSize(m_size);
        EditorFixture::TearDown();
    }

    // A song of `count` notes on one track, a quarter note apart.
    void useSong(int count, const QString &lyric = QStringLiteral("ら"))
    {
        QList<NoteEvent> notes;
        // Note i starts at tick i * 480 and lasts 480: three notes start at 0, 480 and 960,
        // touching but not overlapping.
        for (int i = 0; i < count; ++i)
            notes.append(note(i * 480, 480, 60, lyric));
        model().setDocument(song({track(notes)}));
    }
    QUuid noteID(int index) const { return m_model->document().tracks[0].notes[index].id; }

    static ValidationIssue issue(ValidationIssue::Severity severity, const QString &message,
                                 std::optional<QUuid> note = std::nullopt,
                                 QList<ValidationIssue::Suggestion> suggestions = {})
    {
        ValidationIssue i;
        // Two calls with equal arguments give issues that differ by id alone, which is how a test
        // imitates a second check.
        i.id = ValidationIssue::freshID();
        i.severity = severity;
        i.message = message;
        i.noteID = note;
        i.suggestions = std::move(suggestions);
        return i;
    }
    static ValidationIssue::Suggestion setLyric(const QString &lyric)
    {
        return {QStringLiteral("「") + lyric + QStringLiteral("」にする"), SuggestionAction::setLyric(lyric)};
    }
    // Live issues as a check would leave them, without running one.
    void setIssues(const QList<ValidationIssue> &issues)
    {
        model().setLiveIssues(issues);
        model().setLiveValidationRan(true);
    }

    std::unique_ptr<IssuesWindowView> makeView(IssuesTab tab = IssuesTab::issues)
    {
        IssuesWindowView::Hooks hooks;
        hooks.reveal = [this](std::optional<QUuid> id, std::optional<int64_t> tick, PianoRollViewModel &) {
            reveals.append({id, tick});
        };
        hooks.runAlert = [this](const IssuesAlert &alert) {
            // Recorded before `answer` is asked. `answer` is read at the time of the alert, so it
            // may be set after the view is made; unset, it means cancel.
            alerts.append(alert);
            return answer ? answer(alert) : IssuesAlert::Role::reject;
        };
        auto view = std::make_unique<IssuesWindowView>(
            model(), tab, [this](const ValidationIssue &i) { jumps.append(i.id); }, hooks);
        view->resize(560, 460);
        return view;
    }

    // Colours equal within `tolerance` per channel.
    static bool near(const QColor &a, const QColor &b, int tolerance)
    {
        // Alpha is not compared; a tolerance of 0 asks for equal channels.
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
               std::abs(a.blue() - b.blue()) <= tolerance;
    }
    QStringList lyrics() const
    {
        QStringList list;
        for (const NoteEvent &n : m_model->document().tracks[0].notes)
            list.append(n.lyric);
        return list;
    }

    QList<std::pair<std::optional<QUuid>, std::optional<int64_t>>> reveals;
    QList<IssuesAlert> alerts;
    // Ids of the issues clicked, not of their notes.
    QList<QUuid> jumps;
    std::function<IssuesAlert::Role(const IssuesAlert &)> answer;

private:
    Appearance m_appearance = Appearance::Dark;
    TextScale::Size m_size = TextScale::Size::Standard;
};

} // namespace orvel::test
