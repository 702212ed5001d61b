#include "platform/Tprintspooler.h"

#include "platform/Exception.h"

#include <QByteArray>

#include <cups/cups.h>
#include <dlfcn.h>

#include <memory>

namespace {

// The spooler's library is loaded at the first print, not linked: linked, it and the libraries it brings
// (TLS, Kerberos, service discovery) were loaded and relocated at every start, the PDF export's and the
// window's too.
struct TCups
{
    decltype(&cupsGetNamedDest) GetNamedDest = nullptr;
    decltype(&cupsFreeDests) FreeDests = nullptr;
    decltype(&cupsGetOption) GetOption = nullptr;
    decltype(&cupsAddOption) AddOption = nullptr;
    decltype(&cupsFreeOptions) FreeOptions = nullptr;
    decltype(&cupsPrintFile2) PrintFile2 = nullptr;
    decltype(&cupsLastErrorString) LastErrorString = nullptr;
    QString Error;
};

template <typename TFunction>
void Resolve(void *library, TFunction &function, const char *name, QString &error)
{
    function = reinterpret_cast<TFunction>(dlsym(library, name));
    if (!function && error.isEmpty())
        error = QString::fromLatin1(name);
}

const TCups &Cups()
{
    static const TCups cups = [] {
        TCups loaded;
        void *library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            loaded.Error = QString::fromLocal8Bit(dlerror());
            return loaded;
        }
        QString missing;
        Resolve(library, loaded.GetNamedDest, "cupsGetNamedDest", missing);
        Resolve(library, loaded.FreeDests, "cupsFreeDests", missing);
        Resolve(library, loaded.GetOption, "cupsGetOption", missing);
        Resolve(library, loaded.AddOption, "cupsAddOption", missing);
        Resolve(library, loaded.FreeOptions, "cupsFreeOptions", missing);
        Resolve(library, loaded.PrintFile2, "cupsPrintFile2", missing);
        Resolve(library, loaded.LastErrorString, "cupsLastErrorString", missing);
        if (!missing.isEmpty())
            loaded.Error = QStringLiteral("libcups.so.2: нет функции %1").arg(missing);
        return loaded;
    }();
    return cups;
}

struct TDestDeleter
{
    void operator()(cups_dest_t *dest) const { Cups().FreeDests(1, dest); }
};

QString LastError()
{
    return QString::fromUtf8(Cups().LastErrorString());
}

} // namespace

int TPrintSpooler::Submit(const QString &printer, const QString &pdfFile, const QString &title, int copies)
{
    if (printer.isEmpty())
        throw Exception(QStringLiteral("Не выбран принтер."));
    // A printer instance ("name/instance") prints on its queue.
    const QByteArray queue = printer.section(QLatin1Char('/'), 0, 0).toUtf8();
    const TCups &cups = Cups();
    if (!cups.Error.isEmpty())
        throw Exception(QStringLiteral("Служба печати недоступна: %1").arg(cups.Error));
    const std::unique_ptr<cups_dest_t, TDestDeleter> dest(
        cups.GetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(), nullptr));
    if (!dest)
        throw Exception(QStringLiteral("Принтер «%1» не найден: %2").arg(printer, LastError()));
    const char *state = cups.GetOption("printer-state", dest->num_options, dest->options);
    // 5: stopped. A job sent there would wait without a word until someone starts the printer again.
    if (state && qstrcmp(state, "5") == 0)
        throw Exception(QStringLiteral("Принтер «%1» остановлен.").arg(printer));
    const char *accepting = cups.GetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
    if (accepting && qstrcmp(accepting, "false") == 0)
        throw Exception(QStringLiteral("Принтер «%1» не принимает заданий.").arg(printer));

    cups_option_t *options = nullptr;
    int optionCount = 0;
    optionCount = cups.AddOption("media", "A4", optionCount, &options);
    optionCount = cups.AddOption("sides", "one-sided", optionCount, &options);
    if (copies > 1)
        optionCount = cups.AddOption("copies", QByteArray::number(copies).constData(), optionCount, &options);
    const int job = cups.PrintFile2(CUPS_HTTP_DEFAULT, queue.constData(), pdfFile.toLocal8Bit().constData(),
                                    title.toUtf8().constData(), optionCount, options);
    cups.FreeOptions(optionCount, options);
    if (job <= 0)
        throw Exception(QStringLiteral("Принтер «%1» не принял задание: %2").arg(printer, LastError()));
    return job;
}
