#include "platform/Tlockfile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

TLockFile::TLockFile(const QString &guardedFile, const QString &what)
{
    const QString name = guardedFile + QStringLiteral(".lock");
    FHandle = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (FHandle < 0) {
        FError = QStringLiteral("Не удалось открыть файл блокировки %1 «%2»: %3.")
                     .arg(what, QDir::toNativeSeparators(name), SystemError(errno));
        return;
    }
    while (::flock(FHandle, LOCK_EX) != 0) {
        if (errno == EINTR)
            continue;
        FError = QStringLiteral("Не удалось заблокировать файл %1 «%2»: %3.")
                     .arg(what, QDir::toNativeSeparators(name), SystemError(errno));
        ::close(FHandle);
        FHandle = -1;
        return;
    }
}

TLockFile::~TLockFile()
{
    if (FHandle >= 0)
        ::close(FHandle);
}
