#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <vector>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A FUSE mount of FaultyFileSystem.py (in this folder) in a temporary folder,
// seeded with the given files and misbehaving in the given way; unmounted
// with the object. Where FUSE cannot be mounted (no /dev/fuse, no fusepy, a
// container without the right), isMounted() is false and the test skips.
// The file system ends, and so unmounts, with the process that made it, even
// one that halted on a sanitizer's finding or was killed. Started with
// posix_spawn: a thread-sanitized process cannot follow QProcess's clone.
class FaultyMount {
public:
    enum class Mode {
        none,
        flushFails,
        fsyncFails,
        slowWrites,
    };

    FaultyMount(Mode mode, const QMap<QString, QByteArray>& seed, double seconds = 0)
    {
        const QString seedFolder = m_work.filePath("seed");
        m_folder = m_work.filePath("mnt");
        QDir().mkpath(seedFolder);
        QDir().mkpath(m_folder);
        for (auto file = seed.begin(); file != seed.end(); ++file) {
            QFile out(seedFolder + '/' + file.key());
            if (out.open(QIODevice::WriteOnly))
                out.write(file.value());
        }
        m_fileSystem = spawn(ZOVRA_FAULTY_FILE_SYSTEM,
                             {m_folder, seedFolder, modeName(mode), QString::number(seconds)});
        for (int wait = 0; wait < 100 && m_fileSystem > 0 && !isMounted(); ++wait) {
            if (::waitpid(m_fileSystem, nullptr, WNOHANG) == m_fileSystem) {
                m_fileSystem = -1;
                break;
            }
            QThread::msleep(100);
        }
    }

    ~FaultyMount()
    {
        if (m_fileSystem > 0) {
            ::kill(m_fileSystem, SIGTERM);
            if (!reaped(m_fileSystem, 50)) {
                ::kill(m_fileSystem, SIGKILL);
                reaped(m_fileSystem, 20);
            }
        }
        if (isMounted()) {
            const pid_t unmount = spawn("fusermount3", {"-u", "-z", m_folder});
            if (unmount > 0)
                reaped(unmount, 50);
        }
    }

    FaultyMount(const FaultyMount&) = delete;
    FaultyMount& operator=(const FaultyMount&) = delete;

    // The mount point sits on another device than its parent once mounted.
    bool isMounted() const
    {
        struct stat mount {
        }, parent{};
        return ::stat(QFile::encodeName(m_folder).constData(), &mount) == 0
               && ::stat(QFile::encodeName(m_work.path()).constData(), &parent) == 0 && mount.st_dev != parent.st_dev;
    }

    const QString& folder() const { return m_folder; }
    QString path(const QString& name) const { return m_folder + '/' + name; }

private:
    // The child's id, -1 when it could not start. Searches PATH for a bare name.
    static pid_t spawn(const char* program, const QStringList& arguments)
    {
        std::vector<QByteArray> bytes{program};
        for (const QString& argument : arguments)
            bytes.push_back(QFile::encodeName(argument));
        std::vector<char*> argv;
        for (QByteArray& argument : bytes)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t child = -1;
        return ::posix_spawnp(&child, program, nullptr, nullptr, argv.data(), environ) == 0 ? child : -1;
    }

    // Waits up to `tenths` tenths of a second for the child to end.
    static bool reaped(pid_t child, int tenths)
    {
        for (int wait = 0; wait < tenths; ++wait) {
            if (::waitpid(child, nullptr, WNOHANG) == child)
                return true;
            QThread::msleep(100);
        }
        return false;
    }

    static QString modeName(Mode mode)
    {
        switch (mode) {
        case Mode::flushFails: return QStringLiteral("flush-fails");
        case Mode::fsyncFails: return QStringLiteral("fsync-fails");
        case Mode::slowWrites: return QStringLiteral("slow-writes");
        case Mode::none: break;
        }
        return QStringLiteral("none");
    }

    QTemporaryDir m_work;
    QString m_folder;
    pid_t m_fileSystem = -1;
};
