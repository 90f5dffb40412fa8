#include "game/flow/FieldLine.h"

#include <cassert>

#include "platform/assets/Fields.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace game {

namespace {

// Shows the first count markers of a row and hides the rest, centres the shown ones on the row's
// local x axis and appends them to taken.
void LayRow(const std::vector<engine::Transform*>& markers, int count, std::vector<engine::Transform*>& taken) {
  assert(count <= static_cast<int>(markers.size()) && "the frame has fewer slot markers than the line needs");
  for (int i = 0; i < static_cast<int>(markers.size()); ++i) markers[i]->sceneObject().SetActive(i < count);
  for (int i = 0; i < count && i < static_cast<int>(markers.size()); ++i) {
    markers[i]->localPosition = {(1 - count) * FieldLine::SlotSize * 0.5f + FieldLine::SlotSize * i, 0, 0};
    taken.push_back(markers[i]);
  }
}

}  // namespace

void FieldLine::Describe(engine::Fields& f) {
  f.Required("BackgroundRectTransform", BackgroundRectTransform)
      .RequiredEntries("PointsFirst", PointsFirst)
      .RequiredEntries("PointsSecond", PointsSecond);
}

void FieldLine::GetPoints(int count, std::vector<engine::Transform*>& points) {
  const int second = count <= OneRowLimit ? 0 : count / 2;
  const int first = count - second;
  if (BackgroundRectTransform) BackgroundRectTransform->sizeDelta = {first * SlotSize, second == 0 ? SlotSize : 2 * SlotSize};
  points.clear();
  points.reserve(count);
  LayRow(PointsFirst, first, points);
  LayRow(PointsSecond, second, points);
}

}  // namespace game
