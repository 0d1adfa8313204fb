/*
 * On this system there is no door: opening one answers null, started and takeWaiting do nothing,
 * no descriptor is inherited, and connecting through one fails with an error message.
 */
#include "multi_window/child_door.h"

namespace zq::mw {

const char* const ChildDoor::envVar = "ZQ_MW_DOOR";

ChildDoor* ChildDoor::open(QProcess&, QProcessEnvironment&, std::function<void(QLocalSocket*)>) { return nullptr; }

ChildDoor::~ChildDoor() = default;

void ChildDoor::started() { }

void ChildDoor::takeWaiting() { }

std::optional<int> ChildDoor::inherited(qint64) { return std::nullopt; }

QLocalSocket* ChildDoor::connectThrough(int, QString& error)
{
    error = QStringLiteral("no door to the host on this system");
    return nullptr;
}

} // namespace zq::mw
