#pragma once

#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QPainter;

namespace orvel {

class AppState;
class LevelMeterBar;
class MixerMeterModel;
class StudioLabel;
class SymbolLabel;

// The mixer's right-hand column: the stereo output meter with peak holds and
// a decibel scale, which source is sounding (the sung take or the note
// preview), the voice chosen in the settings and a running synthesis's
// progress. Display only.
class MixerMasterStrip : public QWidget {
    Q_OBJECT

  public:
    enum class Source { None, Voice, Preview };

    MixerMasterStrip(AppState &app, MixerMeterModel &meter, QWidget *parent = nullptr);

    // The take wins over the preview; the preview counts while it plays or
    // was heard a moment ago.
    Source source() const;

    LevelMeterBar *leftBar() const { return m_left; }
    LevelMeterBar *rightBar() const { return m_right; }
    QWidget *voiceChip() const { return m_voiceChip; }
    QWidget *previewChip() const { return m_previewChip; }
    bool chipsStacked() const;
    QString voiceText() const;
    bool progressShown() const;
    QString progressText() const;
    // The scale's labels, top to bottom.
    static QStringList scaleLabels();

  protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

  private:
    void refreshMeters();
    void refreshSource();
    void refreshVoice();
    void refreshProgress();
    void arrangeChips();
    void paintScale(QPainter &painter, const QRect &exposed);

    AppState &m_app;
    MixerMeterModel &m_meter;
    LevelMeterBar *m_left = nullptr;
    LevelMeterBar *m_right = nullptr;
    QWidget *m_voiceChip = nullptr;
    QWidget *m_previewChip = nullptr;
    QBoxLayout *m_chips = nullptr;
    QWidget *m_scale = nullptr;
    SymbolLabel *m_voiceSymbol = nullptr;
    StudioLabel *m_voiceName = nullptr;
    QWidget *m_progress = nullptr;
    QWidget *m_progressBar = nullptr;
    StudioLabel *m_progressLabel = nullptr;
};

} // namespace orvel
