// The settings file.
#include "Mkdata.h"

#include "platform/ByteIO.h"
#include "engine/Init.h"

void MakeSettings(MkdataContext& ctx) {
    DefaultInterfaceSettings();
    std::vector<uint8_t> buf(kSettingsSize);
    EncodeInterfaceSettings(buf.data());
    WriteOutFile(ctx, "tv2.int", buf);
}
