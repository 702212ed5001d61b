#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <functional>

// One transfer of the directory's file over HTTP(S), as TBankDirectoryDownload asks for it. Its code lives in
// a library of its own (libvexilo-download.so), which the program loads at the first download: Qt's network
// module and what it brings (proxy and Kerberos libraries) cost every start, the export of a PDF and the
// window's, a few milliseconds otherwise. The request is filled in, Run carries it out, the outcome is read
// back; what the user is told is left to the caller.
struct TBankDirectoryTransfer
{
    // Why the transfer was stopped before its end, if it was: the body (or its declared size) went past
    // Limit, or no data came for TimeoutMs.
    enum class TStop
    {
        None,
        Oversized,
        Idle
    };
    // How the network ended it: well, after too many or a less safe redirect, closed by the server, or
    // otherwise.
    enum class TError
    {
        None,
        Redirect,
        Closed,
        Other
    };

    // The request.
    QUrl Address;
    qint64 Limit = 0;
    int TimeoutMs = 0;
    // Called as the body arrives, with the bytes so far and the whole size (-1 when unknown); false cancels.
    std::function<bool(qint64 done, qint64 total)> Progress;

    // The outcome. Body holds at most Limit + 1 bytes, taken only from a reply of status 2xx.
    QByteArray Body;
    int Status = 0;
    qint64 Expected = -1;
    bool Cancelled = false;
    TStop Stop = TStop::None;
    TError Error = TError::None;
    QString ErrorText;
};

// The library's one entry, found by this name; it runs the transfer to its end in an event loop of its own.
extern "C" void VexiloRunBankDirectoryTransfer(TBankDirectoryTransfer &transfer);
using TRunBankDirectoryTransfer = void (*)(TBankDirectoryTransfer &transfer);
