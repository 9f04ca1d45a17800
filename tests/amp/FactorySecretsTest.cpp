/*
 * Checks how factory codes are loaded from and stored to a file, with a fresh temporary directory
 * for each test. Load falls back to built-in values entry by entry, and as a whole when the file
 * is absent or its mode lets others read it. Store refuses a set holding an invalid code, and what
 * it does write must come back through Load.
 */
#include "amp/FactorySecrets.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class FactorySecretsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("FactoryCodes.cfg"); }

    // The mode is set by chmod once the file is closed, because the mode a new file gets depends
    // on the process umask. A failed ASSERT leaves only this helper; the calling test goes on.
    void WriteRaw(const QByteArray& text, mode_t mode)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), mode), 0);
    }
};

TEST_F(FactorySecretsTest, BuiltInValuesWithoutAFile)
{
    const FactorySecrets::Codes codes = FactorySecrets::Load(path());
    EXPECT_TRUE(FactorySecrets::IsValidCode(codes.adminPassword));
    EXPECT_TRUE(FactorySecrets::IsValidCode(codes.userPassword));
    EXPECT_TRUE(FactorySecrets::IsValidCode(codes.spareCode));
}

TEST_F(FactorySecretsTest, OwnerOnlyFileReplacesValidEntries)
{
    // Loaded before the file exists, so these are the built-in values to compare with.
    const FactorySecrets::Codes builtIn = FactorySecrets::Load(path());
    // A space inside a code counts as one of its six characters, and the # line is skipped
    // although its value has the right length.
    WriteRaw("AdminPassword=ab cd1\r\nUserPassword=short\r\n# SpareCode=zzzzzz\r\n", 0600);
    const FactorySecrets::Codes codes = FactorySecrets::Load(path());
    EXPECT_EQ(codes.adminPassword, QByteArray("ab cd1"));
    EXPECT_EQ(codes.userPassword, builtIn.userPassword);   // not six characters: ignored
    EXPECT_EQ(codes.spareCode, builtIn.spareCode);
}

TEST_F(FactorySecretsTest, EveryLineEndReadsAlike)
{
    // A lone \r has to separate entries too, and the last entry has no line end at all.
    for (const char* end : {"\r\n", "\n", "\r"}) {
        SCOPED_TRACE(QByteArray(end).toHex().constData());
        WriteRaw(QByteArray("AdminPassword=adm123") + end + "UserPassword=usr456" + end + "SpareCode=spa789", 0600);
        const FactorySecrets::Codes codes = FactorySecrets::Load(path());
        EXPECT_EQ(codes.adminPassword, QByteArray("adm123"));
        EXPECT_EQ(codes.userPassword, QByteArray("usr456"));
        EXPECT_EQ(codes.spareCode, QByteArray("spa789"));
    }
}

TEST_F(FactorySecretsTest, FileOthersMayReadIsIgnored)
{
    const FactorySecrets::Codes builtIn = FactorySecrets::Load(path());
    WriteRaw("AdminPassword=123456\n", 0644);
    EXPECT_EQ(FactorySecrets::Load(path()).adminPassword, builtIn.adminPassword);
}

TEST_F(FactorySecretsTest, StoreWritesAnOwnerOnlyFileThatLoadsBack)
{
    const FactorySecrets::Codes codes{"Adm1n!", "us3r__", "~~~~~~"};
    ASSERT_TRUE(FactorySecrets::Store(path(), codes));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const FactorySecrets::Codes back = FactorySecrets::Load(path());
    EXPECT_EQ(back.adminPassword, codes.adminPassword);
    EXPECT_EQ(back.userPassword, codes.userPassword);
    EXPECT_EQ(back.spareCode, codes.spareCode);

    QString error;
    EXPECT_FALSE(FactorySecrets::Store(path(), {"12345", "us3r__", "~~~~~~"}, &error));
    // This code has six characters, but the last is the control character 0x01, so the length
    // alone does not make it valid.
    EXPECT_FALSE(FactorySecrets::Store(path(), {"12345\x01", "us3r__", "~~~~~~"}, &error));
    // The refused calls must leave the file stored earlier as it was.
    EXPECT_EQ(FactorySecrets::Load(path()).adminPassword, codes.adminPassword);
}

} // namespace
