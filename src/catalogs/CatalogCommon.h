#pragma once
// The catalog forms use the shared form toolbox of the core under their own namespace.
#include "forms/base/FormTools.h"

namespace vuk::catalogs {
using vuk::confirmDelete;
using vuk::deleteAndCommit;
using vuk::dm;
using vuk::notice;
using vuk::saveShown;
using vuk::setLocked;
using vuk::upperCase;
}  // namespace vuk::catalogs
