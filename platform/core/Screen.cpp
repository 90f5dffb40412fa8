/*
 * Holds one process-wide frame size; a width or height of zero or less becomes 1.
 */
#include "platform/core/Screen.h"

namespace engine {

namespace {
int screenWidth = 1080, screenHeight = 1920;
}

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
  screenWidth = width > 0 ? width : 1;
  screenHeight = height > 0 ? height : 1;
}

}  // namespace engine
