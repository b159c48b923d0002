#include "DialogFixture.h"

#include "engine/DialogInternal.h"

#include <iterator>

namespace {

constexpr int kName = 101, kNumber = 102, kCheck = 103, kTri = 104, kRadioA = 105, kRadioB = 106, kRadioC = 107,
              kRadioX = 108, kList = 109, kCombo = 110, kComboEdit = 111, kMulti = 112, kDisabled = 113, kNoTab = 114,
              kNotes = 115, kHidden = 116, kHex = 117;

const DlgItem kItems[] = {
    {kDlgStatic, -1, 4, 4, 60, 12, "&Name:"},
    {kDlgEdit, kName, 70, 4, 120, 14, "", 0, 10},
    {kDlgEdit, kNumber, 70, 22, 60, 14, "", kDlgNumber, 6},
    {kDlgCheckBox, kCheck, 4, 40, 80, 12, "&Check"},
    {kDlgCheckBox, kTri, 90, 40, 80, 12, "&Tri", kDlgThreeState},
    {kDlgRadio, kRadioA, 4, 56, 50, 12, "&A", kDlgGroup},
    {kDlgRadio, kRadioB, 60, 56, 50, 12, "&B"},
    {kDlgRadio, kRadioC, 116, 56, 50, 12, "C&3"},
    {kDlgRadio, kRadioX, 172, 56, 50, 12, "&X", kDlgGroup},
    {kDlgListBox, kList, 4, 72, 100, 48, "", kDlgSorted}, // four rows
    {kDlgComboList, kCombo, 110, 72, 90, 14, "", 0, 0, 4},
    {kDlgComboEdit, kComboEdit, 110, 92, 90, 14, "", 0, 12},
    {kDlgListBox, kMulti, 210, 72, 80, 48, "", kDlgMultiSelect},
    {kDlgButton, kDisabled, 4, 130, 50, 16, "Dis", kDlgDisabled},
    {kDlgButton, kNoTab, 60, 130, 50, 16, "NoTab", kDlgNoTab},
    {kDlgButton, kHidden, 116, 130, 50, 16, "Hidden", kDlgHidden},
    {kDlgEdit, kNotes, 210, 4, 80, 40, "", kDlgMultiLine, 100},
    {kDlgEdit, kHex, 230, 46, 60, 14, "", 0, 4, 0, "0123456789ABCDEF"},
    {kDlgButton, IDOK, 120, 170, 60, 16, "OK", kDlgDefault},
    {kDlgButton, IDCANCEL, 190, 170, 60, 16, "Cancel"},
};
const DlgTemplate kTest = {500, "Test", 300, 200, kItems, std::size(kItems)};

// The client area of the test dialog: its frame is centred on the screen.
constexpr int kClientX = (640 - 306) / 2 + 3, kClientY = (480 - 219) / 2 + 3 + 13;

std::string At(int x, int y) {
    return std::to_string(kClientX + x) + " " + std::to_string(kClientY + y);
}

const char* const kNations[] = {"Germany", "Greece", "Finland", "USA", "Austria", "Gabon", "Italy"};

void FillLists(DlgWindow* dlg) {
    for (const char* n : kNations)
        DlgListAdd(dlg, kList, n, n[0]);
    for (const char* n : kNations)
        DlgListAdd(dlg, kCombo, n);
    for (const char* n : kNations)
        DlgListAdd(dlg, kComboEdit, n);
    for (const char* n : kNations)
        DlgListAdd(dlg, kMulti, n);
}

using DialogTest = DialogFixture;

TEST_F(DialogTest, TabVisitsTheStopsInTableOrderAndARadioGroupOnce) {
    struct Case {
        const char* script;
        int radioChecked; // in the first group, 0 none
        int focus;
    };
    const Case cases[] = {
        {"", 0, kName}, // the first stop has the focus at the start
        {"key tab", 0, kNumber},
        {"key tab\nkey tab\nkey tab\nkey tab", 0, kRadioA}, // no radio checked: the group's first
        {"key tab\nkey tab\nkey tab\nkey tab", kRadioC, kRadioC},
        {"key tab\nkey tab\nkey tab\nkey tab\nkey tab", kRadioC, kRadioX}, // the next group is a stop of its own
        // After the lists: the disabled, hidden and no-Tab buttons are passed over.
        {"key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab", 0, kNotes},
        {"key shift+tab", 0, IDCANCEL}, // backwards from the first wraps to the last
        {"key shift+tab\nkey tab", 0, kName},
        {"control 114", 0, kNoTab}, // a click focuses a button Tab passes over
    };
    for (const Case& c : cases) {
        Recorder r;
        int focus = -2;
        r.atInit = [&](DlgWindow* dlg) {
            if (c.radioChecked) CheckRadioButton(dlg, kRadioA, kRadioC, c.radioChecked);
        };
        r.atEnd = [&](DlgWindow* dlg) { focus = GetDlgFocus(dlg); };
        EXPECT_EQ(Run(kTest, r, c.script), IDCANCEL) << c.script;
        EXPECT_EQ(focus, c.focus) << c.script;
    }
}

TEST_F(DialogTest, FocusMovesWithNotificationsAndMnemonics) {
    Recorder r;
    int focus = -1;
    r.atInit = FillLists;
    r.atEnd = [&](DlgWindow* dlg) { focus = GetDlgFocus(dlg); };
    Run(kTest, r, "control 109\nkey alt+n");
    // The edit lost the focus to the list, the list to the edit that the static's mnemonic names.
    EXPECT_EQ(EventsOf(r, kName), (std::vector<std::string>{"setfocus", "killfocus", "setfocus"}));
    EXPECT_EQ(EventsOf(r, kList), (std::vector<std::string>{"setfocus", "selchange", "killfocus"}));
    EXPECT_EQ(focus, kName);

    // A mnemonic acts on a check box and a radio even without Alt while the focus is not in a text field.
    Recorder m;
    int check = -1, radio = -1;
    m.atEnd = [&](DlgWindow* dlg) {
        check = IsDlgButtonChecked(dlg, kCheck);
        radio = IsDlgButtonChecked(dlg, kRadioC);
    };
    Run(kTest, m, "key alt+c\nkey 3\nkey alt+3");
    EXPECT_EQ(check, 1);
    EXPECT_EQ(radio, 1);
    EXPECT_TRUE(Heard(m, "103:clicked"));
    EXPECT_TRUE(Heard(m, "107:clicked"));
}

TEST_F(DialogTest, ButtonsClickOnReleaseInsideAndEnterPressesTheDefault) {
    struct Case {
        std::string script;
        intptr_t result;
        bool cancelClicked;
    };
    const Case cases[] = {
        {"control 1", IDOK, false},
        {"control 2", IDCANCEL, true},
        {"key esc", IDCANCEL, true},
        {"key enter", IDOK, false},                   // from the name edit: the default button
        {"key shift+tab\nkey enter", IDCANCEL, true}, // a focused push button takes Enter itself
        {"key shift+tab\nkey space", IDCANCEL, true},
        // Pressed on Cancel, released outside it: nothing; then the script's end cancels.
        {"press " + At(220, 178) + "\nmove " + At(100, 100) + "\nrelease " + At(100, 100), IDCANCEL, false},
        {"control 113", IDCANCEL, false}, // disabled
    };
    for (const Case& c : cases) {
        Recorder r;
        EXPECT_EQ(Run(kTest, r, c.script), c.result) << c.script;
        EXPECT_EQ(Heard(r, "2:clicked"), c.cancelClicked || c.result == IDCANCEL) << c.script;
        EXPECT_FALSE(Heard(r, "113:clicked"));
    }
    // The window closing cancels the dialog and goes on to the game.
    Recorder r;
    PlatLoadScriptText("quit");
    EXPECT_EQ(RunDialog(kTest, RecordingProc, &r), IDCANCEL);
    PlatMsg msg;
    ASSERT_TRUE(PlatPeekMessage(&msg, true));
    EXPECT_EQ(msg.message, WM_CLOSE);
}

TEST_F(DialogTest, CheckBoxesAndRadios) {
    struct Case {
        const char* script;
        int check, tri, a, b, c, x;
    };
    const Case cases[] = {
        {"control 103", 1, 0, 0, 0, 0, 0},
        {"control 103\ncontrol 103", 0, 0, 0, 0, 0, 0},
        {"control 104\ncontrol 104", 0, 2, 0, 0, 0, 0}, // checked, then the third state
        {"control 104\ncontrol 104\ncontrol 104", 0, 0, 0, 0, 0, 0},
        {"key tab\nkey tab\nkey space", 1, 0, 0, 0, 0, 0},
        {"control 106", 0, 0, 0, 1, 0, 0},
        {"control 106\ncontrol 105", 0, 0, 1, 0, 0, 0},
        {"control 106\ncontrol 108", 0, 0, 0, 1, 0, 1}, // another group leaves this one alone
        {"control 106\nkey down", 0, 0, 0, 0, 1, 0},    // arrows move the check within the group
        {"control 106\nkey down\nkey down", 0, 0, 1, 0, 0, 0},
        {"control 105\nkey up", 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        Recorder r;
        int got[6] = {};
        r.atEnd = [&](DlgWindow* dlg) {
            const int ids[6] = {kCheck, kTri, kRadioA, kRadioB, kRadioC, kRadioX};
            for (int i = 0; i < 6; ++i)
                got[i] = IsDlgButtonChecked(dlg, ids[i]);
        };
        Run(kTest, r, c.script);
        EXPECT_EQ(got[0], c.check) << c.script;
        EXPECT_EQ(got[1], c.tri) << c.script;
        EXPECT_EQ(got[2], c.a) << c.script;
        EXPECT_EQ(got[3], c.b) << c.script;
        EXPECT_EQ(got[4], c.c) << c.script;
        EXPECT_EQ(got[5], c.x) << c.script;
    }
}

TEST_F(DialogTest, EditsTypeWithinTheirLimitAndMask) {
    struct Case {
        int id;
        const char* first;
        const char* script;
        const char* text;
    };
    const Case cases[] = {
        {kName, "", "type Panzer IV", "Panzer IV"},
        {kName, "", "type 0123456789abc", "0123456789"}, // at most ten
        {kHex, "", "type x1aF9C7", "1F9C"},              // only what its mask holds, at most four
        {kNumber, "", "type -12a3-", "-123"},            // a sign only in front, digits only
        {kNumber, "", "type 5\nkey home\ntype -", "-5"},
        {kName, "abcdef", "key backspace\nkey home\nkey delete", "bcde"},
        {kName, "abcdef", "key left\nkey left\ntype X", "abcdXef"},
        {kName, "abcdef", "key shift+left\nkey shift+left\ntype X", "abcdX"}, // typing replaces the selection
        {kName, "abcdef", "key ctrl+a\nkey delete", ""},
        {kName, "abcdef", "key home\nkey shift+right\nkey right\ntype Z", "aZbcdef"},
        {kNotes, "", "type ab\nkey enter\ntype cd\nkey up\ntype X", "abX\ncd"},
        {kNotes, "ab\ncde", "key home\nkey up\nkey end\nkey down\ntype Y", "ab\ncdYe"}, // Down keeps the column
    };
    for (const Case& c : cases) {
        Recorder r;
        std::string text;
        r.atInit = [&](DlgWindow* dlg) {
            SetDlgItemText(dlg, c.id, c.first);
            SetDlgFocus(dlg, c.id);
        };
        r.atEnd = [&](DlgWindow* dlg) { text = GetDlgItemText(dlg, c.id); };
        Run(kTest, r, c.script);
        EXPECT_EQ(text, c.text) << c.script;
        // Setting the text told nobody; what the user typed did.
        std::vector<std::string> events = EventsOf(r, c.id);
        bool changed = std::string(c.text) != c.first;
        EXPECT_EQ(std::find(events.begin(), events.end(), "editchange") != events.end(), changed) << c.script;
    }
    // Tab into an edit selects its text, so typing replaces it; a click puts the caret where it falls.
    Recorder r;
    std::string number, name;
    r.atInit = [](DlgWindow* dlg) {
        SetDlgItemText(dlg, kNumber, "250");
        SetDlgItemText(dlg, kName, "Tiger");
    };
    r.atEnd = [&](DlgWindow* dlg) {
        number = GetDlgItemText(dlg, kNumber);
        name = GetDlgItemText(dlg, kName);
    };
    // The name field's text starts 3 pixels in, each letter 6 wide: the click falls between "Ti" and "ger".
    Run(kTest, r, "key tab\ntype 75\nclick " + At(70 + 3 + 12, 10) + "\ntype x");
    EXPECT_EQ(number, "75");
    EXPECT_EQ(name, "Tixger");
    bool ok = false;
    DlgWindow* none = nullptr;
    EXPECT_EQ(GetDlgItemInt(none, kNumber, &ok), 0);
    EXPECT_FALSE(ok);
}

TEST_F(DialogTest, NumbersReadBack) {
    struct Case {
        const char* text;
        int32_t value;
        bool ok;
    };
    const Case cases[] = {{"42", 42, true},
                          {"-7", -7, true},
                          {"", 0, false},
                          {"-", 0, false},
                          {"12a", 0, false},
                          {" 8 ", 8, true},
                          {"99999999999", INT32_MAX, true}};
    for (const Case& c : cases) {
        Recorder r;
        int32_t value = -1;
        bool ok = !c.ok;
        r.atInit = [&](DlgWindow* dlg) { SetDlgItemText(dlg, kName, c.text); };
        r.atEnd = [&](DlgWindow* dlg) { value = GetDlgItemInt(dlg, kName, &ok); };
        Run(kTest, r, "");
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(ok, c.ok) << c.text;
    }
}

TEST_F(DialogTest, ListsSortSelectSearchAndScroll) {
    struct Case {
        std::string script;
        const char* selected; // the selected row's text, "" none
        int first;            // the first row shown
    };
    // Sorted: Austria, Finland, Gabon, Germany, Greece, Italy, USA; four rows show.
    const Case cases[] = {
        {"", "", 0},
        {"control 109 2", "Gabon", 0},
        {"control 109 2\nkey down\nkey down", "Greece", 1},
        {"control 109 0\nkey end", "USA", 3},
        {"control 109 0\nkey pagedown", "Germany", 0},
        {"control 109 6\nkey home", "Austria", 0},
        {"control 109 0\ntype g", "Gabon", 0},           // the next row starting with G
        {"control 109 0\ntype g\ntype g", "Germany", 0}, // G again: the one after
        {"control 109 0\ntype ge", "Germany", 0},        // typed together: a longer prefix
        {"control 109 0\ntype gr", "Greece", 1},
        {"control 109 0\ntype g\nwait 1500\ntype g", "Germany", 0}, // after a pause "g" starts again
        {"control 109 0\ntype usa", "USA", 3},
        {"control 109 0\ntype zz", "Austria", 0}, // nothing starts so: the selection stays
        // The scroll bar: the down arrow, a click in the track under the thumb.
        {"click " + At(4 + 100 - 2 - 5, 72 + 48 - 2 - 5), "", 1},
        {"click " + At(4 + 100 - 2 - 5, 72 + 32), "", 3},
        // The thumb dragged to the bottom of its track.
        {"press " + At(97, 90) + "\nmove " + At(97, 107) + "\nrelease " + At(97, 107), "", 3},
    };
    for (const Case& c : cases) {
        Recorder r;
        std::string selected;
        int first = -1;
        intptr_t data = 0;
        r.atInit = FillLists;
        r.atEnd = [&](DlgWindow* dlg) {
            int sel = DlgListGetSel(dlg, kList);
            selected = DlgListGetText(dlg, kList, sel);
            data = DlgListGetData(dlg, kList, sel);
            first = DlgListGetTop(dlg, kList);
        };
        Run(kTest, r, c.script);
        EXPECT_EQ(selected, c.selected) << c.script;
        EXPECT_EQ(first, c.first) << c.script;
        // Every row keeps its own number, wherever sorting put it.
        if (*c.selected) {
            EXPECT_EQ(data, c.selected[0]) << c.script;
        }
    }
}

TEST_F(DialogTest, ListNotificationsAndDoubleClick) {
    Recorder r;
    r.atInit = FillLists;
    Run(kTest, r, "control 109 1\ncontrol 109 1\nkey up\nkey up\ndblcontrol 109 3");
    // A click on the row already selected and Up on the first row change nothing and say nothing.
    EXPECT_EQ(EventsOf(r, kList),
              (std::vector<std::string>{"setfocus", "selchange", "selchange", "selchange", "dblclick"}));
}

TEST_F(DialogTest, MultiSelectListsToggleRows) {
    Recorder r;
    std::vector<int32_t> selected;
    r.atInit = FillLists;
    r.atEnd = [&](DlgWindow* dlg) { selected = DlgListGetSelItems(dlg, kMulti); };
    Run(kTest, r, "control 112 0\ncontrol 112 2\ncontrol 112 3\ncontrol 112 2\nkey down\nkey down\nkey space");
    EXPECT_EQ(selected, (std::vector<int32_t>{0, 3, 4}));
    // Each toggle was a change.
    std::vector<std::string> events = EventsOf(r, kMulti);
    EXPECT_EQ(std::count(events.begin(), events.end(), "selchange"), 5);
}

TEST_F(DialogTest, ListCallsKeepTheSelectionOnItsRow) {
    Recorder r;
    r.atInit = [](DlgWindow* dlg) {
        FillLists(dlg);
        DlgListSetSel(dlg, kList, DlgListFindExact(dlg, kList, -1, "germany"));
        EXPECT_EQ(DlgListGetSel(dlg, kList), 3);
        DlgListDelete(dlg, kList, 0); // a row above it goes: the selection stays on Germany
        EXPECT_EQ(DlgListGetText(dlg, kList, DlgListGetSel(dlg, kList)), "Germany");
        DlgListInsert(dlg, kList, 0, "Zulu"); // inserted at a place of its own, sorted or not
        EXPECT_EQ(DlgListGetText(dlg, kList, 0), "Zulu");
        EXPECT_EQ(DlgListGetText(dlg, kList, DlgListGetSel(dlg, kList)), "Germany");
        EXPECT_EQ(DlgListFindPrefix(dlg, kList, -1, "G"), 2);
        EXPECT_EQ(DlgListFindPrefix(dlg, kList, 2, "G"), 3);
        EXPECT_EQ(DlgListFindPrefix(dlg, kList, 4, "G"), 2); // wraps round
        EXPECT_EQ(DlgListFindPrefix(dlg, kList, -1, "Q"), -1);
        EXPECT_FALSE(DlgListDelete(dlg, kList, 99));
        DlgListDelete(dlg, kList, DlgListGetSel(dlg, kList));
        EXPECT_EQ(DlgListGetSel(dlg, kList), -1);
        DlgListReset(dlg, kList);
        EXPECT_EQ(DlgListCount(dlg, kList), 0);
        EXPECT_EQ(DlgListGetSel(dlg, kList), -1);
    };
    Run(kTest, r, "");
    EXPECT_TRUE(r.events.empty() || r.events.front() == "101:setfocus");
}

TEST_F(DialogTest, CombosDropSelectAndCancel) {
    struct Case {
        const char* script;
        const char* text; // the combo's field
        std::vector<std::string> events;
    };
    const Case cases[] = {
        // Click to open, a row to choose: the change, then the end of the choice and the close.
        // The combo keeps its rows in the order they came: Germany, Greece, Finland, USA, ...
        {"control 110\ncontrol 110 2", "Finland", {"setfocus", "dropdown", "selchange", "selendok", "closeup"}},
        // Escape closes without a choice; the dialog stays.
        {"control 110\nkey esc", "", {"setfocus", "dropdown", "selendcancel", "closeup"}},
        // A click elsewhere closes it and does nothing more: the OK button under it is not pressed.
        {"control 110\ncontrol 1", "", {"setfocus", "dropdown", "selendcancel", "closeup"}},
        // While closed, the arrows and typing move the selection at once.
        {"key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey down\nkey down",
         "Greece",
         {"setfocus", "selchange", "selchange"}},
        {"key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\ntype i", "Italy", {"setfocus", "selchange"}},
        // Open with the keyboard, move, Enter.
        {"key tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey tab\nkey alt+down\nkey down\nkey enter",
         "Germany",
         {"setfocus", "dropdown", "selchange", "selendok", "closeup"}},
    };
    for (const Case& c : cases) {
        Recorder r;
        std::string text;
        bool dropped = true;
        r.atInit = FillLists;
        r.atEnd = [&](DlgWindow* dlg) {
            text = GetDlgItemText(dlg, kCombo);
            dropped = IsDlgComboDropped(dlg, kCombo);
        };
        EXPECT_EQ(Run(kTest, r, c.script), IDCANCEL) << c.script;
        EXPECT_EQ(text, c.text) << c.script;
        EXPECT_FALSE(dropped);
        EXPECT_EQ(EventsOf(r, kCombo), c.events) << c.script;
        EXPECT_FALSE(Heard(r, "1:clicked")) << c.script;
    }
}

TEST_F(DialogTest, EditableCombosTakeTypingAndEnter) {
    Recorder r;
    std::string text;
    int sel = -2;
    r.atInit = [](DlgWindow* dlg) {
        FillLists(dlg);
        DlgListSetSel(dlg, kComboEdit, 1);
        SetDlgFocus(dlg, kComboEdit);
    };
    r.atEnd = [&](DlgWindow* dlg) {
        text = GetDlgItemText(dlg, kComboEdit);
        sel = DlgListGetSel(dlg, kComboEdit);
    };
    // Its text is selected when it gets a row, so typing replaces it; Enter ends the edit without the default
    // button.
    Run(kTest, r, "type Hellas\nkey backspace\nkey enter");
    EXPECT_EQ(text, "Hella");
    EXPECT_EQ(sel, 1); // typing leaves the row selected as it was
    EXPECT_EQ(EventsOf(r, kComboEdit),
              (std::vector<std::string>{"setfocus", "editchange", "editchange", "editchange", "editchange",
                                        "editchange", "editchange", "editchange", "selendok"}));
    EXPECT_FALSE(Heard(r, "1:clicked"));
    // Down moves to the next row, whose text the field then shows.
    Recorder d;
    d.atInit = r.atInit;
    d.atEnd = r.atEnd;
    Run(kTest, d, "key down");
    EXPECT_EQ(text, "Finland");
    EXPECT_EQ(sel, 2);
}

TEST_F(DialogTest, TheScreenUnderADialogIsPutBack) {
    Fill(gBackBuffer, 7);
    Fill(gPrimarySurface, 7);
    struct Child {
        static bool Proc(DlgWindow* dlg, uint32_t message, WPARAM wParam, LPARAM) {
            if (message == WM_COMMAND && LowWord(wParam) == IDCANCEL) EndDialog(dlg, IDCANCEL);
            return true;
        }
    };
    const DlgItem childItems[] = {{kDlgButton, IDCANCEL, 10, 10, 60, 16, "Close"}};
    const DlgTemplate child = {501, "Child", 100, 40, childItems, 1, 0, 0};
    Recorder r;
    r.atInit = FillLists;
    uint8_t underChild = 0, parentFrame = 0, afterChild = 0;
    r.onCommand = [&](DlgWindow*, int id, int code) {
        if (id != kNoTab || code != kDlgClicked) return;
        parentFrame = FrontPixel(kClientX - 3, kClientY);
        underChild = FrontPixel(0, 0);
        PlatLoadScriptText("dialog 501\ncontrol 2");
        RunDialog(child, Child::Proc, nullptr);
        afterChild = FrontPixel(0, 0);
        PlatLoadScriptText("control 110"); // then a dropped list reaching down past the dialog's frame
    };
    Run(kTest, r, "control 114");
    EXPECT_NE(parentFrame, 7); // the parent was drawn
    EXPECT_EQ(underChild, 7);
    EXPECT_EQ(afterChild, 7); // the child's corner at (0, 0) is gone again
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; x += 7)
            ASSERT_EQ(PixelAt(gBackBuffer, x, y), 7) << x << "," << y;
    EXPECT_EQ(FrontPixel(320, 240), 7);
}

TEST_F(DialogTest, MessageBoxesAnswerByKeysAndClicks) {
    struct Case {
        uint32_t type;
        const char* script;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, "key enter", IDOK},
        {MB_OK, "key esc", IDOK},
        {MB_OK, "control 1", IDOK},
        {MB_YESNO, "key enter", IDYES},
        {MB_YESNO, "key n", IDNO},
        {MB_YESNO, "key alt+n", IDNO},
        {MB_YESNO, "key tab\nkey space", IDNO},
        {MB_YESNO, "key esc", IDNO}, // Escape is a question's No
        {MB_YESNO, "control 6", IDYES},
        {MB_YESNOCANCEL, "key enter", IDYES},
        {MB_YESNOCANCEL, "key n", IDNO},
        {MB_YESNOCANCEL, "key esc", IDCANCEL},
        {MB_YESNOCANCEL, "control 2", IDCANCEL},
        {MB_RETRYCANCEL, "key esc", IDCANCEL},
        {MB_RETRYCANCEL, "key r", IDRETRY},
        {MB_RETRYCANCEL, "control 2", IDCANCEL},
        // No input at all, or the window closed: the cancel choice, never a Yes no one gave.
        {MB_OK, "", IDOK},
        {MB_YESNO, "", IDNO},
        {MB_YESNOCANCEL, "", IDCANCEL},
        {MB_RETRYCANCEL, "", IDCANCEL},
        {MB_YESNO, "quit", IDNO},
        {MB_YESNOCANCEL, "quit", IDCANCEL},
        // A scripted answer is taken without the box waiting for input.
        {MB_YESNO, "answer no", IDNO},
    };
    for (const Case& c : cases) {
        PlatClearMessages();
        PlatLoadScriptText(c.script);
        // "answer" lines are read by the script as it runs: run it up to its first input.
        if (std::string(c.script).rfind("answer", 0) == 0) PlatPeekMessage(nullptr, false);
        size_t shown = PlatShownMessageBoxes().size();
        EXPECT_EQ(PlatMessageBox("file x not saved. Save?\n", "Save File", c.type), c.answer) << c.script;
        ASSERT_EQ(PlatShownMessageBoxes().size(), shown + 1);
        EXPECT_EQ(PlatShownMessageBoxes().back(), "Save File: file x not saved. Save?\n");
    }
}

TEST_F(DialogTest, TimersReachTheDialogThatSetThem) {
    Recorder r;
    r.atInit = [](DlgWindow* dlg) { EXPECT_TRUE(SetDialogTimer(dlg, 77, 100)); };
    Run(kTest, r, "wait 350");
    long timers = std::count(r.events.begin(), r.events.end(), std::string("timer 77"));
    EXPECT_GE(timers, 3);
    EXPECT_LE(timers, 4);
}

TEST_F(DialogTest, ADialogEndsWhenNoInputCanCome) {
    Recorder r;
    PlatClearMessages();
    PlatInitBackend(PlatBackend::Null); // a fresh back-end: no script at all
    EXPECT_EQ(RunDialog(kTest, RecordingProc, &r), IDCANCEL);
    // The procedure was not asked: nothing is saved or asked when nobody is there to answer.
    EXPECT_FALSE(Heard(r, "2:clicked"));
    // A quit ends every dialog and stays for the main loop.
    PlatLoadScriptText("wait 3600000");
    PlatPostQuitMessage(3);
    EXPECT_EQ(RunDialog(kTest, RecordingProc, &r), IDCANCEL);
    PlatMsg msg;
    ASSERT_TRUE(PlatPeekMessage(&msg, true));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(DialogTest, AStaticOfSeveralLinesWrapsItsText) {
    // Too long for one line of the control: the words go on in the lines below, inside the control.
    const char* text = "The game cannot play under these conditions, so the joiner has been rejected.\r\n";
    for (uint32_t style : {0u, kDlgMultiLine}) {
        SCOPED_TRACE(style);
        const DlgItem items[] = {{kDlgStatic, 601, 4, 4, 100, 60, text, style},
                                 {kDlgButton, 602, 4, 80, 60, 16, "Look", kDlgNoTab}};
        const DlgTemplate box = {600, "Box", 300, 200, items, std::size(items)};
        int below = 0, outside = 0;
        Recorder r;
        r.onCommand = [&](DlgWindow*, int id, int code) {
            if (id != 602 || code != kDlgClicked) return;
            for (int y = 4 + 2 * kMeasureLineHeight; y < 64; ++y)
                for (int x = 4; x < 104; ++x)
                    below += FrontPixel(kClientX + x, kClientY + y) == dlg::kInk;
            for (int y = 4; y < 64; ++y)
                for (int x = 106; x < 200; ++x)
                    outside += FrontPixel(kClientX + x, kClientY + y) == dlg::kInk;
            PlatLoadScriptText("control 2");
        };
        Run(box, r, "control 602");
        EXPECT_EQ(below > 0, style == kDlgMultiLine);
        EXPECT_EQ(outside, 0);
    }
}

} // namespace
