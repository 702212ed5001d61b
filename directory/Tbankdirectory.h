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
// namespace urn:cbr-ru:ed:v2.0 (matched by namespace URI, not prefix), attributes unqualified.
//
// What is kept of a participant (BICDirectoryEntry):
//   BIC                                  Bik
//   ParticipantInfo NameP, Tnp, Nnp      Name, SettlementType ("г"), Settlement ("Москва")
//   ParticipantInfo PtType               ParticipantType ("20" credit institution, "52" treasury office ...)
//   ParticipantInfo/RstrList Rstr, RstrDate           Restrictions (LWRS: licence revoked, MRTR ...)
//   Accounts Account, RegulationAccountType, AccountCBRBIC, AccountStatus      Accounts
//   Accounts/AccRstrList AccRstr, AccRstrDate, SuccessorBIC                     each account's Restrictions
//
// Only a full directory (InfoTypeCode FIRR) replaces the one in use; a file of changes (SIRR), another
// ED type, a cut file, one without participants or one older than the directory in use is refused, and the
// directory in use stays as it was. Reading is bounded: the XML may not exceed MaxXmlSize bytes (also the
// bound on what a ZIP entry may expand to), and a ZIP must hold exactly one file.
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
    // first bytes. Throws Exception with a message for the user naming what is wrong (not a directory, a file
    // of another ED type, a file of changes only, cut, empty, too large, a ZIP of several files, a DOCTYPE or
    // an entity declaration).
    static TBankDirectory FromBytes(const QByteArray &bytes);
    // The same from a file; a file that cannot be read or is larger than MaxXmlSize throws.
    static TBankDirectory FromFile(const QString &path);

    // The directory in use: the one last installed, kept under $XDG_DATA_HOME/Vexilo/. Empty when none was
    // ever installed; a kept file that cannot be read is set aside (as a broken settings store is) and
    // counts as none. Cheap: the window calls it at start.
    static TBankDirectory Installed();
    // Makes this directory the one in use: refused (Exception) when it is empty or older than the one in
    // use (by BusinessDay). The file is replaced atomically: a failure leaves the one in use as it was.
    void Install() const;
    // Where the directory in use is kept.
    static QString InstalledPath();

    bool IsEmpty() const;
    int Count() const;
    // The day the directory is valid for (BusinessDay); null for an empty directory.
    QDate BusinessDay() const;
    // One line for the user: "Справочник БИК от 18.05.2023: 1627 участников."; empty for an empty directory.
    QString Summary() const;
    // The participant of a BIK, or nullptr.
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

    // The directory's objections to a BIK, each a phrase without the field's name ("нет в справочнике БИК
    // от 18.05.2023", "у банка отозвана лицензия (01.02.2023)"); none when it passes or the directory is
    // empty. today names a directory more than 30 days old in each phrase.
    QStringList BikProblems(const QString &bik, const QDate &today) const;
    // The same for a correspondent account: it differs from the directory's, or its closing is announced
    // ("закрывается 25.05.2023"). Nothing for a BIK not in the directory (BikProblems says it).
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
