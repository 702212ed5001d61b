#include "platform/Tfilesystem.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

bool IsLocal(const struct statfs &info)
{
    switch (static_cast<unsigned long>(info.f_type)) {
    case EXT4_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
    case 0x2fc12fc1: // zfs
    case 0xca451a4e: // bcachefs
        return true;
    default:
        return false;
    }
}

} // namespace

bool TFileSystem::KeptLocally(int handle)
{
    struct statfs info;
    return ::fstatfs(handle, &info) == 0 && IsLocal(info);
}

bool TFileSystem::KeptLocally(const char *path)
{
    struct statfs info;
    return ::statfs(path, &info) == 0 && IsLocal(info);
}
