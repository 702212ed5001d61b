#pragma once

#include <QString>

// The order printed into a PDF file from the command line: no window, no display, no question asked.
class TBatchExport
{
public:
    // Reads the order file as Open does (an older document is converted without asking; the file itself
    // is not changed) and writes it into the PDF file as the printer would print it, in the user's print
    // font. Returns "" on success, else why it failed, in one line; the PDF file is then not written.
    static QString Run(const QString &pdfFile, const QString &orderFile);
};
