#include "directory/network/Tbankdirectorytransfer.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

extern "C" __attribute__((visibility("default"))) void
VexiloRunBankDirectoryTransfer(TBankDirectoryTransfer &transfer)
{
    using TStop = TBankDirectoryTransfer::TStop;
    using TError = TBankDirectoryTransfer::TError;

    QNetworkAccessManager manager;
    QNetworkRequest request(transfer.Address);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    // The body is checked whole by its reader: a transfer encoding would only hide its size.
    request.setRawHeader("Accept-Encoding", "identity");
    QNetworkReply *reply = manager.get(request);

    QEventLoop loop;
    QTimer idle;
    idle.setSingleShot(true);
    idle.setInterval(transfer.TimeoutMs);
    QByteArray &body = transfer.Body;
    const auto stop = [&](TStop why) {
        if (transfer.Stop == TStop::None && !transfer.Cancelled)
            transfer.Stop = why;
        reply->abort();
    };
    const auto total = [reply]() -> qint64 {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        return length.isValid() ? length.toLongLong() : -1;
    };

    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
        if (total() > transfer.Limit)
            stop(TStop::Oversized);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        idle.start();
        // The body of a redirect or of an error page is not the file; nor is what comes before the status is
        // known (Qt may signal a redirect's empty body so). What is left unread is taken at the end.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status >= 300)
            return;
        const QByteArray more = reply->read(transfer.Limit + 1 - body.size());
        if (more.isEmpty())
            return;
        body += more;
        if (body.size() > transfer.Limit) {
            stop(TStop::Oversized);
            return;
        }
        if (transfer.Progress && !transfer.Progress(body.size(), total())) {
            transfer.Cancelled = true;
            reply->abort();
        }
    });
    QObject::connect(reply, &QNetworkReply::redirected, &loop, [&] {
        idle.start();
        body.clear();
    });
    QObject::connect(&idle, &QTimer::timeout, &loop, [&] { stop(TStop::Idle); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    idle.start();
    loop.exec();
    idle.stop();

    // Whatever is left after the last readyRead (a reply that finishes at once).
    transfer.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (transfer.Stop == TStop::None && !transfer.Cancelled && error == QNetworkReply::NoError &&
        transfer.Status >= 200 && transfer.Status < 300)
        body += reply->read(transfer.Limit + 1 - body.size());
    transfer.Expected = total();
    switch (error) {
    case QNetworkReply::NoError:
        transfer.Error = TError::None;
        break;
    case QNetworkReply::TooManyRedirectsError:
    case QNetworkReply::InsecureRedirectError:
        transfer.Error = TError::Redirect;
        break;
    case QNetworkReply::RemoteHostClosedError:
        transfer.Error = TError::Closed;
        break;
    default:
        transfer.Error = TError::Other;
        break;
    }
    transfer.ErrorText = reply->errorString();
    delete reply;
}
