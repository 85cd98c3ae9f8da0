#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>

// A FUSE mount of FaultyFileSystem.py (in this folder) in a temporary folder,
// seeded with the given files and misbehaving in the given way; unmounted
// with the object. Where FUSE cannot be mounted (no /dev/fuse, no fusepy, a
// container without the right), isMounted() is false and the test skips.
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
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(ZOVRA_FAULTY_FILE_SYSTEM),
                        {m_folder, seedFolder, modeName(mode), QString::number(seconds)});
        for (int wait = 0; wait < 100 && !isMounted(); ++wait) {
            if (m_process.state() == QProcess::NotRunning)
                break;
            QThread::msleep(100);
        }
    }

    ~FaultyMount()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(2000);
        if (isMounted())
            QProcess::execute(QStringLiteral("fusermount3"), {"-u", "-z", m_folder});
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
    QProcess m_process;
};
