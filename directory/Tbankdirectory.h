#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// The Bank of Russia's directory of BIKs: the participants of its payment system with their accounts, as the
// Bank of Russia publishes it every working day in the ED807 format (www.cbr.ru, "Справочник БИК"): a ZIP
// holding one file YYYYMMDD_ED807_full.xml, in code page 1251 as the XML declaration says, elements in the
// namespace urn:cbr-ru:ed:v2.0 (matched by namespace URI, not prefix; elements of other namespaces are
// skipped), attributes unqualified. The root ED807 must say InfoTypeCode="FIRR" (a full directory) and
// BusinessDay (the day it is valid for).
//
// What is kept of a participant (BICDirectoryEntry; other elements and attributes are not kept):
//   BIC (nine digits, once in a file)    Bik
//   ParticipantInfo NameP (required)     Name
//   ParticipantInfo Tnp, Nnp             SettlementType ("г"), Settlement ("Москва"), blanks trimmed
//   ParticipantInfo PtType               ParticipantType ("20" credit institution, "52" treasury office ...)
//   ParticipantInfo ParticipantStatus    Status
//   ParticipantInfo/RstrList Rstr, RstrDate           Restrictions (LWRS licence revoked, URRS, MRTR ...)
//   Accounts Account, RegulationAccountType, AccountCBRBIC, AccountStatus      Accounts
//   Accounts/AccRstrList AccRstr, AccRstrDate, SuccessorBIC                     each account's Restrictions
//
// Only a full directory replaces the one in use; a file of changes (SIRR), another ED type, a cut file, one
// without participants or one older than the directory in use is refused, and the directory in use stays as
// it was. A DOCTYPE (and with it any entity declaration) is refused, never expanded. Reading is bounded in
// time and memory: the XML may not exceed MaxXmlSize bytes, nor may a ZIP entry, by the size it declares or
// by what it expands to (read in pieces and stopped at the bound), and a ZIP must hold exactly one file. The
// directory takes a few megabytes for the published file (1,600 participants); copies share it.
//
// The directory in use is kept as a file of our own (InstalledPath): a versioned header with the day, the
// count and a CRC-32, then the entries (QDataStream). Installed() reads it whole but the entries only at the
// first lookup, so that the window's start does not wait for them.
class TBankDirectory
{
public:
    struct TRestriction
    {
        QString Code; // Rstr / AccRstr: "LWRS", "CLRS", "MRTR" ...
        QDate Date;
        QString SuccessorBik; // AccRstrList's SuccessorBIC, when given
    };
    struct TAccount
    {
        QString Number; // 20 characters, the 6th may be a letter
        QString Type;   // RegulationAccountType: "CRSA", "UTRA", "TRSA", "BANA" ...
        QString CbrBik; // AccountCBRBIC: the Bank of Russia division that keeps it
        QString Status; // AccountStatus: "ACAC" in use, "ACDL" deleted
        QList<TRestriction> Restrictions;
    };
    struct TEntry
    {
        QString Bik;
        QString Name;            // NameP, as published
        QString SettlementType;  // Tnp, may be empty
        QString Settlement;      // Nnp, may be empty
        QString ParticipantType; // PtType
        QString Status;          // ParticipantStatus: "PSAC" in use, "PSDL" excluded
        QList<TRestriction> Restrictions;
        QList<TAccount> Accounts;
    };

    static constexpr qint64 MaxXmlSize = 64 * 1024 * 1024;

    // An empty directory: no file loaded. Every lookup finds nothing and every check passes.
    TBankDirectory();

    // Reads a published directory from bytes: the ZIP (one entry) or the XML itself, told apart by their
    // first bytes. Never returns an empty directory. Throws Exception with a sentence for the user naming
    // what is wrong (not a directory, a file of another ED type, a file of changes only, cut or damaged with
    // the line and column, no participants, too large, a ZIP of several files or none, a DOCTYPE or an
    // entity); values from the file are quoted (Quoted).
    static TBankDirectory FromBytes(const QByteArray &bytes);
    // The same from a file; a file that cannot be opened or read, or is larger than MaxXmlSize, throws.
    static TBankDirectory FromFile(const QString &path);

    // The directory in use: the one last installed, kept under $XDG_DATA_HOME/Vexilo/. Empty when none was
    // ever installed; a kept file that is not whole (or of another version) is set aside as
    // "<file>.corrupt-<time>", with a warning, and counts as none. Throws Exception only when the kept file
    // exists but cannot be read at all. Cheap (a tenth of a millisecond): the window calls it at start.
    static TBankDirectory Installed();
    // Makes this directory the one in use, under a lock shared with every running copy of the program.
    // Throws Exception when it is empty, older than the one in use (by BusinessDay; the same day replaces
    // it), or cannot be written. The file is replaced atomically (QSaveFile): a failure leaves the one in use
    // byte for byte as it was. A kept file that is not whole is set aside rather than overwritten.
    void Install() const;
    // Where the directory in use is kept: $XDG_DATA_HOME/Vexilo/bik-directory.dat.
    static QString InstalledPath();

    bool IsEmpty() const;
    int Count() const;
    // The day the directory is valid for (BusinessDay); null for an empty directory.
    QDate BusinessDay() const;
    // One line for the user: "Справочник БИК от 18.05.2023: 1627 участников."; empty for an empty directory.
    QString Summary() const;
    // The participant of a BIK (blanks around it ignored), or nullptr: a hash lookup, well under a
    // microsecond. The entry lives as long as any copy of this directory.
    const TEntry *Find(const QString &bik) const;

    // What a lookup fills for the bank of a BIK (empty texts when the BIK is not in the directory):
    // - the bank's name as the order prints it: NameP and the settlement ("ПАО СБЕРБАНК г Москва"); for a
    //   treasury office (PtType 52) the composite name of a budget payee's bank, the name of the Bank of
    //   Russia division that keeps its single treasury account, "//", its own name, then its settlement
    //   ("ОТДЕЛЕНИЕ ТУЛА БАНКА РОССИИ//УФК по Тульской области г Тула");
    QString BankName(const QString &bik) const;
    // - the correspondent account: the CRSA in use, for a treasury office its UTRA (the single treasury
    //   account, ЕКС); "" when the entry has neither.
    QString CorrAccount(const QString &bik) const;

    // The directory's objections to a BIK, each a phrase without the field's name: "нет в справочнике БИК
    // от 18.05.2023", "у банка отозвана лицензия с 01.02.2023" (LWRS), "в банке введен мораторий ..." (MRTR),
    // "участнику ограничено предоставление услуг по переводу денежных средств с ..." (URRS), "участник
    // исключен из справочника БИК" (PSDL). None when it passes, when the directory is empty, or for a BIK
    // that is not nine digits after trimming (the field's own check says that). When today is more than 30
    // days after BusinessDay, each phrase ends in " (справочнику от 18.05.2023 больше 30 дней)".
    QStringList BikProblems(const QString &bik, const QDate &today) const;
    // The same for a correspondent account: "в справочнике БИК указан счет N" when it differs from
    // CorrAccount, "у банка нет корреспондентского счета в справочнике БИК" when the entry has none, and
    // "счет закрывается с 25.05.2023" (", преемник БИК X" when named) for the account's CLRS. Nothing for an
    // empty account, nor for a BIK not in the directory (BikProblems says it).
    QStringList CorrAccountProblems(const QString &bik, const QString &account, const QDate &today) const;

private:
    struct TData;
    // The kept form: a versioned header with a checksum, then the entries (QDataStream).
    QByteArray ToStore() const;
    // Null, with the reason in error, when the bytes are not a whole kept directory of this version.
    static std::shared_ptr<const TData> FromStore(const QByteArray &bytes, QString &error);
    // The data with its entries read; nullptr when there are none.
    const TData *Loaded() const;
    // Names the directory's age in each phrase when it is more than 30 days older than today.
    QStringList WithAge(QStringList problems, const QDate &today) const;

    std::shared_ptr<const TData> FData;
};
