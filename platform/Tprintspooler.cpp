#include "platform/Tprintspooler.h"

#include "platform/Exception.h"

#include <QByteArray>

#include <cups/cups.h>

#include <memory>

namespace {

struct TDestDeleter
{
    void operator()(cups_dest_t *dest) const { cupsFreeDests(1, dest); }
};

QString LastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

} // namespace

int TPrintSpooler::Submit(const QString &printer, const QString &pdfFile, const QString &title, int copies)
{
    if (printer.isEmpty())
        throw Exception(QStringLiteral("Не выбран принтер."));
    // A printer instance ("name/instance") prints on its queue.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const std::unique_ptr<cups_dest_t, TDestDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr));
    if (!dest)
        throw Exception(QStringLiteral("Принтер «%1» не найден: %2").arg(printer, LastError()));
    const char *state = cupsGetOption("printer-state", dest->num_options, dest->options);
    // 5: stopped. A job sent there would wait without a word until someone starts the printer again.
    if (state && qstrcmp(state, "5") == 0)
        throw Exception(QStringLiteral("Принтер «%1» остановлен.").arg(printer));
    const char *accepting = cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        throw Exception(QStringLiteral("Принтер «%1» не принимает заданий.").arg(printer));

    cups_option_t *options = nullptr;
    int optionCount = 0;
    optionCount = cupsAddOption("media", "A4", optionCount, &options);
    optionCount = cupsAddOption("sides", "one-sided", optionCount, &options);
    if (copies > 1)
        optionCount = cupsAddOption("copies", QByteArray::number(copies).constData(), optionCount, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), pdfFile.toLocal8Bit().constData(),
                                   title.toUtf8().constData(), optionCount, options);
    cupsFreeOptions(optionCount, options);
    if (job <= 0)
        throw Exception(QStringLiteral("Принтер «%1» не принял задание: %2").arg(printer, LastError()));
    return job;
}
