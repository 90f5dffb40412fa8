#pragma once
// The frame on the base field that shows the line's slots. Up to eight slots make one row; more
// make two, the first row holding the larger half. Each row is centred on its marker parent's
// local x axis with a spacing of 60 frame units, and the background grows to the slots shown.
#include <vector>

#include "platform/core/Component.h"

namespace engine {
class RectTransform;
}

namespace game {

class FieldLine : public engine::Component {
 public:
  /// Spacing of two slots, and the height of one row, in frame units.
  static constexpr float SlotSize = 60;
  /// Lines longer than this get a second row.
  static constexpr int OneRowLimit = 8;

  engine::RectTransform* BackgroundRectTransform = nullptr;
  /// Slot markers of the first row, in slot order.
  std::vector<engine::Transform*> PointsFirst;
  /// Slot markers of the second row, in slot order.
  std::vector<engine::Transform*> PointsSecond;

  void Describe(engine::Fields& f) override;

  /// Shows count slots (the markers needed, the rest hidden), lays them out, sizes the
  /// background, and puts the slots' markers into points (replacing what it held, in its room):
  /// the first row's, then the second row's.
  void GetPoints(int count, std::vector<engine::Transform*>& points);
  /// Slot markers of both rows: the longest line the frame can show.
  size_t SlotCount() const { return PointsFirst.size() + PointsSecond.size(); }
};

}  // namespace game
