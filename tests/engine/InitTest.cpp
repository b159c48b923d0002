/*
 * Checks decoding and encoding of the interface settings, the texts made for display errors, and
 * the logged allocation calls. Decoding writes to the global settings, so the short-file test
 * restores the defaults first.
 */
#include "platform/ByteIO.h"
#include "engine/Init.h"
#include "engine/Log.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Settings, ValuesAreClampedAndReservedBytesKept) {
    uint8_t raw[kSettingsSize];
    std::memset(raw, 0, sizeof raw);
    PutU16LE(raw + 0, 40);
    // The field is read as signed: -5 is clamped to 0, where an unsigned reading would give 65531.
    PutU16LE(raw + 2, static_cast<uint16_t>(-5));
    PutU16LE(raw + 4, 500);
    PutU16LE(raw + 6, 50);
    raw[8] = 0;
    // Any nonzero switch byte decodes to 1.
    raw[9] = 7;
    for (int i = 10; i < 40; ++i) raw[i] = static_cast<uint8_t>(i);
    DecodeInterfaceSettings(raw, kSettingsSize);
    EXPECT_EQ(gSettings.musicPercent, 40);
    EXPECT_EQ(gSettings.effectsPercent, 0);
    EXPECT_EQ(gSettings.musicLevel, 127);
    EXPECT_EQ(gSettings.effectsLevel, 50);
    EXPECT_EQ(gSettings.musicOn, 0);
    EXPECT_EQ(gSettings.effectsOn, 1);
    uint8_t back[kSettingsSize];
    EncodeInterfaceSettings(back);
    // Bytes 10 to 39 have no decoded field, yet must come back unchanged when the settings are
    // encoded.
    EXPECT_EQ(std::memcmp(back + 10, raw + 10, 30), 0);
}

TEST(Settings, ShortFileKeepsTheDefaultsForWhatIsMissing) {
    DefaultInterfaceSettings();
    uint8_t raw[4];
    PutU16LE(raw, 25);
    PutU16LE(raw + 2, 60);
    // Four bytes hold just the two percentages; the levels and switches keep their defaults.
    DecodeInterfaceSettings(raw, 4);
    EXPECT_EQ(gSettings.musicPercent, 25);
    EXPECT_EQ(gSettings.effectsPercent, 60);
    EXPECT_EQ(gSettings.musicLevel, 127);
    EXPECT_EQ(gSettings.musicOn, 1);
}

TEST(Errors, DisplayErrorNames) {
    EXPECT_EQ(DisplayErrorName(DDERR_SURFACELOST), "DDERR_SURFACELOST\n");
    EXPECT_EQ(DisplayErrorName(DDERR_NOTPALETTIZED), "DDERR_NOTPALETTIZED\n");
    EXPECT_EQ(DisplayErrorName(15), "Confused = 15 \n");
    OutputError(DDERR_GENERIC, 12, "x.cpp");
    EXPECT_EQ(LastLogLine(), "OutputError : DDERR_GENERIC\n at 12 from x.cpp\n");
}

TEST(Allocation, ZeroSizesGiveNothing) {
    uint64_t before = GetAllocatedTotal();
    EXPECT_EQ(MallocLogged(0, __LINE__, __FILE__), nullptr);
    EXPECT_EQ(CallocLogged(0, 4, __LINE__, __FILE__), nullptr);
    EXPECT_EQ(CallocLogged(4, 0, __LINE__, __FILE__), nullptr);
    void* p = CallocLogged(4, 8, __LINE__, __FILE__);
    ASSERT_NE(p, nullptr);
    // The total grows by count times size, 4 * 8 = 32; the refused calls above added nothing.
    EXPECT_EQ(GetAllocatedTotal(), before + 32);
    free(p);
}

}  // namespace
