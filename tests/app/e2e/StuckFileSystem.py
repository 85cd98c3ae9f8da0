#!/usr/bin/python3
"""A FUSE file system holding one regular file, stuck.wav, whose reads do not
return until HOLD seconds after they were asked: a network mount that went
dead, as a program reading it sees it.

    StuckFileSystem.py MOUNT_POINT HOLD_SECONDS
"""
import ctypes
import errno
import os
import signal
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations

PR_SET_PDEATHSIG = 1  # <sys/prctl.h>

NAME = "/stuck.wav"
SIZE = 1 << 20


class Stuck(Operations):
    def __init__(self, hold):
        self.hold = hold

    def getattr(self, path, fh=None):
        now = time.time()
        times = dict(st_ctime=now, st_mtime=now, st_atime=now)
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2, **times)
        if path == NAME:
            return dict(st_mode=stat.S_IFREG | 0o644, st_nlink=1, st_size=SIZE, **times)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        return [".", "..", NAME[1:]]

    def open(self, path, flags):
        return 0

    def read(self, path, size, offset, fh):
        time.sleep(self.hold)
        return bytes(min(size, max(0, SIZE - offset)))


if __name__ == "__main__":
    # Ends with the process that started it, even one that halted or was
    # killed outright: on SIGTERM, FUSE unmounts before it returns.
    parent = os.getppid()
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    if os.getppid() != parent:
        sys.exit(1)
    FUSE(Stuck(float(sys.argv[2])), sys.argv[1], foreground=True, direct_io=True)
