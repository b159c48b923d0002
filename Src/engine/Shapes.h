// The interface shape files and the unit shapes.
#pragma once

#include "engine/Prim.h"

#include <cstddef>
#include <cstdint>

// The interface shape files, in load order (the unit shapes are loaded after "explode.shp").
constexpr int kNumInterfaceShapeFiles = 22;
enum InterfaceShapeFile : int {
    kShapeMouse = 0,
    kShapeUnitFire,
    kShapeExplode,
    kShapeHex,
    kShapeMainButtons,
    kShapeUnitInfo,
    kShapePurchase,
    kShapeFlags,
    kShapeTurnPlate,
    kShapeViewUnit,
    kShapeDossier,
    kShapeHotkey,
    kShapeNewEquip,
    kShapeCareer,
    kShapeInspect,
    kShapeLoadSave,
    kShapeForces,
    kShapeScenario,
    kShapeCampaign,
    kShapeMultiplayer,
    kShapeEditScen,
    kShapeTextBox,
};
extern const char* const kInterfaceShapeFiles[kNumInterfaceShapeFiles];
extern ShapeTable gInterfaceShapes[kNumInterfaceShapeFiles];
// The start screen's picture "startscr.shp", loaded by the start screen on first use; freed by FreeShapes.
extern ShapeTable gStartPicture;
// Largest shape file the loaders accept.
constexpr size_t kMaxShapeFileSize = 16u << 20;

// ---- Unit shapes ----
constexpr int32_t kMaxShapeNames = 3000;
constexpr int32_t kShapeStemLength = 6;                        // characters of a stem; stored with a terminating zero
extern char gShapeNames[kMaxShapeNames][kShapeStemLength + 1]; // sorted, compared without regard to case
extern int32_t gNumShapeNames;
extern ShapeTable gUnitShapes[kMaxShapeNames]; // one handle per stem; empty when its file is missing
extern int16_t gBridgeShapeSlot;               // slot of "bridg" (-1 none)
// Slots of the default stems, -1 when absent.
extern int16_t gDefaultShapeTbd, gDefaultShapeGp20, gDefaultShapeI30, gDefaultShapeGen20;

// What the unit shape loader needs of one equipment record: its stem (up to 6 characters, need not be
// terminated), its class, and where its shape slot goes.
struct UnitShapeEntry {
    const char* stem;
    int32_t unitClass;
    int16_t* slot;
};
// The equipment module registers how to list its records; without a provider the loader sees no records
// (only "bridg" and the default stems are loaded).
using UnitShapeProvider = int32_t (*)(UnitShapeEntry* entries, int32_t capacity);
constexpr int32_t kMaxUnitShapeEntries = 1000;
void SetUnitShapeProvider(UnitShapeProvider provider);

// Equipment classes the default stems depend on, numbered as the equipment records number them (the
// equipment module checks that they agree).
constexpr int32_t kShapeClassInfantry = 1, kShapeClassFighter = 10, kShapeClassTacBomber = 11;

bool LoadInterfaceShapes();
// Rebuilds the stem table from the registered records, loads each stem's "%s.shp" and assigns the slots.
bool LoadUnitShapes();
// The same over an explicit list of records.
bool LoadUnitShapesFor(const UnitShapeEntry* entries, int32_t count);
void BuildShapeNameTable(const UnitShapeEntry* entries, int32_t count);
void AssignEquipmentShapes(const UnitShapeEntry* entries, int32_t count);
// Index of a stem in the table (case-insensitive), -1 when absent.
int32_t FindShapeName(const char* stem);
// Loads one shape file from the pack and checks it; false (and an empty table) when missing or damaged.
bool LoadShapeTable(const char* name, ShapeTable* table);
void FreeShapeTable(ShapeTable* table);
// How often a shape file was loaded or freed: what was drawn from the old one is out of date once it changes.
uint32_t GetShapeLoadCount();
void FreeUnitShapes();
// The loaded shape of a unit-shape slot (an equipment record's shape field); null when none.
const ShapeTable* GetUnitShape(int32_t shapeSlot);
// Tells the log that a slot's stem has no picture: once for each stem until the unit shapes are loaded again, so
// that a game played without them does not fill the log with a line for every sprite drawn.
void LogMissingUnitShape(int32_t shapeSlot);
void FreeShapes();
void ResetShapes();
