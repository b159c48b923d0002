// Movies (".smk" in the movie folder): played over the game in progress as the intro, the briefings and the
// campaign's movies are played, full screen with their palettes and sound, to the last frame; the game comes
// back as it was.
#include "FuzzTarget.h"

#include "sound/Movie.h"

namespace {

FuzzOutcome Entry(const uint8_t* data, size_t size) {
    const std::string path = FuzzDataFolder() + "smack/fuzz.smk";
    WriteFuzzFile(path, std::vector<uint8_t>(data, data + size));
    PlatMovie* movie = PlatOpenMovie(path);
    bool opened = movie != nullptr;
    PlatCloseMovie(movie);
    PlayMovie(path.c_str(), true);
    return opened ? FuzzOutcome::kAccepted : FuzzOutcome::kRefused;
}

void WriteSeeds(FuzzSeedSink& sink) {
    // The shortest of the game's movies, whole and cut short.
    std::vector<uint8_t> movie = ReadFuzzFile(FuzzDemoFolder() + "smack/brief1.smk");
    sink.Add("brief1.smk", movie);
    movie.resize(movie.size() / 3);
    sink.Add("brief1-cut.smk", movie);
}

} // namespace

TARVEK2_FUZZ_TARGET(movies, Entry, WriteSeeds, FuzzStateRule::kAlwaysKeepsState);
