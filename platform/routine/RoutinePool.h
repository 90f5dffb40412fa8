#pragma once
// Size-class free lists for coroutine frames. Frames are recycled, so routines started in steady
// play take nothing from the heap. Single game thread only.
#include <cstddef>

namespace engine::RoutinePool {

void* Allocate(std::size_t size);
void Deallocate(void* ptr, std::size_t size);

}  // namespace engine::RoutinePool
