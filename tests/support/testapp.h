#pragma once

#include "app/nimbrelapp.h"
#include "localsettings.h"
#include "testhttpserver.h"
#include "testprofile.h"

#include <memory>

// The application as the tests run it: on `profile`'s folders and preferences, the built
// package's resources, secrets in memory, and the servers `settings` names. Its window is not
// shown yet.
std::unique_ptr<NimbrelApp> makeTestApp(const TestProfile &profile, const BuildSettings &settings,
                                        Platform platform = Platform::current());
// The same with every server on `server`.
std::unique_ptr<NimbrelApp> makeTestApp(const TestProfile &profile, const TestHttpServer &server,
                                        Platform platform = Platform::current());

// Makes `server` answer the requests the program makes of its own servers after start-up as they
// do when there is nothing to tell: no pending notification, and usage events taken.
void answerStartUpRequests(TestHttpServer &server);

// Waits, on a window just shown, for its first page to finish loading and for the start-up
// checks that follow it to be over, so that what a test then changes on its servers meets a
// quiet application. False (with a warning saying which) when either does not come in time.
bool waitForStartUp(NimbrelApp &app);

// Shows `app`'s window, waits for its start-up (as waitForStartUp) and makes it the active
// window, as a test that types or clicks into it needs. False (with a warning saying which)
// when something does not come in time.
bool showInFront(NimbrelApp &app);
