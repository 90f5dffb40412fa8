#pragma once
// Sets the screen size for one test and puts the previous size back afterwards.
#include "platform/core/Screen.h"

namespace test {

class ScreenSize {
 public:
  ScreenSize(int width, int height) : oldWidth(engine::Screen::width()), oldHeight(engine::Screen::height()) {
    engine::Screen::SetSize(width, height);
  }
  ~ScreenSize() { engine::Screen::SetSize(oldWidth, oldHeight); }
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;

 private:
  int oldWidth, oldHeight;
};

}  // namespace test
