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
    const QString path = root.absoluteFilePath(relativePath);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

// How long a test waits for something that takes milliseconds on a quiet
// machine: the sanitizer builds run our code several times slower, and a
// 2-core CI runner shares its cores with the other suites ctest runs at once.
// The wait ends as soon as the condition holds, so only a failing test pays
// for the margin.
constexpr int waitTimeoutMs = 10000;

// Runs posted tasks until the condition holds; false after `timeoutMs`.
template <class Condition>
bool eventually(Condition condition, int timeoutMs = waitTimeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}
