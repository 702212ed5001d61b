#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest>

// tests/directory/httpserver.py on the loopback address, serving one file (see the script for its paths);
// stopped with the object. Nothing it serves leaves the machine.
class TTestHttpServer
{
public:
    TTestHttpServer() = default;
    ~TTestHttpServer() { Stop(); }
    TTestHttpServer(const TTestHttpServer &) = delete;
    TTestHttpServer &operator=(const TTestHttpServer &) = delete;

    // False, with the reason in error, when python3 or the server did not start.
    bool Start(const QString &file, QString &error)
    {
        FProcess.setProgram(QStringLiteral("python3"));
        FProcess.setArguments({QStringLiteral(VEXILO_SOURCE_DIR "/tests/directory/httpserver.py"), file});
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start();
        if (!FProcess.waitForStarted(10000)) {
            error = FProcess.errorString();
            return false;
        }
        if (!FProcess.waitForReadyRead(10000)) {
            error = QStringLiteral("the server printed no port");
            return false;
        }
        FPort = FProcess.readLine().trimmed().toInt();
        if (FPort <= 0) {
            error = QStringLiteral("the server printed no port");
            return false;
        }
        return true;
    }

    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.kill();
        FProcess.waitForFinished(10000);
    }

    QString Address(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(FPort).arg(path);
    }

private:
    QProcess FProcess;
    int FPort = 0;
};
