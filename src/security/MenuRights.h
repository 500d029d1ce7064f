#pragma once
// Whether a menu item is usable for the logged-in user. Rights default to deny: an item the user
// has no UMENU row for is usable only by an administrator or when it is meant to work without a
// login (Tag 999).
#include <optional>

struct UMenuRow {
    bool enabled = false;    // ENABLED = 1
    bool baseRight = false;  // BASERIGHT = 1
};

constexpr int kTagNoLoginItem = 999;

constexpr bool MenuItemAllowed(bool userAdmin, int tag, const std::optional<UMenuRow>& row)
{
    return userAdmin || tag == kTagNoLoginItem || (row && (row->enabled || row->baseRight));
}
