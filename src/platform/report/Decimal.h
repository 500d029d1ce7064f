#pragma once
// The report engine adds up and formats the same exact decimals the datasets hold.
#include "platform/decimal/Decimal.h"

namespace rpt {
using Decimal = num::Decimal;
}
