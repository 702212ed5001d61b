/*
 * Deletes the temporary copies that earlier saves left beside a file. Remove reads every entry of
 * the file's folder and keeps only the names IsTemporaryName accepts. With lstat it keeps only
 * regular files owned by the effective user, asks HeldOpen whether any process has the file open,
 * and unlinks what is left. HeldOpen compares the device and inode of the file with those of every
 * descriptor listed under /proc/<pid>/fd.
 */
#include "platform/Tstaletemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

bool TStaleTemporaries::IsTemporaryName(const QString &fileName, const QString &name)
{
    const QString base = QFileInfo(fileName).fileName();
    // The name must be the base name plus "." and six characters. For "order.vxl" (9 characters)
    // that is 16 characters, such as "order.vxl.a8Kq2z".
    if (base.isEmpty() || name.size() != base.size() + 7 || !name.startsWith(base) ||
        name.at(base.size()) != QLatin1Char('.'))
        return false;
    const QStringView tail = QStringView(name).mid(base.size() + 1);
    bool digitOrUpper = false;
    for (const QChar c : tail) {
        // Only ASCII letters and digits pass, so a '-' or a Cyrillic letter rejects the name.
        if (c.unicode() > 0x7f || !c.isLetterOrNumber())
            return false;
        if (c.isDigit() || c.isUpper())
            digitOrUpper = true;
    }
    // Six random letters and digits are all lower case once in two hundred times; a word a user put after the
    // name ("backup", "Backup") is not taken for one of ours.
    if (!digitOrUpper)
        return false;
    // A capital followed by five lower-case letters, such as "Backup", reads as a word and is
    // refused.
    if (tail.at(0).isUpper() &&
        std::all_of(tail.begin() + 1, tail.end(), [](QChar c) { return c.isLower(); }))
        return false;
    return true;
}

bool TStaleTemporaries::HeldOpen(const QString &path)
{
    struct stat target;
    // A path that lstat cannot read counts as not held.
    if (::lstat(QFile::encodeName(path).constData(), &target) != 0)
        return false;
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return true; // nobody can tell: keep it
    bool held = false;
    while (!held) {
        const dirent *process = ::readdir(processes);
        if (!process)
            break;
        // Only the numeric entries of /proc are processes.
        if (process->d_name[0] < '0' || process->d_name[0] > '9')
            continue;
        const QByteArray fds = QByteArray("/proc/") + process->d_name + "/fd";
        DIR *handles = ::opendir(fds.constData());
        // A process that has ended, or whose descriptors this user may not list, is skipped.
        if (!handles)
            continue;
        while (const dirent *handle = ::readdir(handles)) {
            if (handle->d_name[0] == '.')
                continue;
            struct stat open;
            // stat follows the descriptor's link to the open file, so the match is on device and
            // inode, not on the name.
            if (::stat((fds + '/' + handle->d_name).constData(), &open) == 0 &&
                open.st_dev == target.st_dev && open.st_ino == target.st_ino) {
                held = true;
                break;
            }
        }
        ::closedir(handles);
    }
    ::closedir(processes);
    return held;
}

QStringList TStaleTemporaries::Remove(const QString &fileName)
{
    QStringList removed;
    const QFileInfo file(fileName);
    const QDir folder = file.absoluteDir();
    // Every name is looked at: the file's own name may hold the characters of a wildcard.
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!IsTemporaryName(fileName, name))
            continue;
        const QString path = folder.filePath(name);
        const QByteArray encoded = QFile::encodeName(path);
        struct stat info;
        // lstat does not follow a symbolic link, so S_ISREG rejects the link itself. The uid check
        // leaves other users' files alone.
        if (::lstat(encoded.constData(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
            continue;
        if (HeldOpen(path))
            continue;
        // A failed unlink is skipped silently and the name stays out of the result.
        if (::unlink(encoded.constData()) == 0)
            removed.append(name);
    }
    return removed;
}
