#pragma once

// What a Nimbrel process sets before its application object exists: the names its stored
// state goes under, the version of the build, the shared OpenGL contexts the web engine asks
// for, the private URL scheme and that memory the engine frees goes back to the system; and,
// once the application object exists, how its pages are composed on this display and the
// class its X11 windows carry. The program and every test that runs the web engine use it.
namespace ProcessSetup {

void beforeApplication();

// Before the first web view: how pages are composed, and where the engine finds its spelling
// dictionaries.
void afterApplication();

// The program's texts, and Qt's own, in the user's language (QLocale::system()); the layout
// mirrors for a right-to-left language. Tests that compare the English texts do not call it.
void installTranslations();

} // namespace ProcessSetup
