#pragma once

#include "platform/Tapplication.h"

#include <QTemporaryDir>
#include <QTest>

// The entry of a test of the main window and its boxes: the settings store lives in a folder of this run,
// set before anything asks for the configuration folder, and the application object carries the program's
// title, as the program's own entry gives it.
#define VEXILO_WINDOW_TEST_MAIN(TestClass)                                                                   \
    int main(int argc, char *argv[])                                                                         \
    {                                                                                                        \
        QTemporaryDir home;                                                                                  \
        if (!home.isValid())                                                                                 \
            return 1;                                                                                        \
        qputenv("XDG_CONFIG_HOME", home.path().toUtf8());                                                    \
        TApplication application(argc, argv);                                                                \
        TApplication::SetTitle(QStringLiteral("Vexilo"));                                                    \
        TestClass test;                                                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&test, argc, argv);                                                              \
    }
