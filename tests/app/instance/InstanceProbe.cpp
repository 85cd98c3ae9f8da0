// A second process for the hand-over tests: `app_instance_probe SOCKET
// BATCHES [PATH...]` starts a SingleInstance on SOCKET with the paths and
// prints its role. As the listening instance it prints each batch it
// receives ("received" and one JSON array) and ends after BATCHES of them,
// or after a minute.

#include "app/instance/SingleInstance.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3)
        return 2;
    SingleInstance instance(arguments[1]);
    int batchesLeft = arguments[2].toInt();
    const auto role = instance.start(arguments.mid(3));
    switch (role) {
    case SingleInstance::Role::handedOver:
        std::puts("handed-over");
        return 0;
    case SingleInstance::Role::alone:
        std::puts("alone");
        return 1;
    case SingleInstance::Role::primary:
        std::puts("primary");
        break;
    }
    std::fflush(stdout);
    QObject::connect(&instance, &SingleInstance::pathsReceived, &app, [&](const QStringList& paths) {
        const QByteArray json = QJsonDocument(QJsonArray::fromStringList(paths)).toJson(QJsonDocument::Compact);
        std::printf("received %s\n", json.constData());
        std::fflush(stdout);
        if (--batchesLeft <= 0)
            app.quit();
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
