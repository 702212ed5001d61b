#include "directory/Tbankdirectorydownload.h"

#include "directory/Tbankdirectory.h"
#include "platform/Exception.h"
#include "platform/Tquote.h"

#include <QEventLoop>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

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

    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    // The body is checked whole by its reader: a transfer encoding would only hide its size.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(timeoutMs);
    QByteArray body;
    QString failure;
    bool cancelled = false;
    const auto stop = [&](const QString &why) {
        if (failure.isEmpty() && !cancelled)
            failure = why;
        reply->abort();
    };
    const auto total = [reply]() -> qint64 {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : -1;
    };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (total() > TBankDirectory::MaxXmlSize)
            stop(QStringLiteral("Файл по адресу %1 больше %2 МБ: это не справочник БИК.")
                     .arg(Quoted(address.toString()))
                     .arg(TBankDirectory::MaxXmlSize / (1024 * 1024)));
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        // The body of a redirect or of an error page is not the file; nor is what comes before the status is
        // known (Qt may signal a redirect's empty body so). What is left unread is taken at the end.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300)
            return;
        const QByteArray more = reply->read(TBankDirectory::MaxXmlSize + 1 - body.size());
        if (more.isEmpty())
            return;
        body += more;
        if (body.size() > TBankDirectory::MaxXmlSize) {
            stop(QStringLiteral("Файл по адресу %1 больше %2 МБ: это не справочник БИК.")
                     .arg(Quoted(address.toString()))
                     .arg(TBankDirectory::MaxXmlSize / (1024 * 1024)));
            return;
        }
        if (progress && !progress(body.size(), total())) {
            cancelled = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&] {
        idle.start();
        body.clear();
    });
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] {
        stop(QStringLiteral("Загрузка прервана: сервер не присылает данных %1 с.")
                 .arg(QLocale(QLocale::Russian).toString(timeoutMs / 1000.0)));
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    loop.exec();
    idle.stop();

    // Whatever is left after the last readyRead (a reply that finishes at once).
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    if (failure.isEmpty() && !cancelled && error == QNetworkReply::NoError && status >= 200 && status < 300)
        body += reply->read(TBankDirectory::MaxXmlSize + 1 - body.size());
    const qint64 expected = total();
    delete reply;

    if (cancelled)
        throw Exception(QStringLiteral("Загрузка отменена."));
    if (!failure.isEmpty())
        throw Exception(failure);
    if (status >= 400)
        throw Exception(QStringLiteral("Сервер ответил на запрос справочника БИК по адресу %1 ошибкой %2.")
                            .arg(Quoted(address.toString()))
                            .arg(status));
    if (error == QNetworkReply::TooManyRedirectsError || error == QNetworkReply::InsecureRedirectError)
        throw Exception(QStringLiteral("Загрузка справочника БИК по адресу %1 не выполнена: %2.")
                            .arg(Quoted(address.toString()), errorText));
    if (error != QNetworkReply::NoError) {
        if (!body.isEmpty() || error == QNetworkReply::RemoteHostClosedError) {
            const QString got = expected >= 0
                                    ? QStringLiteral("получено %1 байт из %2").arg(body.size()).arg(expected)
                                    : QStringLiteral("получено %1 байт").arg(body.size());
            throw Exception(QStringLiteral("Загрузка прервана: %1 (%2).").arg(got, errorText));
        }
        throw Exception(QStringLiteral("Не удалось загрузить справочник БИК по адресу %1: %2.")
                            .arg(Quoted(address.toString()), errorText));
    }
    if (body.size() > TBankDirectory::MaxXmlSize)
        throw Exception(QStringLiteral("Файл по адресу %1 больше %2 МБ: это не справочник БИК.")
                            .arg(Quoted(address.toString()))
                            .arg(TBankDirectory::MaxXmlSize / (1024 * 1024)));
    if (expected >= 0 && body.size() < expected)
        throw Exception(
            QStringLiteral("Загрузка прервана: получено %1 байт из %2.").arg(body.size()).arg(expected));
    return body;
}
