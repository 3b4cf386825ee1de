// For the end-to-end test under a virtual display: with the environment
// variable ORVANTE_PRINT_POSITIONS set, the program prints on its standard
// output where the bar buttons, the menu titles, the items of an opened menu
// and the buttons of a shown dialog are on the screen, and the program
// counter the status bar shows, so that a script can click them; the texts
// a dialog shows ("text" lines), the texts of a dialog's fields when its
// OK is pressed, the caption and text of a box, the hint the status bar
// shows over its fields ("hint", "-" when it ends), where the help window
// opens and the page it shows; and a line "alive" every second while its
// event loop runs. Without the variable nothing is installed.
#pragma once

namespace orv::ui {

class TMDIApp;

void InstallPositionReport(TMDIApp& app);

}  // namespace orv::ui
