#pragma once
// The heap on large pages. A crowd's transforms, bodies and renderers lie scattered over tens of
// megabytes of heap, and with 4 KB pages a pass over them waits on address translations as much
// as on the data. Where the kernel backs memory with 2 MB pages on request, the heap asks for them:
// it grows in large steps, and each new stretch beyond the first 64 MB (about twice what a stage
// of the game uses) is advised before most of it is first touched.
// Where the kernel has no large pages, or another allocator replaces the heap (the sanitizers),
// nothing changes.

namespace engine::HeapPages {

/// Makes the heap grow in large steps (the first call) and asks for large pages over all of it
/// beyond its first 64 MB wherever it has grown since the last call. Cheap when it has not grown:
/// the engine calls it at start and after every frame.
void Advise();
/// Hands the heap's free memory back to the system: its free top and every free page within.
/// The heap keeps what it frees otherwise, so that it grows seldom; the engine calls this when a
/// scene has been unloaded, so that one stage's leftovers do not stay resident through the next.
void Release();

}  // namespace engine::HeapPages
