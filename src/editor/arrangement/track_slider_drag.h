#pragma once

#include <functional>

namespace orvel {

// The callback promise of the track sliders. A drag's first change calls
// `onBegin` once and then `onChange`; every later change calls `onChange`
// with the absolute value under the pointer; the end calls nothing, so the
// next drag begins anew. A caller that wants one undo step per drag records
// it in `onBegin`.
class TrackSliderDrag {
  public:
    bool dragging() const { return m_dragging; }
    void change(double value, const std::function<void()> &onBegin, const std::function<void(double)> &onChange);
    void end() { m_dragging = false; }

  private:
    bool m_dragging = false;
};

} // namespace orvel
