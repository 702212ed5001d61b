/*
 * Fetches the directory's bytes over HTTP(S) and turns every way the transfer can end badly into
 * one sentence for the user. Fetch checks the address, then gets the transfer's entry point from
 * TransferLibrary, which loads the library once per process. It fills a TBankDirectoryTransfer
 * with the address, MaxXmlSize as its limit, the timeout and the progress callback, and runs it.
 * It then reads the outcome in a fixed order, from the most specific cause to the least. Only a
 * body that passes every check is returned, and it is not parsed here.
 */
#include "directory/Tbankdirectorydownload.h"

#include "directory/Tbankdirectory.h"
#include "platform/Exception.h"
#include "platform/Tquote.h"

#include "directory/network/Tbankdirectorytransfer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <dlfcn.h>

namespace {

// The transfer's library, loaded at the first download (directory/network/Tbankdirectorytransfer.h) and kept.
// It is looked for by its full path only, in <libexec>/vexilo beside the program's folder (installed, or a
// test's folder in the build tree) or below it (the program in its build folder): never on a search path, so
// that no other folder can give the program a library of that name. Null, with every reason, when none loads.
TRunBankDirectoryTransfer TransferLibrary(QString &error)
{
    // Set only after a library loaded and its entry was found, so a failed search is tried again
    // at the next download.
    static TRunBankDirectoryTransfer run = nullptr;
    if (run)
        return run;
    const QString name = QStringLiteral(VEXILO_PRIVATE_LIBRARIES "/libvexilo-download.so");
    const QDir folder(QCoreApplication::applicationDirPath());
    QStringList reasons;
    for (const QString &path :
         {folder.absoluteFilePath(QStringLiteral("../") + name), folder.absoluteFilePath(name)}) {
        if (!QFileInfo::exists(path)) {
            reasons << QStringLiteral("%1: нет такого файла").arg(QDir::cleanPath(path));
            continue;
        }
        // RTLD_NOW resolves every symbol now, so a missing dependency fails here rather than
        // during the transfer; RTLD_LOCAL keeps the library's symbols from serving other
        // libraries.
        void *library = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            run =
                reinterpret_cast<TRunBankDirectoryTransfer>(dlsym(library, "VexiloRunBankDirectoryTransfer"));
        if (run)
            return run;
        // dlerror gives the last failure, whether dlopen could not load the library or dlsym did
        // not find the entry.
        reasons << QString::fromLocal8Bit(dlerror());
    }
    // For example, a missing first path and a broken second one give "…: нет такого файла;
    // <loader's reason>".
    error = reasons.join(QStringLiteral("; "));
    return nullptr;
}

} // namespace

QString TBankDirectoryDownload::DefaultAddress()
{
    return QStringLiteral("https://www.cbr.ru/s/newbik");
}

QByteArray TBankDirectoryDownload::Fetch(const QUrl &address, const TProgress &progress, int timeoutMs)
{
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"https" && scheme != u"http") || address.host().isEmpty())
        throw Exception(
            QStringLiteral("Адрес справочника БИК %1 не является адресом в Интернете (http:// или "
                           "https://).")
                .arg(Quoted(address.toString())));

    QString missing;
    const TRunBankDirectoryTransfer run = TransferLibrary(missing);
    if (!run)
        throw Exception(
            QStringLiteral("Загрузка справочника БИК недоступна: не загружается библиотека программы "
                           "libvexilo-download.so (%1).")
                .arg(missing));
    TBankDirectoryTransfer transfer;
    transfer.Address = address;
    transfer.Limit = TBankDirectory::MaxXmlSize;
    transfer.TimeoutMs = timeoutMs;
    transfer.Progress = progress;
    run(transfer);

    using TError = TBankDirectoryTransfer::TError;
    using TStop = TBankDirectoryTransfer::TStop;
    const QByteArray &body = transfer.Body;
    const int status = transfer.Status;
    const qint64 expected = transfer.Expected;
    const QString &errorText = transfer.ErrorText;
    // Cancel and the stops come before the network error: each of them aborts the reply, which
    // then reports its own error and would hide the real cause.
    if (transfer.Cancelled)
        throw Exception(QStringLiteral("Загрузка отменена."));
    if (transfer.Stop == TStop::Oversized)
        throw Exception(QStringLiteral("Файл по адресу %1 больше %2 МБ: это не справочник БИК.")
                            .arg(Quoted(address.toString()))
                            .arg(TBankDirectory::MaxXmlSize / (1024 * 1024)));
    if (transfer.Stop == TStop::Idle)
        throw Exception(QStringLiteral("Загрузка прервана: сервер не присылает данных %1 с.")
                            .arg(QLocale(QLocale::Russian).toString(timeoutMs / 1000.0)));
    // The status is checked before Error, since an HTTP error reply also carries a network error;
    // a 404 is thus named by its number.
    if (status >= 400)
        throw Exception(QStringLiteral("Сервер ответил на запрос справочника БИК по адресу %1 ошибкой %2.")
                            .arg(Quoted(address.toString()))
                            .arg(status));
    if (transfer.Error == TError::Redirect)
        throw Exception(QStringLiteral("Загрузка справочника БИК по адресу %1 не выполнена: %2.")
                            .arg(Quoted(address.toString()), errorText));
    if (transfer.Error != TError::None) {
        // A partial body or a closed connection counts as an interrupted download. For example,
        // 300000 bytes of a declared 2000000 read "получено 300000 байт из 2000000".
        if (!body.isEmpty() || transfer.Error == TError::Closed) {
            const QString got = expected >= 0
                                    ? QStringLiteral("получено %1 байт из %2").arg(body.size()).arg(expected)
                                    : QStringLiteral("получено %1 байт").arg(body.size());
            throw Exception(QStringLiteral("Загрузка прервана: %1 (%2).").arg(got, errorText));
        }
        throw Exception(QStringLiteral("Не удалось загрузить справочник БИК по адресу %1: %2.")
                            .arg(Quoted(address.toString()), errorText));
    }
    // The transfer reads up to Limit + 1 bytes without always setting Oversized, so a body one
    // byte over the bound is caught here.
    if (body.size() > TBankDirectory::MaxXmlSize)
        throw Exception(QStringLiteral("Файл по адресу %1 больше %2 МБ: это не справочник БИК.")
                            .arg(Quoted(address.toString()))
                            .arg(TBankDirectory::MaxXmlSize / (1024 * 1024)));
    // A reply that ended without an error but short of its Content-Length is still cut.
    if (expected >= 0 && body.size() < expected)
        throw Exception(
            QStringLiteral("Загрузка прервана: получено %1 байт из %2.").arg(body.size()).arg(expected));
    return body;
}
