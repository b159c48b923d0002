// The demo data generator: each part writes its files into the output folder.
#pragma once

#include "engine/GameFiles.h"

#include <cstdint>
#include <string>
#include <vector>

using PackFile = PackEntry;

struct MkdataContext {
    std::string sourceDir;  // data/ of the repository
    std::string outDir;     // the program folder being made, ending in '/'
    std::vector<PackFile> pack;  // files that go into tarvek2.dat
};

bool WriteOutFile(const MkdataContext& ctx, const std::string& relative, const std::vector<uint8_t>& data);
// A line of a source file in data/ with its number: without its line end; blank lines and "#" notes are left out.
struct SourceLine {
    int number;
    std::string text;
};
// False (after a message) when the file cannot be read.
bool ReadSourceLines(const std::string& path, std::vector<SourceLine>* out);

void MakePalette(MkdataContext& ctx);
void MakeSettings(MkdataContext& ctx);
// The equipment file, the maps with their pictures and the scenarios; false when a source is wrong.
bool MakeRecords(MkdataContext& ctx);
struct GameMap;
// A map's picture pieces (map folder) and its demolished-bridge frames (pack).
bool MakeMapPicture(MkdataContext& ctx, const GameMap& map);
// The fonts, the interface shape files, the unit shapes and the text files.
void MakeFonts(MkdataContext& ctx);
void MakeInterfaceShapes(MkdataContext& ctx);
// The online club's pictures, "Zerazoreve.shp" in the program folder.
bool MakeClubShapes(MkdataContext& ctx);
void MakeUnitShapes(MkdataContext& ctx);
void MakeTexts(MkdataContext& ctx);
// The sound bank and every sample the game's sound numbers name (after the equipment, whose sounds it reads).
bool MakeSounds(MkdataContext& ctx);
// The sound folder's music tracks, and the movies of the movie folder (after the fonts: they use the glyphs).
bool MakeMusic(MkdataContext& ctx);
bool MakeMovies(MkdataContext& ctx);
// Speaks a text with espeak-ng into the sound folder as a speech file (raw 16-bit mono samples at 22,050 Hz);
// the name is a plain file name of at most 19 characters. False, after a message, when that cannot be done.
bool MakeSpeechFile(const MkdataContext& ctx, const std::string& name, const std::string& text);
// Every speech file that data/speech.txt lists ("name text" lines).
bool MakeSpeech(MkdataContext& ctx);
// The campaigns: the texts of data/campaign-texts.txt and every script of data/campaign/ compiled into the
// scenario folder (after the scenarios, movies and speech, whose files each campaign must name correctly).
bool MakeCampaigns(MkdataContext& ctx);
