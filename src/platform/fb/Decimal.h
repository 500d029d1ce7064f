#pragma once
// The database layer's numbers are the program's one exact decimal type.
#include "platform/decimal/Decimal.h"

namespace fb {
using Decimal = num::Decimal;
}
