#pragma once

#include "document/Tclientbankexchange.h"
#include "document/Tfields.h"

#include <QString>
#include <QStringList>
#include <array>

// The order printed into a PDF file from the command line: no window, no display, no question asked.
class TBatchExport
{
public:
    // Reads the order files as Open does (an older document is converted without asking; the file itself
    // is not changed) and writes them into one PDF file as the printer would print them, a page each in the
    // order given, in the user's print font. Every order is read before anything is written. Returns "" on
    // success, else why it failed, in one line naming the file; the PDF file is then not written, and an
    // earlier one of that name is left as it was.
    static QString Run(const QString &pdfFile, const QStringList &orderFiles);

    // The orders, read as Run reads one, the current edition's fields with them, written into one exchange
    // file for accounting programs (1C), in the order given. Returns "" on success, else why it failed, in
    // one line; the file is then not written.
    static QString Export1C(const QString &exchangeFile, const QStringList &orderFiles);

    // Each payment order of the exchange file, read as the window's import reads it, written into folder
    // as a document named after its number and date ("15 от 05.03.2024.vxl"), with the current edition's
    // fields it holds; a name taken gets " (2)",
    // " (3)", ... and no file is ever overwritten. What the window's import would tell (documents of other
    // kinds skipped, values not read) goes into notes, one line each. Returns "" on success, else why not,
    // in one line: a refused file, or an order that cannot be read, writes nothing.
    static QString Import1C(const QString &exchangeFile, const QString &folder, QStringList &notes);

    // The orders checked as the window's check command checks them, with the checks the user left on and the
    // installed directory of BIKs:
    // one line per problem, "FILE: field: what is wrong", into problems, and one line per file that could
    // not be read into errors.
    static void Check(const QStringList &orderFiles, QStringList &problems, QStringList &errors);

    // Reads an order file as Run does, and as Open leaves it (the words of the amount per the user's
    // option), with the current edition's fields into current when it is given; "" on success, else why not.
    static QString ReadOrder(const QString &orderFile, std::array<QString, 24> &texts,
                             TBlankFields::TCurrentTexts *current = nullptr);

    // Order index of a listed exchange file as the window's import fills the blank, the current edition's
    // fields with it: the words of the amount as the window makes them when autosum is on. Values not read
    // and keys the order has no field for are named in notes. Throws Exception
    // when the order cannot be read.
    static TClientBankExchange::TOrder ReadExchangeOrder(const TClientBankExchange &file, int index,
                                                         bool autosum, QStringList &notes);
    // "Документов другого вида пропущено: 2." for a file that had such documents, else "".
    static QString SkippedNote(const TClientBankExchange &file);

    // The user's option "automatic amount in words", as the window starts with it.
    static bool AutosumOption();
    // The amount in words as the window leaves it once the amount field is filled: with autosum on, the
    // words of the amount, none for no amount; an amount that is not one keeps the words it came with.
    static void ComputeWords(std::array<QString, 24> &texts, bool autosum);
    static void ComputeWords(TClientBankExchange::TOrder &order, bool autosum);
};
