#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTest>

// Creates a small file (and its folders) under root; returns its absolute path.
inline QString touch(const QDir& root, const QString& relativePath, const QByteArray& content = "x")
{
    QString path = root.absoluteFilePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// Runs posted tasks until the condition holds; false after `timeoutMs`.
template <class Condition>
bool eventually(Condition condition, int timeoutMs = 5000)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
