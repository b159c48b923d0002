// The resource pack "tarvek2.dat": its directory checked as start-up opens it, every file in it read whole and
// in pieces with all read handles taken, and start-up's readers run over it: the palette, the font and every
// shape file it holds.
#include "FuzzTarget.h"

#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/Init.h"
#include "engine/Shapes.h"
#include "platform/ByteIO.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <strings.h>

namespace {

// The names the game asks the pack for, and the names the pack's own directory gives (as far as it can be read).
std::set<std::string> NamesToAsk(const uint8_t* data, size_t size) {
    std::set<std::string> names = {"game.pal",    "fonthv.dat", "fontfra.dat",
                                   "fontgrm.dat", "br_01.shp",  "startscr.shp",
                                   "MOUSE.SHP",   "",           "a-name-longer-than-twelve.shp"};
    for (const char* name : kInterfaceShapeFiles)
        names.insert(name);
    ByteReader r(data, size);
    int32_t count = r.I32();
    for (int32_t i = 0; r.Ok() && i < count && i < 64; ++i) {
        uint8_t entry[17];
        if (!r.Bytes(entry, sizeof entry)) break;
        names.insert(std::string(reinterpret_cast<const char*>(entry + 4),
                                 strnlen(reinterpret_cast<const char*>(entry + 4), 13)));
    }
    return names;
}

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    if (!OpenFuzzPackImage(data, size)) return FuzzOutcome::kRefused;
    for (const std::string& name : NamesToAsk(data, size)) {
        int32_t length = 0;
        std::free(LoadPackedFile(name.c_str(), &length, nullptr, 1u << 24));
        // Every handle taken, then read in pieces up to and past the file's end.
        PackHandle* handles[11] = {};
        for (PackHandle*& h : handles)
            h = OpenPackEntry(name.c_str());
        if (PackHandle* h = handles[0]) {
            uint8_t piece[257];
            while (ReadPackEntry(h, piece, sizeof piece)) {
            }
            ReadPackEntry(h, piece, 1);
            ReadPackEntry(h, piece, -1);
        }
        for (PackHandle* h : handles)
            ClosePackEntry(h);
        ClosePackEntry(handles[0]);
        if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".shp") == 0) {
            ShapeTable table{};
            LoadShapeTable(name.c_str(), &table);
            FreeShapeTable(&table);
        }
    }
    gPaletteLoaded = 0;
    InitPalette();
    LoadFont();
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    // Small packs of the files start-up reads first, so that mutations stay quick; the whole pack is 4 MB.
    std::vector<PackEntry> start = {{"game.pal", DemoPackFile("game.pal")},
                                    {"fonthv.dat", DemoPackFile("fonthv.dat")},
                                    {"mouse.shp", DemoPackFile("mouse.shp")},
                                    {"hex.shp", DemoPackFile("hex.shp")}};
    sink.Add("start.dat", MakePackImage(start));
    sink.Add("units.dat", MakePackImage({{"tank.shp", DemoPackFile("tank.shp")},
                                         {"inf.shp", DemoPackFile("inf.shp")},
                                         {"br_01.shp", DemoPackFile("br_01.shp")},
                                         {"textbox.shp", DemoPackFile("textbox.shp")}}));
    sink.Add("empty.dat", MakePackImage({}));
}

} // namespace

TARVEK2_FUZZ_TARGET(pack, Entry, WriteSeeds, FuzzStateRule::kLeavesTheGame);
