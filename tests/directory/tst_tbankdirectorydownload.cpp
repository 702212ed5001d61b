/*
 * Tests TBankDirectoryDownload::Fetch against a TTestHttpServer of the test's own, started once in
 * initTestCase. That server serves a zip built around a directory XML and, when a certificate can
 * be made, also answers on a secure address. The private Fetch helper turns a thrown Exception
 * into its message, so the data-driven rows can compare text: it returns an empty string on
 * success and copies the body out only when asked. The HTTPS tests rely on two things initTestCase
 * sets up: FNoTls, which makes them skip when it holds a reason, and the process-wide default SSL
 * configuration, which it changes to trust the generated certificate.
 */
#include "directory/Tbankdirectory.h"
#include "directory/Tbankdirectorydownload.h"
#include "platform/Exception.h"

#include "../support/Testfiles.h"
#include "../support/Testhttpserver.h"
#include "Bankdirectoryfiles.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// The download against a server of the test's own on the loopback address.
class TestBankDirectoryDownload : public QObject
{
    Q_OBJECT

    QTemporaryDir FFolder;
    // The exact bytes written to the served file. Every successful fetch, and every progress
    // total, is compared against its size and content.
    QByteArray FZip;
    TTestHttpServer FServer;
    // Why the HTTPS server is not there (no openssl, no TLS in Qt); empty when it is.
    QString FNoTls;

    // Returns an empty string when the fetch succeeds and the Exception's message when it throws.
    // The body is written only on success and only when a pointer is given, so a failed fetch
    // leaves the caller's array as it was.
    QString Fetch(const QString &path, const TBankDirectoryDownload::TProgress &progress = {},
                  int timeoutMs = 60000, QByteArray *body = nullptr)
    {
        try {
            const QByteArray bytes =
                TBankDirectoryDownload::Fetch(QUrl(FServer.Address(path)), progress, timeoutMs);
            if (body)
                *body = bytes;
        } catch (const Exception &e) {
            return e.Message();
        }
        return QString();
    }

private slots:
    void initTestCase()
    {
        // A zip with a single XML entry. Fetches later expects TBankDirectory::FromBytes on the
        // downloaded copy of it to count 1627 entries.
        FZip = Zip({{QStringLiteral("20230518_ED807_full.xml"), RealDirectory()}});
        const QString file = FFolder.filePath(QStringLiteral("20230518ED01OSBR.zip"));
        WriteAll(file, FZip);
        // A certificate of the loopback address, trusted by this process alone.
        const QString certificate = FFolder.filePath(QStringLiteral("cert.pem"));
        const QString key = FFolder.filePath(QStringLiteral("key.pem"));
        // Without a TLS backend in Qt, openssl is never started; FNoTls then holds the reason both
        // HTTPS tests skip with.
        if (!QSslSocket::supportsSsl()) {
            FNoTls = QStringLiteral("Qt has no TLS backend here");
        } else {
            QProcess openssl;
            openssl.start(QStringLiteral("openssl"),
                          {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", key, "-out",
                           certificate});
            // A timeout, a crash or a non-zero exit each disable only the HTTPS tests, by filling
            // FNoTls, rather than failing initTestCase.
            if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
                openssl.exitCode() != 0)
                FNoTls = QStringLiteral("openssl made no certificate: ") + openssl.errorString();
        }
        QString error;
        if (FNoTls.isEmpty()) {
            // Passing the certificate and key also opens the secure address that SecureAddress
            // builds on.
            QVERIFY2(FServer.Start(file, error, certificate, key), qPrintable(error));
            // The generated certificate is added as a CA to the process-wide default. Every later
            // request that uses the default configuration, such as the HTTPS fetches, then accepts
            // the server.
            QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
            trusting.addCaCertificates(QSslCertificate::fromPath(certificate));
            QSslConfiguration::setDefaultConfiguration(trusting);
        } else {
            // Plain HTTP only; FetchesOverHttps and HttpsIsNeverRedirectedToHttp skip.
            QVERIFY2(FServer.Start(file, error), qPrintable(error));
        }
    }

    void DefaultAddressIsTheBankOfRussias()
    {
        QCOMPARE(TBankDirectoryDownload::DefaultAddress(), QStringLiteral("https://www.cbr.ru/s/newbik"));
    }

    void Fetches_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("the file") << "/directory.zip";
        QTest::newRow("through a redirect") << "/redirect";
    }

    void Fetches()
    {
        QFETCH(QString, path);
        // Each progress call is recorded as a (done, total) pair, so the order of the reports can
        // be checked after the fetch.
        QList<QPair<qint64, qint64>> reports;
        QByteArray body;
        const QString error = Fetch(
            path,
            [&reports](qint64 done, qint64 total) {
                reports.append({done, total});
                // Returning true lets the download go on; CancelFromTheProgress shows that
                // returning false cancels it.
                return true;
            },
            60000, &body);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(body, FZip);
        QCOMPARE(TBankDirectory::FromBytes(body).Count(), 1627);
        QVERIFY(!reports.isEmpty());
        // The reports must end at the full size, every one must state the full size as its total,
        // and done must grow strictly from one report to the next. Both the direct path and the
        // redirect must meet these rules.
        QCOMPARE(reports.last().first, FZip.size());
        for (qsizetype i = 0; i < reports.size(); ++i) {
            QCOMPARE(reports.at(i).second, FZip.size());
            if (i > 0)
                QVERIFY(reports.at(i).first > reports.at(i - 1).first);
        }
    }

    void FetchesOverHttps()
    {
        if (!FNoTls.isEmpty())
            QSKIP(qPrintable(FNoTls));
        QCOMPARE(TBankDirectoryDownload::Fetch(QUrl(FServer.SecureAddress(QStringLiteral("/directory.zip")))),
                 FZip);
    }

    // An address the user trusts for its HTTPS never ends in plain HTTP, whatever the server says.
    void HttpsIsNeverRedirectedToHttp()
    {
        if (!FNoTls.isEmpty())
            QSKIP(qPrintable(FNoTls));
        try {
            // The secure "/to-http" path is expected to redirect to plain HTTP. Fetch must throw
            // with a message naming the https address and containing "не выполнена".
            TBankDirectoryDownload::Fetch(QUrl(FServer.SecureAddress(QStringLiteral("/to-http"))));
            QFAIL("followed a redirect from HTTPS to HTTP");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().startsWith(
                         QStringLiteral("Загрузка справочника БИК по адресу «https://127.0.0.1:")),
                     qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QStringLiteral("не выполнена")), qPrintable(e.Message()));
        }
    }

    void Refused_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("timeoutMs");
        QTest::addColumn<QString>("message"); // its start
        // The message column is only a prefix that the error must start with. Refused adds a
        // further check for the cut, missing, huge and endless paths.
        QTest::newRow("not found") << "/missing" << 60000
                                   << "Сервер ответил на запрос справочника БИК по адресу «http://127.0.0.1:";
        QTest::newRow("cut") << "/cut" << 60000 << "Загрузка прервана: ";
        // A 500 ms timeout. The expected message shows it as "0,5 с", with a decimal comma.
        QTest::newRow("silent") << "/silent" << 500 << "Загрузка прервана: сервер не присылает данных 0,5 с.";
        QTest::newRow("declares 100 MB") << "/huge" << 60000 << "Файл по адресу «http://127.0.0.1:";
        QTest::newRow("without end") << "/endless" << 60000 << "Файл по адресу «http://127.0.0.1:";
    }

    void Refused()
    {
        QFETCH(QString, path);
        QFETCH(int, timeoutMs);
        QFETCH(QString, message);
        QElapsedTimer timer;
        timer.start();
        const QString error = Fetch(path, {}, timeoutMs);
        QVERIFY2(error.startsWith(message), qPrintable(error));
        // The error must report half of FZip out of all of it. For example, a 1000-byte zip would
        // give "получено 500 байт из 1000".
        if (path == u"/cut")
            QVERIFY2(error.contains(
                         QStringLiteral("получено %1 байт из %2").arg(FZip.size() / 2).arg(FZip.size())),
                     qPrintable(error));
        if (path == u"/missing")
            QVERIFY2(error.contains(QStringLiteral("ошибкой 404")), qPrintable(error));
        // Both the response that declares its size and the one with no end must be refused by the
        // same 64 MB limit.
        if (path == u"/huge" || path == u"/endless")
            QVERIFY2(error.contains(QStringLiteral("больше 64 МБ")), qPrintable(error));
        // A hang guard only.
        QVERIFY(timer.elapsed() < 20000);
    }

    void CancelFromTheProgress()
    {
        int calls = 0;
        QElapsedTimer timer;
        timer.start();
        const QString error = Fetch(QStringLiteral("/slow"), [&calls](qint64 done, qint64 total) {
            ++calls;
            // Returns false, which cancels, once at least 3 KiB have arrived and the declared
            // total is 10 MiB. The error must then be exactly "Загрузка отменена.", and the
            // callback must have run at least once.
            return !(done >= 3 * 1024 && total == 10 * 1024 * 1024);
        });
        QCOMPARE(error, QStringLiteral("Загрузка отменена."));
        QVERIFY(calls >= 1);
        QVERIFY(timer.elapsed() < 20000);
    }

    void NothingListening()
    {
        // A port that was free a moment ago.
        QTcpServer probe;
        // Listening on LocalHost with no port given makes the OS pick a free one. Closing it
        // leaves that port unbound, so the connection should be refused, and the message should
        // carry "refused".
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        try {
            TBankDirectoryDownload::Fetch(
                QUrl(QStringLiteral("http://127.0.0.1:%1/directory.zip").arg(port)));
            QFAIL("fetched from nothing");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Не удалось загрузить справочник БИК по адресу")),
                     qPrintable(e.Message()));
            QVERIFY2(e.Message().contains(QStringLiteral("refused")), qPrintable(e.Message()));
        }
    }

    void NotAnAddress_data()
    {
        QTest::addColumn<QString>("address");
        // A non-HTTP scheme, a bare file path and an http URL with no host must all be rejected
        // with the same phrase.
        QTest::newRow("ftp") << "ftp://127.0.0.1/directory.zip";
        QTest::newRow("a file") << "/tmp/directory.zip";
        QTest::newRow("no host") << "http:///directory.zip";
    }

    void NotAnAddress()
    {
        QFETCH(QString, address);
        try {
            TBankDirectoryDownload::Fetch(QUrl(address));
            QFAIL("fetched");
        } catch (const Exception &e) {
            QVERIFY2(e.Message().contains(QStringLiteral("не является адресом в Интернете")),
                     qPrintable(e.Message()));
        }
    }
};

QTEST_GUILESS_MAIN(TestBankDirectoryDownload)
#include "tst_tbankdirectorydownload.moc"
