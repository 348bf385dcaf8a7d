#pragma once
// Stand-in picture decodes on every thread of the picture pool, each held
// until the test lets it go: what long decodes of hostile pictures do to the
// pool, without a picture and without a clock; and the note of the end's
// log line saying it waits for them.
#include "app/picture_decode_pool.h"
#include "support/held_tasks.h"

namespace orvel::testing {

class HeldPictureDecodes : public HeldTasks {
  public:
    HeldPictureDecodes()
        : HeldTasks(PictureDecodePool::shared(), PictureDecodePool::shared().maxThreadCount())
    {
    }
};

// The program's end says in its log that it waits for the decodes under way.
class PictureWaitLog : public LogLineNote {
  public:
    PictureWaitLog() : LogLineNote(QStringLiteral("waiting for the picture decodes under way")) {}
};

} // namespace orvel::testing
