// The bank directory: any bytes (a ZIP or the XML) are read or refused within the time bound; a directory
// that reads is installed and read back from its kept form with every participant the input names looked
// up the same: name, correspondent account and accounts, restrictions and the checks' phrases.
#include "fuzz/Tfuzztargets.h"

#include "directory/Tbankdirectory.h"
#include "platform/Exception.h"

#include <QFile>
#include <QRegularExpression>

namespace {

bool SameRestrictions(const QList<TBankDirectory::TRestriction> &a,
                      const QList<TBankDirectory::TRestriction> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].Code != b[i].Code || a[i].Date != b[i].Date || a[i].SuccessorBik != b[i].SuccessorBik)
            return false;
    }
    return true;
}

bool SameEntry(const TBankDirectory::TEntry &a, const TBankDirectory::TEntry &b)
{
    if (a.Bik != b.Bik || a.Name != b.Name || a.SettlementType != b.SettlementType ||
        a.Settlement != b.Settlement || a.ParticipantType != b.ParticipantType || a.Status != b.Status ||
        !SameRestrictions(a.Restrictions, b.Restrictions) || a.Accounts.size() != b.Accounts.size())
        return false;
    for (qsizetype i = 0; i < a.Accounts.size(); ++i) {
        const TBankDirectory::TAccount &x = a.Accounts[i];
        const TBankDirectory::TAccount &y = b.Accounts[i];
        if (x.Number != y.Number || x.Type != y.Type || x.CbrBik != y.CbrBik || x.Status != y.Status ||
            !SameRestrictions(x.Restrictions, y.Restrictions))
            return false;
    }
    return true;
}

} // namespace

void FuzzBankDirectory(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TBankDirectory read;
    const TFuzzTargets::TClock timer;
    try {
        read = TBankDirectory::FromBytes(bytes);
    } catch (const Exception &) {
        TFuzzTargets::CheckTime(timer.ElapsedMs(), size);
        return;
    }
    TFuzzTargets::CheckTime(timer.ElapsedMs(), size);
    TFuzzTargets::Check(!read.IsEmpty() && read.Count() > 0 && read.BusinessDay().isValid(),
                        QStringLiteral("a directory read without participants or day"));

    // Each run installs afresh: an older directory would be refused by the one a previous run left.
    QFile::remove(TBankDirectory::InstalledPath());
    try {
        read.Install();
    } catch (const Exception &e) {
        TFuzzTargets::Check(false,
                            QStringLiteral("a directory that reads cannot be installed: ") + e.Message());
    }
    const TBankDirectory kept = TBankDirectory::Installed();
    TFuzzTargets::Check(kept.Count() == read.Count() && kept.BusinessDay() == read.BusinessDay(),
                        QStringLiteral("the installed directory lost participants or its day"));

    // The BIKs the input names, where it names them in plain text (the XML, not a ZIP).
    static const QRegularExpression bic(QStringLiteral("BIC=\"([^\"]{0,12})\""));
    const QDate today = read.BusinessDay().addDays(45);
    int looked = 0;
    for (auto match = bic.globalMatch(QString::fromLatin1(bytes)); match.hasNext() && looked < 64; ++looked) {
        const QString bik = match.next().captured(1);
        const TBankDirectory::TEntry *before = read.Find(bik);
        const TBankDirectory::TEntry *after = kept.Find(bik);
        TFuzzTargets::Check((before == nullptr) == (after == nullptr),
                            QStringLiteral("BIK %1 found on one side of the install only").arg(bik));
        if (before)
            TFuzzTargets::Check(SameEntry(*before, *after),
                                QStringLiteral("BIK %1 changed on the install").arg(bik));
        const QString account =
            before && !before->Accounts.isEmpty() ? before->Accounts.front().Number : QString();
        TFuzzTargets::Check(read.BankName(bik) == kept.BankName(bik) &&
                                read.CorrAccount(bik) == kept.CorrAccount(bik) &&
                                read.BikProblems(bik, today) == kept.BikProblems(bik, today) &&
                                read.CorrAccountProblems(bik, account, today) ==
                                    kept.CorrAccountProblems(bik, account, today),
                            QStringLiteral("BIK %1 looks up otherwise once installed").arg(bik));
    }
}
