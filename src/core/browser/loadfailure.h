#pragma once

#include <QString>

#include <chrono>

// What the browser tells the user when a page could not be opened, in plain words.
namespace LoadFailure {

// `netError` is the engine's network error number (negative, as its network layer counts).
QString reason(int netError);
// The page's server accepted the request and sent nothing for `timeout`.
QString noAnswerReason(std::chrono::seconds timeout);

} // namespace LoadFailure
