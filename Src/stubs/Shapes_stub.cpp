#include "engine/Shapes.h"

#include "engine/Gamefile.h"

#include <cstdlib>

const char* const kInterfaceShapeFiles[kNumInterfaceShapeFiles] = {
    "mouse.shp",    "unitfire.shp", "explode.shp",  "hex.shp",      "mainbutn.shp", "unitinfo.shp",
    "purchase.shp", "flags1.shp",   "turnplt.shp",  "viewunit.shp", "dossier.shp",  "hotkey.shp",
    "newequip.shp", "career.shp",   "inspect.shp",  "loadsave.shp", "forces.shp",   "scenario.shp",
    "campaign.shp", "mltiplyr.shp", "editscen.shp", "textbox.shp"};
ShapeTable gInterfaceShapes[kNumInterfaceShapeFiles];

bool LoadInterfaceShapes() {
    for (int i = 0; i < kNumInterfaceShapeFiles; ++i) {
        int32_t size = 0;
        uint8_t* image = LoadPackedFile(kInterfaceShapeFiles[i], &size, nullptr, 16u << 20);
        if (!image || size < 8) {
            std::free(image);
            return false;
        }
        gInterfaceShapes[i].image = image;
        gInterfaceShapes[i].frameCount = static_cast<int32_t>(image[4] | image[5] << 8 | image[6] << 16 | image[7] << 24);
    }
    return true;
}

void FreeShapes() {
    for (auto& s : gInterfaceShapes) {
        std::free(s.image);
        s = ShapeTable{};
    }
}
const ShapeTable* GetUnitShape(int32_t) { return nullptr; }
bool LoadUnitShapes() { return true; }
