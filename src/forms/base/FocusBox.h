#pragma once
// The program moving the focus into a box that holds a proposal (a dialog's first box, the text a new
// line carries, the next number): the box gets the focus with its text selected, so typing replaces
// the proposal and Tab or Enter keeps it.
class QWidget;

namespace vuk::forms {

void focusBox(QWidget* box);

}  // namespace vuk::forms
