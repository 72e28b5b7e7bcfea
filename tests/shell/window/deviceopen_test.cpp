#include "shell/window/deviceopen.h"

#include <gtest/gtest.h>

using namespace corvix;

TEST(DeviceOpen, OnlyWebSchemesAndHostSharesReachTheDesktop)
{
    struct Case {
        const char* address;
        bool web;
        const char* target;
    } cases[] = {
        {"http://intranet/status", true, "http://intranet/status"},
        {"https://example.test:8443/", true, "https://example.test:8443/"},
        {"www.example.test", true, "http://www.example.test"},
        {"ftp://files.example.test/pub", true, "ftp://files.example.test/pub"},
        {"file:///etc/passwd", true, ""},
        {"javascript:alert(1)", true, ""},
        {"mailto:ops@example.test", true, ""},
        {"server1", false, "smb://server1"},
        {"10.0.0.5", false, "smb://10.0.0.5"},
        {"host; rm -rf /", false, ""},
        {"-x", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceOpenTarget(QString::fromLatin1(c.address), c.web), QString::fromLatin1(c.target)) << c.address;
}
