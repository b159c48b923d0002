// A headless game window with the display, a test font (every printable glyph 6 pixels wide and 8 high) and the
// drawn message box registered, for running dialogs on input scripts.
#pragma once

#include "engine/Dialog.h"
#include "engine/Font.h"
#include "engine/GameFiles.h"
#include "engine/GameModes.h"
#include "engine/Pointer.h"
#include "support/EngineFixture.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

class DialogFixture : public EngineFixture {
  protected:
    std::string folder;

    void SetUp() override {
        EngineFixture::SetUp();
        ResetDialogs();
        folder = MakeTempFolder("dialog");
        PlatSetProgramFolder(folder);
        ASSERT_TRUE(SetupDataFolders());
        ASSERT_TRUE(PlatCreateWindow("test", ModeWindowProc));
        ASSERT_TRUE(UseTestFont(6, 8));
        InitDialogs();
        PlatClearMessages();
    }
    void TearDown() override {
        ResetDialogs();
        PlatSetMessageBoxHook(nullptr);
        PlatSetDialogProbe(PlatDialogProbe{nullptr, nullptr});
        FreeFont();
        EngineFixture::TearDown();
        RemoveTree(folder);
    }

    // What a test dialog heard, as "id:notification", and what it does: IDOK and IDCANCEL end it (after atEnd
    // has looked at the controls), and onCommand may act on any command.
    struct Recorder {
        std::vector<std::string> events;
        std::function<void(DlgWindow*)> atInit;
        std::function<void(DlgWindow*)> atEnd;
        std::function<void(DlgWindow*, int, int)> onCommand;
    };
    static std::string CodeName(int code) {
        static const char* const kNames[] = {"clicked",    "selchange", "dblclick",     "setfocus", "killfocus",
                                             "editchange", "selendok",  "selendcancel", "dropdown", "closeup"};
        return code >= 0 && code < 10 ? kNames[code] : std::to_string(code);
    }
    static bool RecordingProc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
        auto* r = static_cast<Recorder*>(GetDialogUser(dlg));
        if (message == WM_INITDIALOG) {
            if (r->atInit) r->atInit(dlg);
            return true;
        }
        if (message == WM_TIMER) {
            r->events.push_back("timer " + std::to_string(wParam));
            return true;
        }
        if (message != WM_COMMAND) return false;
        int id = LowWord(wParam), code = HighWord(wParam);
        r->events.push_back(std::to_string(id) + ":" + CodeName(code));
        if (r->onCommand) r->onCommand(dlg, id, code);
        if ((id == IDOK || id == IDCANCEL) && code == kDlgClicked) {
            if (r->atEnd) r->atEnd(dlg);
            EndDialog(dlg, id);
        }
        return true;
    }

    // Runs the dialog on a script; the script's end closes the window, which cancels the dialog.
    static intptr_t Run(const DlgTemplate& tmpl, Recorder& r, const std::string& script) {
        PlatClearMessages();
        PlatLoadScriptText(script);
        intptr_t result = RunDialog(tmpl, RecordingProc, &r);
        PlatClearMessages(); // the window close the script's end sent on
        return result;
    }

    static bool Heard(const Recorder& r, const std::string& event) {
        for (const std::string& e : r.events)
            if (e == event) return true;
        return false;
    }
    // The events of one control, in order.
    static std::vector<std::string> EventsOf(const Recorder& r, int id) {
        std::vector<std::string> out;
        std::string prefix = std::to_string(id) + ":";
        for (const std::string& e : r.events)
            if (e.rfind(prefix, 0) == 0) out.push_back(e.substr(prefix.size()));
        return out;
    }

    static uint8_t FrontPixel(int x, int y) {
        int32_t pitch = 0;
        const uint8_t* px = PlatGetFrontPixels(&pitch);
        return px ? px[y * pitch + x] : 0;
    }
};
