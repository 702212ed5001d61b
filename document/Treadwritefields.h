#pragma once

#include "document/Tfields.h"

#include <QString>
#include <memory>

class TIniFile;

// Reads a document file into the fields of the window and writes the fields into a file.
//
// The 24 classic fields are the keys "0" to "23" of the section "Values". The current edition's fields, when
// the order has them, are a section of their own that the older program does not read, "CurrentEdition",
// under the numbers the paper form gives them ("101" to "110"); a classic order writes no such section, so
// its file stays as the older program writes it, and a file without the section reads as a classic order.
class TReadWriteFields : public TBlankFields
{
public:
    static const QString CurrentSection;
    // The key of a current-edition field (TBlankFields::PayerKppField ... PaymentTypeField): "102", "103",
    // "101", "104" to "110".
    static QString CurrentKey(int index);

    TReadWriteFields(const QList<QWidget *> &fields, const QString &path, TCurrentTexts *current = nullptr);
    TReadWriteFields(std::array<QString, FieldCount> &texts, const QString &path,
                     TCurrentTexts *current = nullptr);
    ~TReadWriteFields();

    // True when the document counts as opened. Shows its own messages; a refused file changes no field.
    bool ReadFields();
    // True when every value reached the disk. The file on disk is then the new one; on false it is the
    // old one, whole, and WriteError() tells why.
    bool WriteFields();
    const QString &WriteError() const { return FWriteError; }

    // How a field text is written so that the reading rules give it back unchanged, and back again.
    static QString EncodeValue(const QString &text);
    // The purpose of payment on one line, and where its line breaks were ("" when it has none).
    static QString JoinLines(const QString &text, QString *breaks);
    static QString SplitLines(const QString &joined, const QString &breaks);

    std::unique_ptr<TIniFile> FIniFile;
    double FVersion;

private:
    QString ReadValue(int index);

    QString FWriteError;
};
