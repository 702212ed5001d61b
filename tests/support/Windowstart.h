#pragma once

#include "app/Blank_main.h"
#include "platform/Tregistry.h"
#include "platform/Tscripteddialogs.h"
#include "ui_Blank_main.h"

#include <QtTest>

#include <cstring>
#include <memory>

// Not a first start: the run counter past the site reminder, so that it stays out of the way of what a case
// looks at.
inline void SeedLaterStart()
{
    TRegistry registry;
    QVERIFY(registry.OpenKey(QStringLiteral("\\SOFTWARE\\Ostrel\\Vexilo"), true));
    registry.WriteInteger(QStringLiteral("Counter"), 5);
    QByteArray runs(8, '\0');
    const double five = 5;
    std::memcpy(runs.data(), &five, 8);
    registry.WriteBinary(QStringLiteral("Runs"), runs);
}

// One start of the main window: the scripted dialogs first, so that every box the window shows is recorded,
// then the window. A test's own start adds what its cases do to the window.
struct TWindowStart
{
    TScriptedDialogs Dialogs;
    std::unique_ptr<TFormVexilo> Window;

    TWindowStart() : Window(std::make_unique<TFormVexilo>()) {}
    const Ui::TFormVexilo &Form() const { return Window->Form(); }

    bool Show()
    {
        Window->show();
        Window->activateWindow();
        return QTest::qWaitForWindowActive(Window.get());
    }
};
