#include "platform/Tdialogs.h"

#include "platform/Tqtdialogs.h"

namespace {
TDialogs *Installed = nullptr;
}

TDialogs &TDialogs::Instance()
{
    static TQtDialogs qtDialogs;
    return Installed ? *Installed : qtDialogs;
}

void TDialogs::Install(TDialogs *dialogs)
{
    Installed = dialogs;
}
