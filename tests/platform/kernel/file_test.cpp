/*
 * Tests the Windows file calls on a plain folder, without an image. TempDisc makes its folder the
 * current directory, so the relative names given to CreateFileA lead into it, and it must exist
 * before the first call. The first test follows one handle's position through reads and seeks,
 * where each expected value depends on the calls before it; the second covers refused opens and
 * attributes.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "temp_disc.h"

namespace {

TEST(KernelFile, ReadsContentThroughTheResolver) {
    TempDisc disc;
    disc.Write("Database_Source/Firma.txt", "0123456789");
    HANDLE h = CreateFileA("database_source\\FIRMA.TXT", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Starts at a value that cannot be right, to show that the call does write the high half.
    DWORD high = 99;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);

    char buf[16] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buf, 4, &got, nullptr));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    // The read left the position at 4, and two more make 6. Three back from the end of ten bytes
    // is 7.
    EXPECT_EQ(SetFilePointer(h, 2, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(h, -3, nullptr, FILE_END), 7u);
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(got, 3u);  // a short read at the end is success
    EXPECT_EQ(std::string(buf, 3), "789");
    // At the end a read still succeeds and reports zero bytes, which is how a caller notices the
    // end.
    ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &got, nullptr));
    EXPECT_EQ(got, 0u);

    // A seek before the start fails and leaves the position alone.
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_END), INVALID_SET_FILE_POINTER);
    // The last reads ended at 10, and the refused seek to -10 has not moved that.
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_CURRENT), 10u);
    LONG moveHigh = 0;
    // With a pointer for the high half the distance is 64 bits wide, and the new high half is
    // written back through it.
    EXPECT_EQ(SetFilePointer(h, 1, &moveHigh, FILE_BEGIN), 1u);
    EXPECT_EQ(moveHigh, 0);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(ReadFile(h, buf, 1, &got, nullptr));
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST(KernelFile, FailuresAndAttributes) {
    TempDisc disc;
    disc.Write("Music/a.mid", "x");
    EXPECT_EQ(CreateFileA("Music\\b.mid", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
    // Content is not opened for writing, even though the attributes below report an ordinary file.
    EXPECT_EQ(CreateFileA("Music\\a.mid", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(CreateFileA("music", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);

    // Masks out one bit, so other attributes on the folder do not matter here.
    EXPECT_EQ(GetFileAttributesA("MUSIC") & FILE_ATTRIBUTE_DIRECTORY, DWORD(FILE_ATTRIBUTE_DIRECTORY));
    const DWORD fileAttributes = GetFileAttributesA("music\\A.MID");
    EXPECT_NE(fileAttributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(fileAttributes, DWORD(FILE_ATTRIBUTE_NORMAL));  // a file that may be written
    EXPECT_EQ(GetFileAttributesA("music\\none.mid"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
