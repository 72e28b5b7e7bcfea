#include "map/password.h"

#include "core/errorlist.h"
#include "core/inifile.h"

#include <gtest/gtest.h>

using namespace corvix;

namespace {
const QByteArray Host = "workstation-042"; // 15 characters, as the transform cuts names
}

TEST(StoredPassword, DefaultKeyPairIsValid)
{
    EXPECT_TRUE(TPasswordKey().IsValid());
    EXPECT_EQ(PowMod(3, 0, 7), 1u);
    EXPECT_EQ(PowMod(5, 117, 19), 1u); // 5^117 = (5^18)^6 * 5^9, 5^9 = 1 mod 19
}

TEST(StoredPassword, LengthsAndRoundTrip)
{
    struct Case {
        QString password;
        qsizetype hexDigits;
    };
    const Case cases[] = {
        {"", 0},
        {"a", 32},
        {"fifteen-chars!!", 32},
        {"sixteen-chars!!!", 64},
        {QString(31, u'x'), 96},
        {QStringLiteral("pässwörd"), 32},
    };
    for (const Case& c : cases) {
        const QString stored = EncodePassword(c.password, TPasswordKey(), Host);
        EXPECT_EQ(stored.size(), c.hexDigits) << c.password.toStdString();
        EXPECT_EQ(stored, stored.toUpper());
        QString back;
        EXPECT_TRUE(DecodePassword(stored, back, TPasswordKey(), Host));
        EXPECT_EQ(back, c.password);
        // Read in either case.
        EXPECT_TRUE(DecodePassword(stored.toLower(), back, TPasswordKey(), Host));
        EXPECT_EQ(back, c.password);
    }
}

TEST(StoredPassword, PasswordEndingInTheComputerNameLetter)
{
    // "secret"[5] == Host[5]: the exclusive-or leaves a zero as the last byte.
    const QString stored = EncodePassword("secret", TPasswordKey(), Host);
    EXPECT_EQ(stored.size(), 32);
    QString back;
    ASSERT_TRUE(DecodePassword(stored, back, TPasswordKey(), Host));
    EXPECT_EQ(back, "secret");
    // A full last block ending in such a byte as well.
    const QString fifteen = QStringLiteral("abcdefghijklmn2");
    ASSERT_TRUE(DecodePassword(EncodePassword(fifteen, TPasswordKey(), "..............2"), back,
                               TPasswordKey(), "..............2"));
    EXPECT_EQ(back, fifteen);
}

TEST(StoredPassword, OtherComputerReadsSomethingElse)
{
    const QString stored = EncodePassword("secret", TPasswordKey(), Host);
    QString back;
    ASSERT_TRUE(DecodePassword(stored, back, TPasswordKey(), "othermachine"));
    EXPECT_NE(back, "secret");
    // Without a computer name the exclusive-or step is skipped both ways.
    const QString plain = EncodePassword("secret", TPasswordKey(), {});
    ASSERT_TRUE(DecodePassword(plain, back, TPasswordKey(), {}));
    EXPECT_EQ(back, "secret");
}

TEST(StoredPassword, DamagedValues)
{
    const QString stored = EncodePassword("secret", TPasswordKey(), Host);
    QString back = "x";
    // Not a multiple of 16 bytes: empty, but readable.
    EXPECT_TRUE(DecodePassword(stored.left(30), back, TPasswordKey(), Host));
    EXPECT_TRUE(back.isEmpty());
    // An odd last digit is ignored.
    EXPECT_TRUE(DecodePassword(stored + "7", back, TPasswordKey(), Host));
    EXPECT_EQ(back, "secret");
    // Not hexadecimal: refused.
    EXPECT_FALSE(DecodePassword("ZZ" + stored.mid(2), back, TPasswordKey(), Host));
    EXPECT_TRUE(back.isEmpty());
    // A block at or above the modulus still decodes to something, never crashes.
    EXPECT_TRUE(DecodePassword(QString(32, u'F'), back, TPasswordKey(), Host));
}

TEST(StoredPassword, KeyPairFromSettings)
{
    TPasswordKey key;
    TMyIniFile ini;
    ini.LoadFromText(u"[Config]\r\n Other=1\r\n");
    ini.OpenSection("Config");
    key.LoadConfig(ini);
    EXPECT_EQ(key, TPasswordKey());

    // A valid pair of another site: p = 2^64 - 59, q = 2^64 - 83.
    TPasswordKey site;
    const UInt128 p = ~0ULL - 58, q = ~0ULL - 82;
    site.Modulus = p * q;
    site.EncodeExponent = 65537;
    // D from the extended Euclid over (p-1)(q-1), computed by brute inverse search.
    const UInt128 phi = (p - 1) * (q - 1);
    // phi is even; 65537 is prime and does not divide phi here, so an inverse exists.
    UInt128 t0 = 0, t1 = 1, r0 = phi, r1 = 65537;
    bool neg0 = false, neg1 = false;
    while (r1 != 0) {
        const UInt128 qq = r0 / r1;
        UInt128 r2 = r0 - qq * r1;
        // t2 = t0 - qq * t1 with signs tracked by hand
        UInt128 prod = qq * t1;
        UInt128 t2;
        bool neg2;
        if (neg0 == neg1) {
            if (t0 >= prod) { t2 = t0 - prod; neg2 = neg0; } else { t2 = prod - t0; neg2 = !neg0; }
        } else {
            t2 = t0 + prod;
            neg2 = neg0;
        }
        t0 = t1; neg0 = neg1; t1 = t2; neg1 = neg2;
        r0 = r1; r1 = r2;
    }
    site.DecodeExponent = neg0 ? phi - t0 : t0;
    ASSERT_TRUE(site.IsValid());

    TMyIniFile out;
    out.CreateSection("Config");
    site.SaveConfig(out);
    EXPECT_EQ(out.CurrentSection()->Names.size(), 2); // the encode exponent is the default
    key.LoadConfig(out);
    EXPECT_EQ(key, site);
    const QString stored = EncodePassword("shared", site, Host);
    EXPECT_NE(stored, EncodePassword("shared", TPasswordKey(), Host));

    // A broken pair is refused as a whole.
    ErrorList().TakeErrors();
    TMyIniFile bad;
    bad.LoadFromText(u"[Config]\r\n PasswordModulus=12345\r\n");
    bad.OpenSection("Config");
    key.LoadConfig(bad);
    EXPECT_EQ(key, TPasswordKey());
    EXPECT_EQ(ErrorList().Entries().size(), 1);
}
