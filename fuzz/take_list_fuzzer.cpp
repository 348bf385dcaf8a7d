// The take list as the user defaults keep it (a JSON array of records):
// what the program writes back from a list it read, it reads again as the
// same list.
#include "fuzz_target.h"

#include "app/take.h"

ORVEL_FUZZ_TARGET(take_list)
{
    using orvel::Take;
    const auto takes =
        Take::decodeList(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    ORVEL_FUZZ_OUTCOME(
        !takes ? std::string("unreadable")
               : "takes: " + std::to_string(takes->size()) +
                     (takes->isEmpty()
                          ? std::string()
                          : ", first " + takes->first().title.toStdString() + " by " +
                                takes->first().characterName.value_or("(no voice)").toStdString()));
    if (!takes)
        return;
    const auto reread = Take::decodeList(Take::encodeList(*takes));
    ORVEL_FUZZ_CHECK(reread && *reread == *takes);
}
