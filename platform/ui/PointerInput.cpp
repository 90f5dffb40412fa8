#include "platform/ui/PointerInput.h"

namespace engine {

namespace {
std::vector<PointerInput> queued, handed;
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
