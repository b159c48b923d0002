// The settings file and the start-up files that later parts of the data set replace.
#include "Mkdata.h"

#include "engine/ByteIO.h"
#include "engine/Init.h"

void MakeSettings(MkdataContext& ctx) {
    DefaultInterfaceSettings();
    std::vector<uint8_t> buf(kSettingsSize);
    EncodeInterfaceSettings(buf.data());
    WriteOutFile(ctx, "tv2.int", buf);
}

void MakeStartupPlaceholders(MkdataContext& ctx) {
    // An equipment file with no records and its names file.
    std::vector<uint8_t> eq(2);
    PutU16LE(eq.data(), 0);
    WriteOutFile(ctx, "equip97.eqp", eq);
    WriteOutFile(ctx, "equip97.txt", {});
}
