#pragma once
// The size of the presented frame in pixels. Headless runs keep a settable size (portrait
// 1080 x 1920 by default) so that layout and input behave as on a phone.

namespace engine {

class Screen {
 public:
  static int width();
  static int height();
  /// Presented runs set this from the drawable size; tests set it directly.
  static void SetSize(int width, int height);
};

}  // namespace engine
