#pragma once

#include "document/Tfields.h"

#include <QString>
#include <memory>

class TIniFile;

// Reads a document file into the fields of the window and writes the fields into a file.
class TReadWriteFields : public TBlankFields
{
public:
    TReadWriteFields(const QList<QWidget *> &fields, const QString &path);
    TReadWriteFields(std::array<QString, FieldCount> &texts, const QString &path);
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
