/*
 * Checks reading from pack archives and from plain folders. The pack tests build an image in
 * memory, open it as the current pack and look entries up by name through a limited number of
 * handles; one test damages a valid image in several ways and expects each to be refused. The open
 * pack is state shared by the pack calls, so the fixture closes it after every test. The file
 * tests work in a temporary folder, and the last test covers the file name helpers.
 */
#include "platform/ByteIO.h"
#include "engine/GameFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Entry {
    std::string name;
    std::string data;
};

// Lets the tests write entry contents as strings, which become raw bytes here without a
// terminator: "AAAA" is four bytes in the pack.
std::vector<uint8_t> MakePack(const std::vector<Entry>& entries) {
    std::vector<PackEntry> files;
    for (const Entry& e : entries)
        files.push_back({e.name, std::vector<uint8_t>(e.data.begin(), e.data.end())});
    return MakePackImage(files);
}

// The names are in order without regard to case; by byte value the capital M would come before the
// "a" of alpha.txt. The damage offsets below rely on this order and on there being three files.
const std::vector<Entry> kEntries = {{"alpha.txt", "AAAA"}, {"Mouse.shp", "mouse-data"}, {"zed.pal", "Z"}};

class PackTest : public ::testing::Test {
protected:
    // Runs even when a failed ASSERT leaves a test early, so no pack stays open for the next one.
    void TearDown() override { ClosePack(); }
};

TEST_F(PackTest, FindsEntriesWithoutRegardToCaseAndReadsWithinThem) {
    std::vector<uint8_t> pack = MakePack(kEntries);
    ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 10));
    PackHandle* h = OpenPackEntry("MOUSE.SHP");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->size, 10u);
    char buf[16] = {};
    uint32_t before = h->position;
    // A read that does not fit is refused whole, not shortened, and leaves the position alone, so
    // the read of 10 below still starts at the entry's first byte.
    EXPECT_FALSE(ReadPackEntry(h, buf, 11));  // one byte past the end
    EXPECT_EQ(h->position, before);
    EXPECT_TRUE(ReadPackEntry(h, buf, 10));  // exactly to the end
    EXPECT_EQ(std::string(buf, 10), "mouse-data");
    EXPECT_FALSE(ReadPackEntry(h, buf, 1));
    EXPECT_TRUE(ClosePackEntry(h));
    EXPECT_FALSE(ClosePackEntry(h));

    EXPECT_EQ(OpenPackEntry("missing.shp"), nullptr);
    EXPECT_EQ(OpenPackEntry(""), nullptr);
    // A directory name field is 13 bytes with its terminator, so no stored name can be longer than
    // 12 characters.
    EXPECT_EQ(OpenPackEntry("a-name-longer-than-12"), nullptr);

    int32_t size = 0;
    uint8_t* whole = LoadPackedFile("zed.pal", &size, nullptr, 100);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(whole[0], 'Z');
    std::free(whole);
    EXPECT_EQ(LoadPackedFile("alpha.txt", &size, nullptr, 3), nullptr);  // larger than the caller allows
}

TEST_F(PackTest, TheEndEntryIsNeverFoundByName) {
    std::vector<uint8_t> pack = MakePack({{"a.txt", "x"}});
    // Give the end entry a name that sorts after the last file.
    std::memcpy(pack.data() + 4 + 17 + 4, "zz.txt", 7);
    // The new name keeps the directory in rising order, so the pack still opens and the lookup
    // itself has to leave the end entry out.
    ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 10));
    EXPECT_EQ(OpenPackEntry("zz.txt"), nullptr);
    EXPECT_NE(OpenPackEntry("a.txt"), nullptr);
}

TEST_F(PackTest, AllHandlesInUseGivesNothing) {
    std::vector<uint8_t> pack = MakePack(kEntries);
    // The last argument is the number of handles: two opens of the same entry use both up and the
    // third gets null.
    ASSERT_TRUE(OpenPackImage(pack.data(), pack.size(), 2));
    EXPECT_NE(OpenPackEntry("alpha.txt"), nullptr);
    EXPECT_NE(OpenPackEntry("alpha.txt"), nullptr);
    EXPECT_EQ(OpenPackEntry("alpha.txt"), nullptr);
}

TEST_F(PackTest, MalformedPacksAreRefused) {
    std::vector<uint8_t> good = MakePack(kEntries);
    struct Case {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
    };
    // The image starts with a 4-byte count, then 17 bytes per entry: a 4-byte offset and a 13-byte
    // name. So 4 + 4 is the first name and 4 + 17 * 3 the offset of the end entry. With three
    // files and the end entry the directory takes 4 + 17 * 4 = 72 bytes, which puts an offset of 6
    // inside it.
    const Case cases[] = {
        {"empty file", [](std::vector<uint8_t>& p) { p.clear(); }},
        {"count larger than the file", [](std::vector<uint8_t>& p) { PutU32LE(p.data(), 100000); }},
        {"negative count", [](std::vector<uint8_t>& p) { PutU32LE(p.data(), 0xFFFFFFFFu); }},
        {"zero count", [](std::vector<uint8_t>& p) { PutU32LE(p.data(), 0); }},
        {"names out of order", [](std::vector<uint8_t>& p) { std::memcpy(p.data() + 4 + 4, "zzzzz.txt", 10); }},
        {"offset past the end", [](std::vector<uint8_t>& p) { PutU32LE(p.data() + 4 + 17 * 3, 1000000); }},
        {"offsets falling", [](std::vector<uint8_t>& p) { PutU32LE(p.data() + 4 + 17 * 1, 5); }},
        {"offset inside the directory", [](std::vector<uint8_t>& p) { PutU32LE(p.data() + 4, 6); }},
        {"unterminated name", [](std::vector<uint8_t>& p) { std::memset(p.data() + 4 + 4, 'a', 13); }},
        {"truncated data", [](std::vector<uint8_t>& p) { p.resize(p.size() - 3); }},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so a refusal comes from that one fault.
        std::vector<uint8_t> pack = good;
        c.damage(pack);
        EXPECT_FALSE(OpenPackImage(pack.data(), pack.size(), 10)) << c.what;
        EXPECT_FALSE(IsPackOpen()) << c.what;
        EXPECT_EQ(OpenPackEntry("alpha.txt"), nullptr) << c.what;
    }
}

class FileTest : public ::testing::Test {
protected:
    // File names are appended to this path directly, so it has to end in a separator.
    void SetUp() override { folder = MakeTempFolder("files"); }
    void TearDown() override { RemoveTree(folder); }
    std::string folder;
};

TEST_F(FileTest, WholeFileLoadingIsBoundedAndTerminated) {
    WriteFileBytes(folder + "text.txt", {'h', 'i'});
    WriteFileBytes(folder + "empty.txt", {});
    int32_t size = 0;
    uint8_t* text = LoadWholeFile((folder + "TEXT.TXT").c_str(), 0, &size, nullptr, 100);
    ASSERT_NE(text, nullptr);  // found without regard to case
    EXPECT_EQ(size, 2);
    // The loader adds a zero byte after the data and does not count it in the size.
    EXPECT_EQ(text[2], 0);
    std::free(text);
    EXPECT_EQ(LoadWholeFile((folder + "empty.txt").c_str(), 0, &size, nullptr, 100), nullptr);
    EXPECT_EQ(LoadWholeFile((folder + "missing.txt").c_str(), 0, &size, nullptr, 100), nullptr);
    uint8_t small[1];
    EXPECT_EQ(LoadWholeFile((folder + "text.txt").c_str(), 0, &size, small, sizeof small), nullptr);
    // A caller's buffer needs room for the data alone: two bytes are enough for this file, and the
    // same pointer comes back.
    uint8_t fits[2];
    EXPECT_EQ(LoadWholeFile((folder + "text.txt").c_str(), 0, &size, fits, sizeof fits), fits);
}

TEST_F(FileTest, ListingsMatchPatternsAndSkipDotFolders) {
    WriteFileBytes(folder + "b.SAV", {1, 2, 3});
    WriteFileBytes(folder + "a.sav", {1});
    WriteFileBytes(folder + "c.txt", {1});
    std::system(("mkdir -p '" + folder + "sub1' '" + folder + "sub2'").c_str());
    FileListEntry entries[10] = {};
    // The pattern matches b.SAV too, and the result is sorted: a.sav comes first although it was
    // written second.
    int32_t n = ListFiles(entries, 10, folder.c_str(), "*.sav", false);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(entries[0].name, "a.sav");
    EXPECT_STREQ(entries[1].name, "b.SAV");
    EXPECT_EQ(entries[1].sizeLow, 3u);
    FreeFileList(entries, n);
    n = ListFiles(entries, 10, folder.c_str(), "*", true);
    ASSERT_EQ(n, 2);
    EXPECT_STREQ(entries[0].name, "sub1");
    EXPECT_EQ(entries[0].attributes, kFileAttributeFolder);
    FreeFileList(entries, n);
    EXPECT_EQ(ListFiles(entries, 1, folder.c_str(), "*.sav", false), 1);  // stops when the array is full
    FreeFileList(entries, 1);
    EXPECT_EQ(ListFiles(entries, 10, folder.c_str(), "*.none", false), 0);
}

TEST(FileNames, PlainNamesOnly) {
    EXPECT_TRUE(IsPlainFileName("game1.sav", 13));
    const char* bad[] = {"", "../x.sav", "a/b.sav", "a\\b.sav", "..", "x..y"};
    // The second argument is the size of the field, terminator included. Two dots in a row are
    // refused anywhere, even inside a name as in "x..y".
    for (const char* b : bad) EXPECT_FALSE(IsPlainFileName(b, 13)) << b;
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    // With no zero byte within the given size the name is refused.
    EXPECT_FALSE(IsPlainFileName(unterminated, sizeof unterminated));
    char name[16] = "x.scn";
    StripExtension(name);
    EXPECT_STREQ(name, "x");
    char part[32];
    GetFileNamePart("folder/sub\\file.map", part);
    EXPECT_STREQ(part, "file.map");
}

}  // namespace
