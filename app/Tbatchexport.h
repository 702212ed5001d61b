#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The order printed into a PDF file from the command line: no window, no display, no question asked.
class TBatchExport
{
public:
    // Reads the order file as Open does (an older document is converted without asking; the file itself
    // is not changed) and writes it into the PDF file as the printer would print it, in the user's print
    // font. Returns "" on success, else why it failed, in one line; the PDF file is then not written.
    static QString Run(const QString &pdfFile, const QString &orderFile);

    // The orders, read as Run reads one, written into one exchange file for accounting programs (1C), in
    // the order given. Returns "" on success, else why it failed, in one line; the file is then not written.
    static QString Export1C(const QString &exchangeFile, const QStringList &orderFiles);

    // The orders checked as the window's check command checks them, with the checks the user left on:
    // one line per problem, "FILE: field: what is wrong", into problems, and one line per file that could
    // not be read into errors.
    static void Check(const QStringList &orderFiles, QStringList &problems, QStringList &errors);

    // Reads an order file as Run does; "" on success, else why not.
    static QString ReadOrder(const QString &orderFile, std::array<QString, 24> &texts);
};
