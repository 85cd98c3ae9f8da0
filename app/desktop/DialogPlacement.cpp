/*
 * Installs one event filter on the application that passes each transient dialog window to
 * WaylandConnection::markModal once, at its first expose event.
 */
#include "app/desktop/DialogPlacement.h"

#include "app/display/WaylandConnection.h"

#include <QCoreApplication>
#include <QEvent>
#include <QVariant>
#include <QWindow>

namespace {

// The first expose of a dialog's window comes before Qt draws into it and
// the compositor places it.
class MarkDialogsModal : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Expose || !watched->isWindowType())
            return false;
        auto* window = static_cast<QWindow*>(watched);
        // The mark is kept as a property on the window itself, so its later expose events pass
        // through without another exchange with the compositor.
        if (window->transientParent() && window->type() == Qt::Dialog && !window->property(marked).toBool()) {
            window->setProperty(marked, true);
            WaylandConnection::markModal(*window);
        }
        return false;
    }

private:
    static constexpr const char* marked = "zovraMarkedModal";
};

} // namespace

void DialogPlacement::centreDialogsOverTheirWindow()
{
    static bool installed = false;
    // These early returns leave `installed` false, so a call made before the application object
    // exists does not block a later one.
    if (installed || !WaylandConnection::active() || !QCoreApplication::instance())
        return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(new MarkDialogsModal(QCoreApplication::instance()));
}
