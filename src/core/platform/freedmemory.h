#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

#include <optional>

// Memory freed by the web engine goes back to the system.
//
// A page's renderer compiles megabytes of script in many blocks of 8 to 32 KiB, which it frees
// once the page runs. The C library's allocator keeps such blocks in its heap, between blocks
// still in use, so each kept page held two to three times the memory its document needs, and
// the application's own process (where the engine's browser side runs) kept what its loads had
// freed. Blocks of 32 KiB and more taken straight from the system are given back when freed.
namespace FreedMemory {

// Sets the threshold, through the environment, for the engine's helper processes. Runs before
// the engine starts: its first helper, which forks every renderer, takes the setting from the
// environment when it starts.
void returnToSystem();

// Sets the same threshold for this process, once its start is over: while the window is built
// and the first page loads, each large block taken from and given back to the system costs
// time on the thread the engine shares with the window, and what the start frees is little.
void returnOwnFromNowOn();

// Puts the environment back as the application was given it once the engine's helpers run,
// so that the programs opened for the user (a browser, a file manager) do not get the setting.
void engineHelpersStarted();

inline constexpr char allocatorTunablesVariable[] = "GLIBC_TUNABLES";

// The value for `allocatorTunablesVariable` given the environment the application was started
// with: ours added to what is there, or nothing when the user already chose the threshold (in
// either of the C library's variables); then neither this process nor the helpers get ours.
std::optional<QByteArray> allocatorTunables(const QProcessEnvironment &inherited);

} // namespace FreedMemory
