#pragma once

class QCoreApplication;

namespace ui {

// Qt's own dialogs and menus (the folder and file choosers, a text box's right-click menu, the
// standard buttons) speak English; no Vietnamese catalogue ships with Qt, so the texts a user can
// meet are given here. Installed once per application; a text not in the table stays as it is.
void installQtTexts(QCoreApplication& app);

}  // namespace ui
