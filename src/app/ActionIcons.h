#pragma once
// The pictures of the shared actions, drawn at any size so the large navigation buttons stay sharp.
#include <QIcon>

namespace vuk::app {

// The picture of the action with this object name; a null icon for an unknown name.
QIcon actionIcon(const char* actionName);

}  // namespace vuk::app
