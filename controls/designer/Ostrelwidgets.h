#pragma once

#include <QString>

#include <functional>
#include <vector>

class QWidget;

// One control of the library as Qt Designer offers it.
struct TOstrelWidget
{
    QString ClassName;
    QString IncludeFile;
    QString ToolTip;
    bool IsContainer = false;
    std::function<QWidget *(QWidget *parent)> Create;
};

// Every control of the library, each once, in the order of the widget box.
const std::vector<TOstrelWidget> &OstrelWidgets();
