#pragma once

#include "document/Tclientbankexchange.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;
struct TPrintFont;

// The window's command "Печать нескольких поручений…": documents picked together in the open dialog are
// read first, all of them, and then printed as one job, a page each in the order the dialog gave them, or
// shown in one preview. A document that cannot be read is named and nothing is printed.
class TMultiPrint
{
public:
    enum class TMode
    {
        // Asks, once the documents are read, whether to print them or to see them first.
        Ask,
        Print,
        Preview
    };

    // What went to the printer, for the journal: every order of the job, and whether the printer wrote a
    // PDF file. A preview prints nothing.
    struct TPrinted
    {
        QList<TClientBankExchange::TOrder> Orders;
        bool Pdf = false;
    };

    // Runs the command over the window parent in the print font; returns whether the orders were printed
    // or shown. printed, when given, gets what was printed.
    static bool Run(QWidget *parent, const TPrintFont &font, TMode mode = TMode::Ask,
                    TPrinted *printed = nullptr);

    static QString Caption();
};
