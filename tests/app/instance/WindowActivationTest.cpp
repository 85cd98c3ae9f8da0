#include "app/instance/WindowActivation.h"

#include <gtest/gtest.h>

namespace {

// The file manager reads the user's time back from the id, and the id
// travels unquoted in startup messages: whatever the host is called, it
// holds no space, quote, backslash or equals sign.
TEST(WindowActivationStartupId, CarriesTheUsersTimeAndNothingThatNeedsQuoting)
{
    const struct {
        QByteArray host;
        quint32 time;
    } cases[] = {
        {"studio", 98765},
        {"my host \"b\\x=1\"", 42},
        {"", 0},
        {"host_TIME7", 4294967295u}, // a host that looks like a time part
    };
    for (const auto& c : cases) {
        const QByteArray id = WindowActivation::startupId(4242, c.host, 3, c.time);
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(WindowActivation::startupTime(id), c.time);
        for (const char forbidden : {' ', '"', '\\', '=', '\''})
            EXPECT_FALSE(id.contains(forbidden));
        EXPECT_TRUE(id.startsWith("zovra-4242-"));
    }
    EXPECT_NE(WindowActivation::startupId(4242, "studio", 1, 5), WindowActivation::startupId(4242, "studio", 2, 5));
}

} // namespace
