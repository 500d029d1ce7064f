#pragma once
// Enter on a focused push button presses it, in every window: Qt presses only the dialog's default
// button (or an auto-default one), so Enter on another focused button would either do nothing or
// press the default one, which may answer the opposite of what the user chose.
namespace ui {

// Installs the rule once for the application (later calls do nothing).
void enterPressesFocusedButton();

}  // namespace ui
