#pragma once
// Windows show their whole text whatever the font: when a window first shows, a label placed by
// hand that its text outgrows is widened to its text, and the window is made wide enough for its
// title.
#include <QObject>

class QApplication;
class QWidget;

namespace ui {

// Widens what the window shows as described above; safe to call again.
void fitWindowText(QWidget* window);

// Fits every window of the application as it first shows.
void installWindowFit(QApplication& app);

}  // namespace ui
