/*
 * Turns the engine's network error numbers into a translated sentence for the user. reason() tests
 * the certificate range first, then gathers numbers that mean the same to a user under one text,
 * while noAnswerReason() words a wait whose length the caller passes in. No state is kept: texts
 * are looked up at each call, so they follow the translators installed at that moment.
 */
#include "browser/loadfailure.h"

#include <QCoreApplication>

namespace LoadFailure {

namespace {

// The engine's network error numbers this file tells apart.
enum NetError {
    // reason() compares its argument with these values directly, so they must equal the engine's
    // own numbers; the order of the lines has no effect.
    connectionClosed = -100,
    connectionReset = -101,
    connectionRefused = -102,
    connectionAborted = -103,
    connectionFailed = -104,
    tunnelConnectionFailed = -111,
    proxyAuthUnsupported = -115,
    socksConnectionFailed = -120,
    socksHostUnreachable = -121,
    proxyAuthRequested = -127,
    proxyConnectionFailed = -130,
    proxyTunnelResponse = -140,
    // The engine gives up on a sign-in asked for again and again.
    tooManyRetries = -375,
    nameNotResolved = -105,
    internetDisconnected = -106,
    timedOut = -7,
    connectionTimedOut = -118,
    addressUnreachable = -109,
    nameResolutionFailed = -137,
    unsafePort = -312,
    emptyResponse = -324,
    // The engine will not send a form again by itself: the page was the answer to one.
    cacheMiss = -400,
    certificateFirst = -299, // the certificate errors run from -200 down to -299
    certificateLast = -200,
};

} // namespace

QString reason(int netError)
{
    // The numbers are negative, so the lower bound is -299 although the range counts down from
    // -200: -201 gives this text, while -199 and -300 go on to the switch.
    if (netError >= certificateFirst && netError <= certificateLast)
        return QCoreApplication::translate("LoadFailure", "The server's identity could not be verified.");
    switch (netError) {
    case connectionRefused:
        return QCoreApplication::translate("LoadFailure", "The server refused the connection.");
    case nameNotResolved:
    case nameResolutionFailed:
        return QCoreApplication::translate("LoadFailure", "The address could not be found.");
    // Closed, reset, aborted and empty answers differ for the engine only; the user sees the same
    // result.
    case connectionClosed:
    case connectionReset:
    case connectionAborted:
    case emptyResponse:
        return QCoreApplication::translate("LoadFailure",
                                           "The server closed the connection without answering.");
    case timedOut:
    case connectionTimedOut:
        return QCoreApplication::translate("LoadFailure", "The server did not answer in time.");
    case connectionFailed:
    case addressUnreachable:
        return QCoreApplication::translate("LoadFailure", "The server could not be reached.");
    // What the manual proxy said is not what the page's server said: the user can fix it in
    // the settings.
    case proxyConnectionFailed:
        return QCoreApplication::translate("LoadFailure", "The proxy server could not be reached.");
    case tunnelConnectionFailed:
    case socksConnectionFailed:
    case socksHostUnreachable:
    case proxyTunnelResponse:
        return QCoreApplication::translate(
            "LoadFailure", "The proxy server did not pass the connection on to this address.");
    case proxyAuthUnsupported:
    case proxyAuthRequested:
        return QCoreApplication::translate("LoadFailure",
                                           "The proxy server did not accept the user name and password.");
    // Unlike the proxy case above, this text does not say who refused the sign-in.
    case tooManyRetries:
        return QCoreApplication::translate("LoadFailure", "The user name and password were not accepted.");
    case internetDisconnected:
        return QCoreApplication::translate("LoadFailure", "This computer is not connected to a network.");
    case unsafePort:
        return QCoreApplication::translate("LoadFailure",
                                           "This address uses a port that browsers do not open.");
    case cacheMiss:
        return QCoreApplication::translate(
            "LoadFailure",
            "This page was the answer to a form. Try Again opens its address without sending the form again.");
    // Takes every number not named above, zero and positive ones included, so a caller gets a
    // sentence for any value.
    default: return QCoreApplication::translate("LoadFailure", "The page could not be opened.");
    }
}

QString noAnswerReason(std::chrono::seconds timeout)
{
    // The count goes in as the number argument, not through arg(), so that it replaces %n and lets
    // a translation choose its plural form. That argument is an int, hence the cast.
    return QCoreApplication::translate("LoadFailure", "No answer for %n seconds.", nullptr,
                                       int(timeout.count()));
}

} // namespace LoadFailure
