#pragma once

class QCoreApplication;

namespace ui {

// Qt's own dialogs and menus (the folder and file choosers, a text box's right-click menu, the
// standard buttons, the print and page setup dialogs) speak English; no Vietnamese catalogue ships
// with Qt, so the texts a user can meet are given here: those of the print dialogs in the program's
// catalogue QtTexts_vi.ts (by context, built at build time), the others in a table by their English
// text. Installed once per application; a text in neither stays as it is.
void installQtTexts(QCoreApplication& app);

}  // namespace ui
