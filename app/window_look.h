#pragma once
// What every window of the program shares in its look.
#include <QFont>

class QWidget;

namespace qvn::app {

// Arial, 12 pixels high.
QFont WindowFont();
// Moves the window to the centre of its screen.
void CentreOnScreen(QWidget& window);

}  // namespace qvn::app
