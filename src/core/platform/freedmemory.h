#pragma once

#include <QByteArray>

// Memory freed by the web engine goes back to the system.
//
// A page's renderer compiles megabytes of script in many blocks of 8 to 32 KiB, which it frees
// once the page runs. The C library's allocator keeps such blocks in its heap, between blocks
// still in use, so each kept page held two to three times the memory its document needs, and
// the application's own process (where the engine's browser side runs) kept what its loads had
// freed. Blocks of 32 KiB and more taken straight from the system are given back when freed.
namespace FreedMemory {

// Sets the threshold for this process and, through the environment they inherit, for the
// helper processes the engine starts later. Runs before the engine starts its first helper.
void returnToSystem();

inline constexpr char allocatorTunablesVariable[] = "GLIBC_TUNABLES";

// The value for `allocatorTunablesVariable` given the one the application was started with:
// ours added to it, or `inherited` unchanged when it already chooses the threshold itself.
QByteArray allocatorTunables(const QByteArray &inherited);

} // namespace FreedMemory
