// The equipment file ("equip97.eqp") with its names file beside it, as the equipment editor loads another one
// into the running game: two files in one input (see SplitFuzzInput). Once accepted the unit shapes are assigned
// from it and the game in progress is played on with the new table; a refused file leaves the game as it was.
#include "FuzzTarget.h"

#include "engine/Shapes.h"
#include "platform/ByteIO.h"
#include "rules/Equip.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    std::vector<std::vector<uint8_t>> files = SplitFuzzInput(data, size, 2);
    const std::string folder = FuzzDataFolder();
    WriteFuzzFile(folder + "fuzz.eqp", files[0]);
    WriteFuzzFile(folder + "fuzz.txt", files[1]);
    if (!LoadEquipmentFile((folder + "fuzz.eqp").c_str())) return FuzzOutcome::kRefused;
    LoadUnitShapes();
    for (uint16_t id = 0; id < gNumEquip; ++id)
        if (const EquipRecord* r = GetEquipRecord(id)) GetEquipNameText(r->nameIndex);
    UseLoadedGame();
    return FuzzOutcome::kAccepted;
}

void WriteSeeds(FuzzSeedSink& sink) {
    const std::string demo = FuzzDemoFolder();
    std::vector<uint8_t> eqp = ReadFuzzFile(demo + "equip97.eqp"), names = ReadFuzzFile(demo + "equip97.txt");
    sink.Add("equip97", JoinFuzzInput({eqp, names}));
    sink.Add("no-names", JoinFuzzInput({eqp, {}}));
    // A file shorter than its count, and a file of the count alone.
    std::vector<uint8_t> cut(
        eqp.begin(), eqp.begin() + static_cast<long>(std::min<size_t>(eqp.size(), 2 + 10 * kEquipRecordSize + 30)));
    sink.Add("cut-short", JoinFuzzInput({cut, names}));
    sink.Add("count-only", JoinFuzzInput({{0, 0}, names}));
    // Files the loader refuses.
    sink.Add("count-1001", JoinFuzzInput({{0xE9, 0x03}, names}));
    sink.Add("empty", JoinFuzzInput({{}, names}));
}

} // namespace

TARVEK2_FUZZ_TARGET(equipment, Entry, WriteSeeds, FuzzStateRule::kRefusalKeepsState);
