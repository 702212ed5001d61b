#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// Fetches the published directory from its address (a setting; by default the Bank of Russia's address
// that redirects to the current file). Redirects are followed, an HTTPS address is never redirected to a
// plain HTTP one, and the body may not exceed the directory's size bound. Only the bytes come back: the
// caller reads and checks them whole (TBankDirectory::FromBytes) before anything is replaced.
class TBankDirectoryDownload
{
public:
    // Called as the body arrives, with the bytes so far and the whole size (-1 when the server did not
    // say); false cancels the transfer.
    using TProgress = std::function<bool(qint64 done, qint64 total)>;

    // The Bank of Russia's address of the current directory.
    static QString DefaultAddress();

    // Runs the transfer to its end in an event loop of its own (so it needs an application object, and the
    // window stays painted meanwhile). Throws Exception with a message for the user: an address that is not
    // http:// or https://, the server unreachable (with Qt's reason), an HTTP status of 400 or more (named),
    // a redirect from HTTPS to HTTP, a transfer shorter than its Content-Length ("Загрузка прервана: ..."),
    // a body over TBankDirectory::MaxXmlSize (aborted as soon as it is declared or reached, so memory stays
    // within the bound), the user's cancel ("Загрузка отменена."), or no data for timeoutMs milliseconds.
    static QByteArray Fetch(const QUrl &address, const TProgress &progress = {}, int timeoutMs = 60000);
};
