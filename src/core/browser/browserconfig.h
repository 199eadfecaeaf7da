#pragma once

#include <QString>

#include <chrono>

// The user agent the browser sends with every request: the services' pages are written for
// the engines they know, and this one gets the full desktop versions of them.
inline const QString browserUserAgent = QStringLiteral(
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
    "Version/18.0 Safari/605.1.15");

// A page load that gets no answer for this long is stopped and reported as failed. Every load
// of the browser has it, the reload after a profile deletion too.
inline constexpr std::chrono::seconds browserLoadTimeout{60};
