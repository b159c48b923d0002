// The equipment text import: a tab-separated text file, one equipment type per line, as the equipment editor
// imports it into the running game. An accepted file replaces the equipment table and is written out as the
// equipment file and its names file; the game in progress is played on with the new table. A file with no line
// read whole leaves the game as it was.
#include "FuzzTarget.h"

#include "editors/EquipmentImport.h"
#include "engine/FileDialog.h"
#include "rules/Equip.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    const std::string folder = FuzzDataFolder();
    // The import writes the equipment files of the program folder, which the harness loads the game's own
    // equipment from again: they are put back after it.
    const std::string eqp = CurrentEquipmentFile(), names = SetFileExtension(eqp, ".txt");
    std::vector<uint8_t> keptEqp = ReadFuzzFile(eqp), keptNames = ReadFuzzFile(names);
    WriteFuzzFile(folder + "fuzz-equipment.txt", std::vector<uint8_t>(data, data + size));
    bool imported = ImportEquipmentTextFile((folder + "fuzz-equipment.txt").c_str());
    WriteFuzzFile(eqp, keptEqp);
    WriteFuzzFile(names, keptNames);
    if (!imported) return FuzzOutcome::kRefused;
    for (uint16_t id = 0; id < gNumEquip; ++id)
        if (const EquipRecord* r = GetEquipRecord(id)) GetEquipNameText(r->nameIndex);
    UseLoadedGame();
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    // The demo's own equipment source, which the data generator imports the same way, and pieces of it.
    std::vector<uint8_t> text = ReadFuzzFile(std::string(TARVEK2_SOURCE_DIR) + "/data/equipment.txt");
    sink.Add("equipment.txt", text);
    size_t lines = 0, at = 0;
    while (at < text.size() && lines < 6)
        if (text[at++] == '\n') ++lines;
    sink.Add("first-lines.txt", std::vector<uint8_t>(text.begin(), text.begin() + static_cast<long>(at)));
    // A line cut short of its required columns, which is refused.
    sink.Add("cut-line.txt", std::vector<uint8_t>(text.begin(), text.begin() + static_cast<long>(at / 2)));
}

} // namespace

TARVEK2_FUZZ_TARGET(equiptext, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
