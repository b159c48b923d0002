// The settings file and the start-up files that later parts of the data set replace.
#include "Mkdata.h"

#include "engine/ByteIO.h"
#include "engine/Init.h"
#include "engine/Shapes.h"

void MakeSettings(MkdataContext& ctx) {
    DefaultInterfaceSettings();
    std::vector<uint8_t> buf(kSettingsSize);
    EncodeInterfaceSettings(buf.data());
    WriteOutFile(ctx, "tv2.int", buf);
}

void MakeStartupPlaceholders(MkdataContext& ctx) {
    // Shape files without frames: an unread word and a frame count of 0.
    for (const char* name : kInterfaceShapeFiles) {
        ByteWriter w;
        w.U32(0);
        w.I32(0);
        ctx.pack.push_back({name, w.Data()});
    }
    // A font file with no glyphs yet.
    ctx.pack.push_back({"fonthv.dat", std::vector<uint8_t>(16, 0)});
}
