#pragma once

#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QScrollArea;

namespace orvel {

class AppState;
class IntSliderWithHelp;

// The synthesis parameters window's content: transposition, support model,
// threads and GPU, partial re-synthesis and single-phrase synthesis, each
// control bound to a field of the state's NEUTRINO settings. A change is
// stored (and config.json written) at once; there is no Apply button.
class RunShParametersView : public QWidget {
    Q_OBJECT

  public:
    static constexpr int kPageWidth = 860;

    explicit RunShParametersView(AppState &state, QWidget *parent = nullptr);

    IntSliderWithHelp *transposeSlider() const { return m_transpose; }
    IntSliderWithHelp *threadsSlider() const { return m_threads; }
    IntSliderWithHelp *gpuNumberSlider() const { return m_gpuId; }
    IntSliderWithHelp *phraseSlider() const { return m_phrase; }
    QComboBox *supportModelMenu() const { return m_support; }
    QCheckBox *useGpuSwitch() const { return m_useGpu; }
    QCheckBox *bestGpuSwitch() const { return m_bestGpu; }
    QCheckBox *singlePhraseSwitch() const { return m_singlePhrase; }
    const QList<QCheckBox *> &skipSwitches() const { return m_skips; }

    // The support model menu's items: (shown text, value), the empty value
    // first, leaving out the main voice.
    static QList<std::pair<QString, QString>> supportModelItems(const AppState &state);

  private:
    QCheckBox *addSwitch(QLayout *layout, const QString &key, const QString &accessibleKey,
                         std::function<bool()> get, std::function<void(bool)> set);
    void refresh();
    void rebuildSupportMenu();
    void relabel();

    AppState &m_state;
    IntSliderWithHelp *m_transpose = nullptr;
    IntSliderWithHelp *m_threads = nullptr;
    IntSliderWithHelp *m_gpuId = nullptr;
    IntSliderWithHelp *m_phrase = nullptr;
    QComboBox *m_support = nullptr;
    QCheckBox *m_useGpu = nullptr;
    QCheckBox *m_bestGpu = nullptr;
    QCheckBox *m_singlePhrase = nullptr;
    QList<QCheckBox *> m_skips;
    QList<std::pair<QCheckBox *, std::pair<QString, QString>>> m_switchKeys;
    QList<std::pair<QCheckBox *, std::function<bool()>>> m_switchValues;
    bool m_refreshing = false;
};

} // namespace orvel
