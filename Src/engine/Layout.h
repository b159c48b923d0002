// The screen layout shared by the game and the data generator: the text boxes and where each box's
// background picture lies. The generator draws the interface pictures from this table, so that the art and
// the boxes printed over it agree.
#pragma once

#include <cstdint>

enum TextAlignment : int32_t { kAlignLeft = 0, kAlignCentred = 1, kAlignRight = 2, kAlignWrapped = 3 };

struct TextBox {
    int16_t left, top, right, bottom; // screen pixels, inclusive
    int16_t background;               // button shape number of the picture under the box, -1 none
    uint8_t sheet;                    // 1..15, see kBoxSheets
    int32_t alignment;                // TextAlignment
};

constexpr int kNumTextBoxes = 296;
extern const TextBox kTextBoxLayout[kNumTextBoxes];

// A sheet names the shape file that holds a run of backgrounds and the number of that file's frame 0.
constexpr int kNumBoxSheets = 16;          // 1..15 used
constexpr int32_t kSheetStartPicture = -2; // the start screen's own picture file
struct BoxSheet {
    int32_t shapeFile;   // interface shape file index (Shapes.h), kSheetStartPicture, or -1 unused
    int16_t firstNumber; // background number of the file's frame 0
    int16_t x, y;        // screen place of its pictures, unless kSheetPictures says otherwise
    bool atBoxCorner;    // pictures not listed in kSheetPictures are drawn at the box's top-left corner
};
extern const BoxSheet kBoxSheets[kNumBoxSheets];

// Pictures of a sheet drawn at a place of their own.
struct SheetPicture {
    uint8_t sheet;
    int16_t frame; // frame within the sheet's file
    int16_t x, y;
};
constexpr int kNumSheetPictures = 7;
extern const SheetPicture kSheetPictures[kNumSheetPictures];

// The screen position of a box's background picture: true with the file (kBoxSheets shapeFile), the frame and
// the screen place of the picture's top-left hot spot; false for a box without a background.
bool GetBoxPicturePlace(int32_t box, int32_t* shapeFile, int32_t* frame, int32_t* screenX, int32_t* screenY);
