#pragma once

#include "app/processsetup.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

// A test process that runs the web engine: the browser's persistent profile, the settings and
// the caches go to `home`, then the program's own set-up runs.
inline void setUpWebEngineTestProcess(const QTemporaryDir &home)
{
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("share")).toLocal8Bit());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toLocal8Bit());
    ProcessSetup::beforeApplication();
}

// main() for tests that run the web engine: a temporary home for the browser's persistent
// profile, the private scheme registered before the application object, as the program does.
#define NIMBREL_WEBENGINE_TEST_MAIN(TestClass) NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestClass, [] {})

// The same, running `prepare` first, before anything reads the environment.
#define NIMBREL_WEBENGINE_TEST_MAIN_PREPARED(TestClass, prepare) \
    int main(int argc, char *argv[]) \
    { \
        prepare(); \
        QTemporaryDir home; \
        setUpWebEngineTestProcess(home); \
        QApplication app(argc, argv); \
        ProcessSetup::afterApplication(); \
        TestClass test; \
        return QTest::qExec(&test, argc, argv); \
    }
