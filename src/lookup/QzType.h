#pragma once
// Settings of the code lookup: how the picker searches, and the host's add/change event.
#include <functional>

#include "controls/EInvalidDataset.h"

// Scroll to the first match, or filter the list.
enum TQzFindStyle { fsNavigate, fsFilter };
// The search text stands at the start of the value, or anywhere in it.
enum TQzFindMode { fmFirstPos, fmAnyPos };
// Editmode: 1 add, 2 change.
using TDoEDitEvent = std::function<void(short Editmode)>;
