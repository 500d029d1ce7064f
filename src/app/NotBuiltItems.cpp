// Menu items whose window is not built yet. They stay disabled whatever the user's rights, and the
// README's "What it does not do" names each of them (tests/app checks it against this list).
// Whoever wires an item's window removes its line here and in the README.
#include "app/MenuItems.h"

namespace vuk::app {
std::span<const char* const> notBuiltItems()
{
    return {};  // every command opens its window now
}

}  // namespace vuk::app
