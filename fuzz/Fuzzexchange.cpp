// Exchange files of accounting programs: any file is listed or refused within the time bound; the orders
// read from it are written by our own export without a refusal, and that file reads back as the same orders:
// import -> export -> import is a fixed point.
#include "fuzz/Tfuzztargets.h"

#include "document/Tclientbankexchange.h"
#include "platform/Exception.h"

#include <QFile>

namespace {

// Enough orders to see the sections interact; the rest of a long file adds nothing but time.
constexpr int MaxOrders = 16;

bool WriteFile(const QString &path, const char *data, qint64 size)
{
    QFile::remove(path);
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(data, size) == size;
}

QList<TClientBankExchange::TOrder> ReadOrders(const QString &path, size_t size, bool *listed)
{
    const TFuzzTargets::TClock timer;
    TClientBankExchange exchange(path);
    *listed = exchange.Scan();
    QList<TClientBankExchange::TOrder> orders;
    for (int i = 0; *listed && i < exchange.Orders().size() && i < MaxOrders; ++i) {
        try {
            orders << exchange.ReadOrder(i);
        } catch (const Exception &) {
            // An order the reader refuses (an amount that is not one) is left out, as the import leaves it.
        }
    }
    TFuzzTargets::CheckTime(timer.ElapsedMs(), size);
    return orders;
}

} // namespace

void FuzzExchange(const uint8_t *data, size_t size)
{
    const QString path = TFuzzTargets::Scratch() + QStringLiteral("/exchange.txt");
    if (!WriteFile(path, reinterpret_cast<const char *>(data), qint64(size)))
        return;
    bool listed = false;
    const QList<TClientBankExchange::TOrder> first = ReadOrders(path, size, &listed);
    if (first.isEmpty())
        return;

    QByteArray exported;
    try {
        exported = TClientBankExchange::Write(first, QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    } catch (const Exception &e) {
        TFuzzTargets::Check(false,
                            QStringLiteral("the export refuses an order the import read: ") + e.Message());
    }
    const QString copy = TFuzzTargets::Scratch() + QStringLiteral("/exported.txt");
    TFuzzTargets::Check(WriteFile(copy, exported.constData(), exported.size()),
                        QStringLiteral("cannot write"));
    const QList<TClientBankExchange::TOrder> second = ReadOrders(copy, size_t(exported.size()), &listed);
    TFuzzTargets::Check(listed, QStringLiteral("our own export is not listed"));
    TFuzzTargets::Check(
        second.size() == first.size(),
        QStringLiteral("%1 orders exported, %2 read back").arg(first.size()).arg(second.size()));
    for (qsizetype i = 0; i < first.size(); ++i) {
        for (size_t field = 0; field < first[i].size(); ++field)
            TFuzzTargets::Check(first[i][field] == second[i][field],
                                QStringLiteral("order %1, field %2 reads back otherwise").arg(i).arg(field));
    }
}
