#pragma once
// The book forms of this module, registered with the report catalogue under their class names.
namespace books {
void registerForms();
}
