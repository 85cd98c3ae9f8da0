#!/usr/bin/python3
"""A FUSE file system of one flat folder, kept in memory, that starts with a
copy of the regular files of SEED_FOLDER and misbehaves as network mounts do:

    flush-fails   closing a file that was written fails with EIO (a write-back
                  error or quota reported only at close, as NFS, SMB and
                  sshfs do); the written bytes are kept
    fsync-fails   fsync fails with EIO
    slow-writes   every write takes SECONDS before it is done (a slow share)
    none          behaves

    FaultyFileSystem.py MOUNT_POINT SEED_FOLDER MODE [SECONDS]
"""
import ctypes
import errno
import os
import signal
import stat
import sys
import threading
import time

from fusepy import FUSE, FuseOSError, Operations

PR_SET_PDEATHSIG = 1  # <sys/prctl.h>


class Faulty(Operations):
    def __init__(self, seed, mode, seconds):
        self.mode = mode
        self.seconds = seconds
        self.guard = threading.Lock()
        self.files = {}  # "/name" -> bytearray
        self.modes = {}
        # Modification times move only with writes, as on a disk, so that a
        # writer can tell a file it saw before from one changed since.
        self.mtimes = {}
        self.written = set()  # open handles that wrote
        self.next_handle = 1
        for name in sorted(os.listdir(seed)):
            path = os.path.join(seed, name)
            if os.path.isfile(path):
                with open(path, "rb") as f:
                    self.files["/" + name] = bytearray(f.read())
                self.modes["/" + name] = stat.S_IMODE(os.stat(path).st_mode)
                self.mtimes["/" + name] = os.stat(path).st_mtime

    def _handle(self):
        with self.guard:
            self.next_handle += 1
            return self.next_handle

    def getattr(self, path, fh=None):
        now = time.time()
        times = dict(st_ctime=now, st_mtime=now, st_atime=now, st_uid=os.getuid(), st_gid=os.getgid())
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, **times)
        if path in self.files:
            times.update(st_mtime=self.mtimes[path], st_ctime=self.mtimes[path])
            return dict(st_mode=stat.S_IFREG | self.modes[path], st_nlink=1, st_size=len(self.files[path]), **times)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", ".."] + [name[1:] for name in self.files]

    def create(self, path, mode, fi=None):
        self.files[path] = bytearray()
        self.modes[path] = stat.S_IMODE(mode)
        self.mtimes[path] = time.time()
        return self._handle()

    def open(self, path, flags):
        if path not in self.files:
            raise FuseOSError(errno.ENOENT)
        if flags & os.O_TRUNC:
            self.files[path] = bytearray()
            self.mtimes[path] = time.time()
        return self._handle()

    def read(self, path, size, offset, fh):
        return bytes(self.files[path][offset:offset + size])

    def write(self, path, data, offset, fh):
        if self.mode == "slow-writes":
            time.sleep(self.seconds)
        content = self.files[path]
        if len(content) < offset:
            content.extend(bytes(offset - len(content)))
        content[offset:offset + len(data)] = data
        self.mtimes[path] = time.time()
        self.written.add(fh)
        return len(data)

    def truncate(self, path, length, fh=None):
        content = self.files[path]
        del content[length:]
        content.extend(bytes(length - len(content)))
        self.mtimes[path] = time.time()

    def flush(self, path, fh):
        if self.mode == "flush-fails" and fh in self.written:
            raise FuseOSError(errno.EIO)
        return 0

    def release(self, path, fh):
        self.written.discard(fh)
        return 0

    def fsync(self, path, datasync, fh):
        if self.mode == "fsync-fails":
            raise FuseOSError(errno.EIO)
        return 0

    def fsyncdir(self, path, datasync, fh):
        return 0

    def chmod(self, path, mode):
        self.modes[path] = stat.S_IMODE(mode)

    def chown(self, path, uid, gid):
        pass

    def utimens(self, path, times=None):
        pass

    def rename(self, old, new):
        if old not in self.files:
            raise FuseOSError(errno.ENOENT)
        self.files[new] = self.files.pop(old)
        self.modes[new] = self.modes.pop(old)
        self.mtimes[new] = self.mtimes.pop(old)

    def unlink(self, path):
        if path not in self.files:
            raise FuseOSError(errno.ENOENT)
        del self.files[path]
        del self.modes[path]
        del self.mtimes[path]


if __name__ == "__main__":
    # Ends with the process that started it, even one that halted or was
    # killed outright: on SIGTERM, FUSE unmounts before it returns.
    parent = os.getppid()
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    if os.getppid() != parent:
        sys.exit(1)
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 0.0
    # direct_io: every write and read reaches this process as it happens,
    # not later from the kernel's page cache.
    FUSE(Faulty(sys.argv[2], sys.argv[3], seconds), sys.argv[1], foreground=True, direct_io=True, nothreads=False)
