#include "platform/ui/PointerInput.h"

namespace engine {

namespace {
/// Room for more events than a frame brings (a few moves and presses of each finger), so that the
/// queues never grow in play.
constexpr size_t QueueRoom = 64;
std::vector<PointerInput> WithRoom() {
  std::vector<PointerInput> queue;
  queue.reserve(QueueRoom);
  return queue;
}
std::vector<PointerInput> queued = WithRoom(), handed = WithRoom();
unsigned forgotten = 0;
}  // namespace

void PointerQueue::Push(PointerInput input) { queued.push_back(input); }

std::vector<PointerInput>& PointerQueue::Take() {
  handed.clear();
  handed.swap(queued);
  return handed;
}

void PointerQueue::Clear() { queued.clear(); }

void PointerQueue::ForgetPresses() { ++forgotten; }

unsigned PointerQueue::forgottenPresses() { return forgotten; }

}  // namespace engine
