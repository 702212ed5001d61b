#pragma once

#include "document/Tfields.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

// The single tax payment (ЕНП): the payee's details and the codes the rules fix for it, and the fill of an
// order with them. The values change with the treasury's and the tax service's decisions (the payee's КПП
// has changed before), so they are data, never code: a profile file in section [ЕНП], keys by name
// (Получатель, ИНН, КПП, Счет, Банк, БИК, КоррСчет, Статус, КБК, КПППлательщика, ОКТМО, Основание, Период,
// НомерДокумента, ДатаДокумента, ВидОперации, Очередность, Код), in UTF-8 or code page 1251.
//
// The values are taken in layers, each key from the last layer that has it: the defaults built into the
// program, the file installed beside it (share/vexilo/enp.ini), the user's file (UserFileName()), which may
// hold only the keys that changed. A layer that cannot be read, or holds a line, a key or a value that is
// not right, is left out whole, with a warning that names it: half of a broken file is never used.
class TEnpPayment
{
public:
    // The layers as the program finds them. Never throws; what went wrong is in Warnings().
    static TEnpPayment Load();
    // The same over given files; an empty name, or a file that does not exist, is no layer.
    static TEnpPayment Load(const QString &installedFile, const QString &userFile);

    // $XDG_DATA_HOME/Vexilo/enp.ini: the user's own values.
    static QString UserFileName();
    // The file the package installs, beside the program: <prefix>/share/vexilo/enp.ini.
    static QString InstalledFileName();
    // The defaults built into the program, from the same file the package installs.
    static QString BuiltInFileName();

    // One sentence per layer left out, for the user: the file, what is wrong, that it was not used.
    const QStringList &Warnings() const { return FWarnings; }
    // The value of key, "" for a key that is not one of the file's.
    QString Value(const QString &key) const;

    // Makes the order a single tax payment: the payee, its bank and the codes of the rules from the values,
    // and the fields a tax payment leaves empty cleared. The payer (ИНН, account, name, bank) stays; so do
    // the number, the date, the kind of payment, the amounts, the term and the purpose, which are the
    // user's. Throws Exception when fields cannot hold the current edition's fields.
    void Fill(TBlankFields &fields) const;

private:
    TEnpPayment() = default;
    // Reads one layer into values; returns why it cannot be used, or "".
    static QString ReadLayer(const QByteArray &bytes, QHash<QString, QString> &values);
    void AddLayer(const QString &fileName, bool optional);

    QHash<QString, QString> FValues;
    QStringList FWarnings;
};
