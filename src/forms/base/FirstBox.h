#pragma once
// Where a dialog opens: in its first box, its proposed text selected so that typing replaces it.
class QWidget;

namespace vuk::forms {

void focusFirstBox(QWidget* box);

}  // namespace vuk::forms
