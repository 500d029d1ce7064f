#pragma once
// The statement, register and settlement-report forms of this module, registered with the report
// catalogue under their class names.
namespace statements {
void registerForms();
}
