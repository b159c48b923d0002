// The text-box table and the places of the pictures under the boxes.
#include "engine/Layout.h"

#include "engine/Shapes.h"

// Sheet by sheet: the file holding the pictures, the background number of its frame 0, and where they go.
const BoxSheet kBoxSheets[kNumBoxSheets] = {
    {-1, 0, 0, 0, false},                   // 0 unused
    {kShapeMainButtons, 0, 0, 0, true},     // 1 map screen frame
    {kShapePurchase, 92, 0, 0, true},       // 2 purchase and upgrade
    {kShapeDossier, 147, 0, 0, false},      // 3 dossier
    {kShapeInspect, 165, 0, 0, false},      // 4 unit inspection
    {kShapeForces, 198, 0, 0, false},       // 5 army roster
    {kShapeScenario, 223, 0, 0, false},     // 6 scenario selection
    {kShapeCampaign, 234, 0, 0, false},     // 7 campaign selection
    {kShapeMultiplayer, 241, 0, 0, false},  // 8 multiplayer set-up
    {kShapeLoadSave, 185, 137, 58, false},  // 9 save and load
    {kShapeEditScen, 260, 0, 0, false},     // 10 editors
    {kShapeTurnPlate, 185, 40, 303, false}, // 11 turn briefing panel (where it is shown when up)
    {kShapeCareer, 289, 0, 0, false},       // 12 high scores
    {kSheetStartPicture, 135, 0, 0, false}, // 13 start screen
    {kShapeNewEquip, 291, 111, 64, false},  // 14 new-equipment notice
    {kShapeHotkey, 293, 0, 0, false},       // 15 information screen
};

const SheetPicture kSheetPictures[kNumSheetPictures] = {
    {1, 0, 0, 0},      {1, 3, 0, 439},  {1, 7, 40, 334}, // top bar, bottom bar, chat panel
    {2, 0, 0, 0},      {2, 1, 318, 37},                  // purchase background and picture area
    {10, 3, 272, 199},                                   // editor sub-panel
    {8, 2, 331, 233},                                    // multiplayer time-limit panel
};

bool GetBoxPicturePlace(int32_t box, int32_t* shapeFile, int32_t* frame, int32_t* screenX, int32_t* screenY) {
    if (box < 0 || box >= kNumTextBoxes) return false;
    const TextBox& b = kTextBoxLayout[box];
    if (b.background < 0 || b.sheet < 1 || b.sheet >= kNumBoxSheets) return false;
    const BoxSheet& s = kBoxSheets[b.sheet];
    if (s.shapeFile == -1 || b.background < s.firstNumber) return false;
    int32_t f = b.background - s.firstNumber;
    int32_t x = s.atBoxCorner ? b.left : s.x, y = s.atBoxCorner ? b.top : s.y;
    for (const SheetPicture& p : kSheetPictures) {
        if (p.sheet == b.sheet && p.frame == f) {
            x = p.x;
            y = p.y;
        }
    }
    if (shapeFile) *shapeFile = s.shapeFile;
    if (frame) *frame = f;
    if (screenX) *screenX = x;
    if (screenY) *screenY = y;
    return true;
}

// Screen by screen; most boxes are one text line (8 pixel rows) high. Each box lies on its background picture,
// which restores exactly the box's piece of it before a print.
const TextBox kTextBoxLayout[kNumTextBoxes] = {
    // left, top, right, bottom, background, sheet, alignment
    {0, 0, 639, 7, -1, 0, kAlignLeft},            // 0: scratch
    {86, 11, 241, 18, 0, 1, kAlignLeft},          // 1: combat: attacker line / editor mode
    {86, 11, 552, 18, 0, 1, kAlignCentred},       // 2: hex description, notices, middle combat line
    {410, 11, 552, 18, 0, 1, kAlignRight},        // 3: combat: defender line
    {46, 457, 227, 464, 3, 1, kAlignCentred},     // 4: status: unit name
    {228, 457, 409, 464, 3, 1, kAlignCentred},    // 5: status: equipment
    {410, 457, 600, 464, 3, 1, kAlignCentred},    // 6: status: entrenchment or strength
    {118, 360, 534, 383, 7, 1, kAlignLeft},       // 7: chat lines
    {560, 11, 598, 18, 0, 1, kAlignRight},        // 8: network turn clock
    {6, 466, 495, 473, 92, 2, kAlignCentred},     // 9: help line
    {77, 101, 165, 108, 92, 2, kAlignCentred},    // 10: equipment row name strip
    {177, 101, 265, 108, 92, 2, kAlignCentred},   // 11: equipment row name strip
    {77, 165, 165, 172, 92, 2, kAlignCentred},    // 12: equipment row name strip
    {177, 165, 265, 172, 92, 2, kAlignCentred},   // 13: equipment row name strip
    {77, 229, 165, 236, 92, 2, kAlignCentred},    // 14: equipment row name strip
    {177, 229, 265, 236, 92, 2, kAlignCentred},   // 15: equipment row name strip
    {188, 240, 228, 247, 92, 2, kAlignCentred},   // 16: buy label caption
    {503, 38, 550, 45, 92, 2, kAlignLeft},        // 17: prestige label
    {552, 38, 596, 45, 92, 2, kAlignLeft},        // 18: prestige value, its strip clear of the scroll bar
    {188, 300, 262, 307, 92, 2, kAlignCentred},   // 19: cost
    {77, 383, 165, 390, 92, 2, kAlignCentred},    // 20: transport row name strip
    {177, 383, 265, 390, 92, 2, kAlignCentred},   // 21: transport row name strip
    {77, 447, 165, 454, 92, 2, kAlignCentred},    // 22: transport row name strip
    {177, 447, 265, 454, 92, 2, kAlignCentred},   // 23: transport row name strip
    {77, 315, 265, 322, 92, 2, kAlignCentred},    // 24: transport caption
    {318, 27, 471, 34, 92, 2, kAlignCentred},     // 25: equipment name
    {315, 141, 354, 148, 92, 2, kAlignCentred},   // 26: equipment statistic under its label
    {356, 141, 395, 148, 92, 2, kAlignCentred},   // 27: equipment statistic under its label
    {397, 141, 436, 148, 92, 2, kAlignCentred},   // 28: equipment statistic under its label
    {438, 141, 477, 148, 92, 2, kAlignCentred},   // 29: equipment statistic under its label
    {315, 189, 354, 196, 92, 2, kAlignCentred},   // 30: equipment statistic under its label
    {356, 189, 395, 196, 92, 2, kAlignCentred},   // 31: equipment statistic under its label
    {397, 189, 436, 196, 92, 2, kAlignCentred},   // 32: equipment statistic under its label
    {442, 191, 473, 198, 92, 2, kAlignCentred},   // 33: maximum move, in its cell under the label
    {315, 237, 354, 244, 92, 2, kAlignCentred},   // 34: equipment statistic under its label
    {356, 237, 395, 244, 92, 2, kAlignCentred},   // 35: equipment statistic under its label
    {397, 237, 436, 244, 92, 2, kAlignCentred},   // 36: equipment statistic under its label
    {438, 237, 477, 244, 92, 2, kAlignCentred},   // 37: equipment statistic under its label
    {315, 285, 354, 292, 92, 2, kAlignCentred},   // 38: equipment statistic under its label
    {356, 285, 395, 292, 92, 2, kAlignCentred},   // 39: equipment statistic under its label
    {397, 285, 436, 292, 92, 2, kAlignCentred},   // 40: equipment statistic under its label
    {438, 285, 477, 292, 92, 2, kAlignCentred},   // 41: equipment statistic under its label
    {315, 374, 354, 381, 92, 2, kAlignCentred},   // 42: transport statistic under its label
    {356, 374, 395, 381, 92, 2, kAlignCentred},   // 43: transport statistic under its label
    {397, 374, 436, 381, 92, 2, kAlignCentred},   // 44: transport statistic under its label
    {442, 382, 473, 389, 92, 2, kAlignCentred},   // 45: maximum move, in its cell under the label
    {315, 437, 354, 444, 92, 2, kAlignCentred},   // 46: transport statistic under its label
    {356, 437, 395, 444, 92, 2, kAlignCentred},   // 47: transport statistic under its label
    {397, 437, 436, 444, 92, 2, kAlignCentred},   // 48: transport statistic under its label
    {438, 437, 477, 444, 92, 2, kAlignCentred},   // 49: transport statistic under its label
    {503, 103, 591, 110, 92, 2, kAlignCentred},   // 50: unit list name strip
    {503, 167, 591, 174, 92, 2, kAlignCentred},   // 51: unit list name strip
    {503, 231, 591, 238, 92, 2, kAlignCentred},   // 52: unit list name strip
    {503, 295, 591, 302, 92, 2, kAlignCentred},   // 53: unit list name strip
    {503, 359, 591, 366, 92, 2, kAlignCentred},   // 54: unit list name strip
    {503, 423, 591, 430, 92, 2, kAlignCentred},   // 55: unit list name strip
    {500, 470, 600, 477, 92, 2, kAlignCentred},   // 56: spare
    {40, 312, 600, 319, 147, 3, kAlignCentred},   // 57: title (text 430)
    {40, 332, 180, 339, 147, 3, kAlignLeft},      // 58: result name
    {40, 346, 180, 353, 147, 3, kAlignLeft},      // 59: result name
    {40, 360, 180, 367, 147, 3, kAlignLeft},      // 60: result name
    {40, 374, 180, 381, 147, 3, kAlignLeft},      // 61: result name
    {184, 332, 230, 339, 147, 3, kAlignLeft},     // 62: result count
    {184, 346, 230, 353, 147, 3, kAlignLeft},     // 63: result count
    {184, 360, 230, 367, 147, 3, kAlignLeft},     // 64: result count
    {184, 374, 230, 381, 147, 3, kAlignLeft},     // 65: result count
    {256, 326, 600, 333, 147, 3, kAlignCentred},  // 66: kills header
    {256, 380, 600, 387, 147, 3, kAlignCentred},  // 67: losses header
    {256, 342, 296, 349, 147, 3, kAlignCentred},  // 68: kills of a category
    {299, 342, 339, 349, 147, 3, kAlignCentred},  // 69: kills of a category
    {342, 342, 382, 349, 147, 3, kAlignCentred},  // 70: kills of a category
    {385, 342, 425, 349, 147, 3, kAlignCentred},  // 71: kills of a category
    {428, 342, 468, 349, 147, 3, kAlignCentred},  // 72: kills of a category
    {471, 342, 511, 349, 147, 3, kAlignCentred},  // 73: kills of a category
    {514, 342, 554, 349, 147, 3, kAlignCentred},  // 74: kills of a category
    {557, 342, 597, 349, 147, 3, kAlignCentred},  // 75: kills of a category
    {256, 396, 296, 403, 147, 3, kAlignCentred},  // 76: losses of a category
    {299, 396, 339, 403, 147, 3, kAlignCentred},  // 77: losses of a category
    {342, 396, 382, 403, 147, 3, kAlignCentred},  // 78: losses of a category
    {385, 396, 425, 403, 147, 3, kAlignCentred},  // 79: losses of a category
    {428, 396, 468, 403, 147, 3, kAlignCentred},  // 80: losses of a category
    {471, 396, 511, 403, 147, 3, kAlignCentred},  // 81: losses of a category
    {514, 396, 554, 403, 147, 3, kAlignCentred},  // 82: losses of a category
    {557, 396, 597, 403, 147, 3, kAlignCentred},  // 83: losses of a category
    {20, 452, 600, 459, 165, 4, kAlignCentred},   // 84: help line
    {68, 80, 218, 87, 165, 4, kAlignCentred},     // 85: equipment name
    {68, 94, 218, 101, 165, 4, kAlignLeft},       // 86: spare
    {47, 146, 83, 153, 165, 4, kAlignCentred},    // 87: equipment statistic under its label
    {91, 146, 127, 153, 165, 4, kAlignCentred},   // 88: equipment statistic under its label
    {131, 146, 166, 153, 165, 4, kAlignCentred},  // 89: equipment statistic under its label
    {167, 146, 202, 153, 165, 4, kAlignCentred},  // 90: equipment statistic under its label
    {208, 146, 244, 153, 165, 4, kAlignCentred},  // 91: equipment statistic under its label
    {249, 146, 285, 153, 165, 4, kAlignCentred},  // 92: equipment statistic under its label
    {294, 156, 330, 163, 165, 4, kAlignCentred},  // 93: spare under the class icon
    {49, 191, 85, 198, 165, 4, kAlignCentred},    // 94: unit statistic under its label
    {91, 191, 127, 198, 165, 4, kAlignCentred},   // 95: unit statistic under its label
    {131, 191, 166, 198, 165, 4, kAlignCentred},  // 96: unit statistic under its label
    {167, 191, 202, 198, 165, 4, kAlignCentred},  // 97: unit statistic under its label
    {208, 191, 244, 198, 165, 4, kAlignCentred},  // 98: unit statistic under its label
    {249, 191, 285, 198, 165, 4, kAlignCentred},  // 99: unit statistic under its label
    {294, 191, 330, 198, 165, 4, kAlignCentred},  // 100: unit statistic under its label
    {169, 248, 205, 255, 165, 4, kAlignCentred},  // 101: defence under its label
    {208, 248, 244, 255, 165, 4, kAlignCentred},  // 102: defence under its label
    {249, 248, 285, 255, 165, 4, kAlignCentred},  // 103: defence under its label
    {294, 248, 330, 255, 165, 4, kAlignCentred},  // 104: defence under its label
    {60, 300, 234, 307, 165, 4, kAlignCentred},   // 105: transport name
    {169, 372, 205, 379, 165, 4, kAlignCentred},  // 106: transport statistic under its label
    {208, 372, 244, 379, 165, 4, kAlignCentred},  // 107: transport statistic under its label
    {249, 372, 285, 379, 165, 4, kAlignCentred},  // 108: transport statistic under its label
    {294, 372, 330, 379, 165, 4, kAlignCentred},  // 109: transport statistic under its label
    {169, 428, 205, 435, 165, 4, kAlignCentred},  // 110: transport defence under its label
    {208, 428, 244, 435, 165, 4, kAlignCentred},  // 111: transport defence under its label
    {249, 428, 285, 435, 165, 4, kAlignCentred},  // 112: transport defence under its label
    {294, 428, 330, 435, 165, 4, kAlignCentred},  // 113: transport defence under its label
    {344, 188, 634, 195, 165, 4, kAlignCentred},  // 114: campaign core-unit note
    {340, 203, 518, 210, 165, 4, kAlignRight},    // 115: campaign scenario of a medal line
    {340, 218, 518, 225, 165, 4, kAlignRight},    // 116: campaign scenario of a medal line
    {340, 233, 518, 240, 165, 4, kAlignRight},    // 117: campaign scenario of a medal line
    {340, 248, 518, 255, 165, 4, kAlignRight},    // 118: campaign scenario of a medal line
    {340, 263, 518, 270, 165, 4, kAlignRight},    // 119: campaign scenario of a medal line
    {340, 285, 600, 292, 165, 4, kAlignCentred},  // 120: spare
    {368, 362, 404, 369, 165, 4, kAlignCentred},  // 121: kills of a category under its zone
    {405, 362, 441, 369, 165, 4, kAlignCentred},  // 122: kills of a category under its zone
    {452, 362, 488, 369, 165, 4, kAlignCentred},  // 123: kills of a category under its zone
    {504, 362, 540, 369, 165, 4, kAlignCentred},  // 124: kills of a category under its zone
    {368, 395, 404, 402, 165, 4, kAlignCentred},  // 125: kills of a category under its zone
    {405, 395, 441, 402, 165, 4, kAlignCentred},  // 126: kills of a category under its zone
    {452, 395, 488, 402, 165, 4, kAlignCentred},  // 127: kills of a category under its zone
    {504, 395, 540, 402, 165, 4, kAlignCentred},  // 128: kills of a category under its zone
    {20, 455, 590, 462, 198, 5, kAlignCentred},   // 129: help line
    {280, 410, 523, 417, 198, 5, kAlignCentred},  // 130: prestige
    {60, 134, 260, 141, 198, 5, kAlignCentred},   // 131: unit name
    {60, 146, 260, 153, 198, 5, kAlignCentred},   // 132: equipment name
    {72, 215, 112, 222, 198, 5, kAlignCentred},   // 133: statistic under its label
    {202, 215, 242, 222, 198, 5, kAlignCentred},  // 134: statistic under its label
    {72, 258, 112, 265, 198, 5, kAlignCentred},   // 135: statistic under its label
    {118, 258, 158, 265, 198, 5, kAlignCentred},  // 136: statistic under its label
    {160, 258, 200, 265, 198, 5, kAlignCentred},  // 137: statistic under its label
    {202, 258, 242, 265, 198, 5, kAlignCentred},  // 138: statistic under its label
    {72, 300, 112, 307, 198, 5, kAlignCentred},   // 139: statistic under its label
    {118, 300, 158, 307, 198, 5, kAlignCentred},  // 140: statistic under its label
    {160, 300, 200, 307, 198, 5, kAlignCentred},  // 141: statistic under its label
    {202, 300, 242, 307, 198, 5, kAlignCentred},  // 142: statistic under its label
    {72, 358, 112, 365, 198, 5, kAlignCentred},   // 143: statistic under its label
    {118, 358, 158, 365, 198, 5, kAlignCentred},  // 144: statistic under its label
    {160, 358, 200, 365, 198, 5, kAlignCentred},  // 145: statistic under its label
    {202, 358, 242, 365, 198, 5, kAlignCentred},  // 146: statistic under its label
    {280, 97, 395, 104, 198, 5, kAlignCentred},   // 147: roster row name strip
    {408, 97, 523, 104, 198, 5, kAlignCentred},   // 148: roster row name strip
    {280, 172, 395, 179, 198, 5, kAlignCentred},  // 149: roster row name strip
    {408, 172, 523, 179, 198, 5, kAlignCentred},  // 150: roster row name strip
    {280, 247, 395, 254, 198, 5, kAlignCentred},  // 151: roster row name strip
    {408, 247, 523, 254, 198, 5, kAlignCentred},  // 152: roster row name strip
    {280, 322, 395, 329, 198, 5, kAlignCentred},  // 153: roster row name strip
    {408, 322, 523, 329, 198, 5, kAlignCentred},  // 154: roster row name strip
    {280, 396, 395, 403, 198, 5, kAlignCentred},  // 155: roster row name strip
    {408, 396, 523, 403, 198, 5, kAlignCentred},  // 156: roster row name strip
    {360, 60, 600, 67, 223, 6, kAlignLeft},       // 157: scenario information line
    {360, 74, 600, 81, 223, 6, kAlignLeft},       // 158: scenario information line
    {360, 88, 600, 95, 223, 6, kAlignLeft},       // 159: scenario information line
    {360, 102, 600, 109, 223, 6, kAlignLeft},     // 160: scenario information line
    {360, 116, 600, 123, 223, 6, kAlignLeft},     // 161: scenario information line
    {360, 130, 600, 137, 223, 6, kAlignLeft},     // 162: scenario information line
    {360, 144, 600, 151, 223, 6, kAlignLeft},     // 163: scenario information line
    {360, 158, 600, 165, 223, 6, kAlignLeft},     // 164: scenario information line
    {360, 172, 600, 179, 223, 6, kAlignLeft},     // 165: scenario information line
    {360, 186, 600, 193, 223, 6, kAlignLeft},     // 166: scenario information line
    {360, 200, 600, 207, 223, 6, kAlignLeft},     // 167: scenario information line
    {360, 214, 600, 221, 223, 6, kAlignLeft},     // 168: scenario information line
    {28, 60, 318, 141, 223, 6, kAlignWrapped},    // 169: description (8 lines)
    {416, 266, 436, 273, 223, 6, kAlignLeft},     // 170: player 0 percentage
    {416, 317, 436, 324, 223, 6, kAlignLeft},     // 171: player 1 percentage
    {24, 462, 570, 469, 223, 6, kAlignCentred},   // 172: help line
    {360, 60, 600, 67, 234, 7, kAlignLeft},       // 173: campaign information line
    {360, 74, 600, 81, 234, 7, kAlignLeft},       // 174: campaign information line
    {360, 88, 600, 95, 234, 7, kAlignLeft},       // 175: campaign information line
    {360, 102, 600, 109, 234, 7, kAlignLeft},     // 176: campaign information line
    {360, 116, 600, 123, 234, 7, kAlignLeft},     // 177: campaign information line
    {416, 265, 436, 272, -1, 7, kAlignLeft},      // 178: player 0 percentage (no background)
    {28, 60, 318, 141, 234, 7, kAlignWrapped},    // 179: description (8 lines)
    {24, 462, 570, 469, 234, 7, kAlignCentred},   // 180: help line
    {160, 72, 460, 79, 185, 9, kAlignCentred},    // 181: title
    {160, 228, 300, 235, 185, 9, kAlignLeft},     // 182: entry information
    {310, 228, 447, 235, 185, 9, kAlignLeft},     // 183: entry information
    {172, 243, 447, 346, 185, 9, kAlignWrapped},  // 184: description
    {44, 52, 278, 143, 241, 8, kAlignWrapped},    // 185: scenario description (9 lines)
    {332, 52, 566, 183, 241, 8, kAlignWrapped},   // 186: chat (13 lines)
    {332, 205, 590, 212, 241, 8, kAlignCentred},  // 187: chat input
    {170, 20, 470, 27, 241, 8, kAlignCentred},    // 188: page title
    {382, 255, 488, 262, 241, 8, kAlignCentred},  // 189: slot player name
    {382, 307, 488, 314, 241, 8, kAlignCentred},  // 190: slot player name
    {382, 359, 488, 366, 241, 8, kAlignCentred},  // 191: slot player name
    {382, 411, 488, 418, 241, 8, kAlignCentred},  // 192: slot player name
    {387, 322, 430, 329, 243, 8, kAlignCentred},  // 193: time limit (on the time-limit panel)
    {52, 16, 582, 23, 262, 10, kAlignCentred},    // 194: settings help line
    {32, 46, 223, 53, 262, 10, kAlignLeft},       // 195: settings label 236
    {18, 111, 159, 118, 262, 10, kAlignRight},    // 196: settings label 237
    {18, 170, 159, 177, 262, 10, kAlignRight},    // 197: settings label 238
    {18, 229, 159, 236, 262, 10, kAlignRight},    // 198: settings label 239
    {40, 284, 234, 291, 262, 10, kAlignCentred},  // 199: settings label 240
    {40, 374, 234, 381, 262, 10, kAlignCentred},  // 200: settings label 241
    {292, 47, 483, 54, 262, 10, kAlignLeft},      // 201: settings label 242
    {272, 212, 580, 222, 263, 10, kAlignCentred}, // 202: country page help line
    {40, 200, 600, 207, 260, 10, kAlignCentred},  // 203: prestige screen title
    {250, 422, 405, 429, 260, 10, kAlignRight},   // 204: prestige screen all-turns label
    {25, 450, 570, 457, 261, 10, kAlignCentred},  // 205: load-map help line
    {360, 72, 445, 79, 264, 10, kAlignCentred},   // 206: army editor level header
    {450, 72, 540, 79, 264, 10, kAlignRight},     // 207: army editor strength header
    {77, 401, 342, 408, 264, 10, kAlignRight},    // 208: army editor army-wide label
    {77, 89, 342, 96, 264, 10, kAlignRight},      // 209: army editor unit name
    {77, 114, 342, 121, 264, 10, kAlignRight},    // 210: army editor unit name
    {77, 139, 342, 146, 264, 10, kAlignRight},    // 211: army editor unit name
    {77, 164, 342, 171, 264, 10, kAlignRight},    // 212: army editor unit name
    {77, 189, 342, 196, 264, 10, kAlignRight},    // 213: army editor unit name
    {77, 214, 342, 221, 264, 10, kAlignRight},    // 214: army editor unit name
    {77, 239, 342, 246, 264, 10, kAlignRight},    // 215: army editor unit name
    {77, 264, 342, 271, 264, 10, kAlignRight},    // 216: army editor unit name
    {77, 289, 342, 296, 264, 10, kAlignRight},    // 217: army editor unit name
    {77, 314, 342, 321, 264, 10, kAlignRight},    // 218: army editor unit name
    {77, 339, 342, 346, 264, 10, kAlignRight},    // 219: army editor unit name
    {77, 364, 342, 371, 264, 10, kAlignRight},    // 220: army editor unit name
    {40, 318, 599, 325, 185, 11, kAlignCentred},  // 221: scenario title
    {70, 336, 330, 343, 185, 11, kAlignLeft},     // 222: player and turn
    {70, 352, 330, 359, 185, 11, kAlignLeft},     // 223: date
    {70, 368, 330, 375, 185, 11, kAlignLeft},     // 224: weather
    {350, 336, 470, 343, 185, 11, kAlignRight},   // 225: victory level name
    {350, 352, 470, 359, 185, 11, kAlignRight},   // 226: victory level name
    {350, 368, 470, 375, 185, 11, kAlignRight},   // 227: victory level name
    {480, 336, 590, 343, 185, 11, kAlignLeft},    // 228: turns left
    {480, 352, 590, 359, 185, 11, kAlignLeft},    // 229: turns left
    {480, 368, 590, 375, 185, 11, kAlignLeft},    // 230: turns left
    {78, 418, 510, 425, 289, 12, kAlignCentred},  // 231: help line
    {120, 245, 300, 252, 289, 12, kAlignCentred}, // 232: name
    {120, 279, 300, 286, 289, 12, kAlignCentred}, // 233: name
    {120, 313, 300, 320, 289, 12, kAlignCentred}, // 234: name
    {120, 347, 300, 354, 289, 12, kAlignCentred}, // 235: name
    {120, 381, 300, 388, 289, 12, kAlignCentred}, // 236: name
    {305, 245, 360, 252, 289, 12, kAlignCentred}, // 237: score
    {305, 279, 360, 286, 289, 12, kAlignCentred}, // 238: score
    {305, 313, 360, 320, 289, 12, kAlignCentred}, // 239: score
    {305, 347, 360, 354, 289, 12, kAlignCentred}, // 240: score
    {305, 381, 360, 388, 289, 12, kAlignCentred}, // 241: score
    {365, 245, 540, 252, 289, 12, kAlignCentred}, // 242: title
    {365, 279, 540, 286, 289, 12, kAlignCentred}, // 243: title
    {365, 313, 540, 320, 289, 12, kAlignCentred}, // 244: title
    {365, 347, 540, 354, 289, 12, kAlignCentred}, // 245: title
    {365, 381, 540, 388, 289, 12, kAlignCentred}, // 246: title
    {125, 395, 440, 402, 291, 14, kAlignCentred}, // 247: help line
    {329, 138, 417, 145, 291, 14, kAlignCentred}, // 248: type name under its row
    {329, 217, 417, 224, 291, 14, kAlignCentred}, // 249: type name under its row
    {329, 296, 417, 303, 291, 14, kAlignCentred}, // 250: type name under its row
    {329, 375, 417, 382, 291, 14, kAlignCentred}, // 251: type name under its row
    {40, 56, 310, 63, 293, 15, kAlignCentred},    // 252: information line
    {40, 72, 310, 79, 293, 15, kAlignLeft},       // 253: information line
    {40, 88, 310, 95, 293, 15, kAlignLeft},       // 254: information line
    {40, 104, 310, 111, 293, 15, kAlignLeft},     // 255: information line
    {40, 120, 310, 127, 293, 15, kAlignLeft},     // 256: information line
    {40, 136, 310, 143, 293, 15, kAlignLeft},     // 257: information line
    {40, 152, 310, 159, 293, 15, kAlignLeft},     // 258: information line
    {40, 168, 310, 175, 293, 15, kAlignLeft},     // 259: information line
    {40, 184, 310, 191, 293, 15, kAlignLeft},     // 260: information line
    {40, 200, 310, 207, 293, 15, kAlignLeft},     // 261: information line
    {40, 216, 310, 223, 293, 15, kAlignLeft},     // 262: information line
    {40, 232, 310, 239, 293, 15, kAlignLeft},     // 263: information line
    {40, 248, 310, 255, 293, 15, kAlignLeft},     // 264: information line
    {40, 264, 310, 271, 293, 15, kAlignLeft},     // 265: information line
    {40, 280, 310, 287, 293, 15, kAlignLeft},     // 266: information line
    {40, 296, 310, 303, 293, 15, kAlignLeft},     // 267: information line
    {40, 312, 310, 319, 293, 15, kAlignLeft},     // 268: information line
    {40, 328, 310, 335, 293, 15, kAlignLeft},     // 269: information line
    {40, 344, 310, 351, 293, 15, kAlignLeft},     // 270: information line
    {40, 360, 310, 367, 293, 15, kAlignLeft},     // 271: information line
    {40, 376, 310, 383, 293, 15, kAlignLeft},     // 272: information line
    {330, 56, 600, 63, 293, 15, kAlignLeft},      // 273: information line
    {330, 72, 600, 79, 293, 15, kAlignLeft},      // 274: information line
    {330, 88, 600, 95, 293, 15, kAlignLeft},      // 275: information line
    {330, 104, 600, 111, 293, 15, kAlignLeft},    // 276: information line
    {330, 120, 600, 127, 293, 15, kAlignLeft},    // 277: information line
    {330, 136, 600, 143, 293, 15, kAlignLeft},    // 278: information line
    {330, 152, 600, 159, 293, 15, kAlignLeft},    // 279: information line
    {330, 168, 600, 175, 293, 15, kAlignLeft},    // 280: information line
    {330, 184, 600, 191, 293, 15, kAlignLeft},    // 281: information line
    {330, 200, 600, 207, 293, 15, kAlignLeft},    // 282: information line
    {330, 216, 600, 223, 293, 15, kAlignLeft},    // 283: information line
    {330, 232, 600, 239, 293, 15, kAlignLeft},    // 284: information line
    {330, 248, 600, 255, 293, 15, kAlignLeft},    // 285: information line
    {330, 264, 600, 271, 293, 15, kAlignLeft},    // 286: information line
    {330, 280, 600, 287, 293, 15, kAlignLeft},    // 287: information line
    {330, 296, 600, 303, 293, 15, kAlignLeft},    // 288: information line
    {330, 312, 600, 319, 293, 15, kAlignLeft},    // 289: information line
    {330, 328, 600, 335, 293, 15, kAlignLeft},    // 290: information line
    {330, 344, 600, 351, 293, 15, kAlignLeft},    // 291: information line
    {330, 360, 600, 367, 293, 15, kAlignLeft},    // 292: information line
    {330, 376, 600, 383, 293, 15, kAlignLeft},    // 293: information line
    {40, 412, 560, 419, 293, 15, kAlignLeft},     // 294: footer
    {10, 436, 268, 461, 135, 13, kAlignWrapped},  // 295: start screen: the command box, a button's help
};
