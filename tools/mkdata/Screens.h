// The generator's interface files: the frame sets of the shape files and the screen pictures in them.
#pragma once

#include "Art.h"

#include <functional>
#include <string>
#include <vector>

// The frames of one shape file being made; frames not put stay empty.
struct ShapeSet {
    std::vector<ShapeFrameImage> frames;
    explicit ShapeSet(int count) : frames(static_cast<size_t>(count)) {}
    void Put(int frame, const Canvas& c) { frames.at(static_cast<size_t>(frame)) = ToFrame(c); }
};

// A group of button graphics in one file: ids from `first`, and where the pressed and disabled looks lie.
struct ButtonGroup {
    int first, pressed, disabled;
};
void PutButton(ShapeSet& s, const ButtonGroup& g, int id, const std::function<Canvas(Look)>& make);
void PutIcon(ShapeSet& s, const ButtonGroup& g, int id, int w, int h, Icon icon, uint8_t accent = 0,
             const std::string& caption = "");
void PutPlate(ShapeSet& s, const ButtonGroup& g, int id, int w, int h);

// A statistics label (40 x 47): a pictogram, its word, and a slot for the value at the bottom.
Canvas StatLabel(Icon icon, const std::string& word, UnitKind kind = UnitKind::Unknown, bool useKind = false);
// A movement-type or target-kind picture (40 x 25).
Canvas TypeLabel(Icon icon, const std::string& word);
// A commander's portrait in the colours of the nation's uniform.
Canvas Portrait(int nation, int w, int h);

// Pictures that belong to files made in InterfaceArt.cpp.
Canvas MapFramePiece(int frame);  // mainbutn.shp 0-5, 7, 13 (empty canvas for the others)
Canvas PurchaseBackground();
Canvas PurchasePictureArea();
Canvas PurchaseSideArt(int side);
Canvas StartPicture();
Canvas UnitPanelPicture();
Canvas InspectBackground(bool withTransport);

// Whole files made with their screens.
std::vector<ShapeFrameImage> MakeTurnPlate();
std::vector<ShapeFrameImage> MakeDossier();
std::vector<ShapeFrameImage> MakeHotkey();
std::vector<ShapeFrameImage> MakeNewEquip();
std::vector<ShapeFrameImage> MakeCareer();
std::vector<ShapeFrameImage> MakeLoadSave();
std::vector<ShapeFrameImage> MakeForces();
std::vector<ShapeFrameImage> MakeScenario();
std::vector<ShapeFrameImage> MakeCampaign();
std::vector<ShapeFrameImage> MakeMultiplayer();
std::vector<ShapeFrameImage> MakeEditScen();
std::vector<ShapeFrameImage> MakeTextBox();
