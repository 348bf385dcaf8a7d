#pragma once

#include <QMutex>

#include <functional>

namespace orvel {

// The stop of a mix on its way: asked for on the main thread, heard by the
// mixer between its blocks. Once request() has returned, no mix is put in
// place any more: the mixer puts its file in place only through
// unlessRequested(), which a request waits for.
class WAVMixStop {
  public:
    enum class Placing { Done, Failed, Stopped };

    void request();
    bool requested() const;
    // Runs `putInPlace` (true when it worked) unless a stop has been asked
    // for, which it then does not run.
    Placing unlessRequested(const std::function<bool()> &putInPlace);

  private:
    mutable QMutex m_mutex;
    bool m_requested = false;
};

} // namespace orvel
