#include "Store.h"

#include "Analyze.h"

#include <QCoreApplication>

#include <utility>

Store& Store::shared()
{
    // Parented to the application object, so the running analyses are
    // waited for while Qt is still up.
    static Store* const store = [] {
        Services services;
        services.analyze = &Engine::analyze;
        return new Store(std::move(services), QCoreApplication::instance());
    }();
    return *store;
}
