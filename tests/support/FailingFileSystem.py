#!/usr/bin/python3
"""A FUSE file system of one flat folder, kept in memory, whose files take
every write and then fail with EIO when they are closed (FUSE's flush, which
close() reports) or synced (fsync): what network and FUSE mounts do when a
write-back fails or a quota runs out. A writer that checks only its writes
reports success for a file that was lost.

    FailingFileSystem.py MOUNT_POINT flush|fsync

Mounted once the mount point's device differs from its parent's.
"""
import errno
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class Failing(Operations):
    def __init__(self, fail_at):
        self.fail_at = fail_at
        self.files = {}  # "/name" -> bytearray

    def _attributes(self, mode, size):
        now = time.time()
        return dict(st_mode=mode, st_nlink=1, st_size=size, st_ctime=now, st_mtime=now, st_atime=now)

    def _file(self, path):
        if path not in self.files:
            raise FuseOSError(errno.ENOENT)
        return self.files[path]

    def getattr(self, path, fh=None):
        if path == "/":
            return self._attributes(stat.S_IFDIR | 0o755, 0)
        return self._attributes(stat.S_IFREG | 0o644, len(self._file(path)))

    def readdir(self, path, fh):
        return [".", ".."] + [name[1:] for name in self.files]

    def create(self, path, mode, fi=None):
        self.files[path] = bytearray()
        return 0

    def open(self, path, flags):
        self._file(path)
        return 0

    def read(self, path, size, offset, fh):
        return bytes(self._file(path)[offset:offset + size])

    def write(self, path, data, offset, fh):
        content = self._file(path)
        if len(content) < offset:
            content.extend(bytes(offset - len(content)))
        content[offset:offset + len(data)] = data
        return len(data)

    def truncate(self, path, length, fh=None):
        content = self._file(path)
        del content[length:]
        content.extend(bytes(length - len(content)))

    def unlink(self, path):
        self._file(path)
        del self.files[path]

    def rename(self, old, new):
        self.files[new] = self._file(old)
        del self.files[old]

    def chmod(self, path, mode):
        return 0

    def chown(self, path, uid, gid):
        return 0

    def utimens(self, path, times=None):
        return 0

    def flush(self, path, fh):
        if self.fail_at == "flush":
            raise FuseOSError(errno.EIO)
        return 0

    def fsync(self, path, datasync, fh):
        if self.fail_at == "fsync":
            raise FuseOSError(errno.EIO)
        return 0


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[2] not in ("flush", "fsync"):
        sys.exit(__doc__)
    FUSE(Failing(sys.argv[2]), sys.argv[1], foreground=True)
