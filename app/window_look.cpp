/*
 * A fixed pixel-size font, and centring a window in its screen's available area, falling back to
 * the primary screen when it has none.
 */
#include "app/window_look.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace qvn::app {

QFont WindowFont() {
  QFont font("Arial");
  font.setPixelSize(12);
  return font;
}

void CentreOnScreen(QWidget& window) {
  const QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  window.move(area.center() - QPoint(window.width() / 2, window.height() / 2));
}

}  // namespace qvn::app
