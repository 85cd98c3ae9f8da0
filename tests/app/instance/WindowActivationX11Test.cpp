#include "app/instance/WindowActivation.h"
#include "tests/support/TestFiles.h"

#include <QGuiApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The flags of the window's WM_HINTS, as the window manager reads them.
quint32 hintFlags(QWidget& window)
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11->connection();
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection, false, xcb_window_t(window.winId()),
                                                              XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    quint32 flags = 0;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4)
        flags = *static_cast<const quint32*>(xcb_get_property_value(reply));
    std::free(reply);
    return flags;
}

constexpr quint32 urgency = 1u << 8;

// A launch without a startup id may not take the focus from the window the
// user is in: the window asks for attention with its urgency hint, and drops
// the hint once it has the focus. So for a bare window as for one holding
// what a real window holds (a layout, widgets, other objects), none of which
// is the hint's own helper.
TEST(WindowActivationOnX11, WithoutATokenTheWindowAsksForAttentionUntilItHasTheFocus)
{
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    for (const bool withChildren : {false, true}) {
        SCOPED_TRACE(withChildren ? "with children" : "bare");
        QWidget elsewhere;
        elsewhere.setWindowTitle("elsewhere");
        elsewhere.show();
        QWidget window;
        window.setWindowTitle("handed files");
        if (withChildren) {
            auto* layout = new QVBoxLayout(&window);
            layout->addWidget(new QLabel("a row", &window));
            new QObject(&window);
        }
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        elsewhere.activateWindow();
        ASSERT_TRUE(eventually([&] { return elsewhere.isActiveWindow(); }));
        EXPECT_FALSE(hintFlags(window) & urgency);

        WindowActivation::activate(window, {});

        EXPECT_TRUE(hintFlags(window) & urgency);
        // No window manager here to refuse the focus: it comes, and the hint goes.
        ASSERT_TRUE(eventually([&] { return window.isActiveWindow(); }));
        EXPECT_TRUE(eventually([&] { return !(hintFlags(window) & urgency); }));
    }
}

} // namespace
