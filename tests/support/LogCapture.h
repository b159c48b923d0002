// The game's log sent to a file of its own in a fresh folder while a test runs, so that the test can read what was
// logged; the log goes back where it went when the capture ends.
#pragma once

#include "engine/Log.h"
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <string>

class LogCapture {
  public:
    LogCapture() : folder_(MakeTempFolder("log")) {
        Keep("XDG_STATE_HOME", stateHome_, hadStateHome_);
        Keep("TARVEK2_LOG", logSetting_, hadLogSetting_);
        ::setenv("XDG_STATE_HOME", folder_.c_str(), 1);
        ::unsetenv("TARVEK2_LOG");
        CloseLogs();
    }
    ~LogCapture() {
        CloseLogs();
        SetLogFileLimit(kLogFileLimit);
        Restore("XDG_STATE_HOME", stateHome_, hadStateHome_);
        Restore("TARVEK2_LOG", logSetting_, hadLogSetting_);
        RemoveTree(folder_);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::string Path() const { return folder_ + "tarvek2/tarvek2.log"; }
    // Everything logged since the capture began (the log is closed to read it; the next line starts a new file,
    // which the next call adds). Without rotation this is the whole log.
    std::string Text() const {
        seen_ += Read(Path());
        std::remove(Path().c_str());
        return seen_;
    }
    // The file the log was rotated into last.
    std::string OlderText() const { return Read(Path() + ".1"); }
    // How many times a text occurs in the log.
    size_t Count(const std::string& text) const {
        std::string all = Text();
        size_t n = 0;
        for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + text.size()))
            ++n;
        return n;
    }

  private:
    static void Keep(const char* name, std::string& value, bool& had) {
        const char* v = std::getenv(name);
        had = v != nullptr;
        value = v ? v : "";
    }
    static void Restore(const char* name, const std::string& value, bool had) {
        if (had)
            ::setenv(name, value.c_str(), 1);
        else
            ::unsetenv(name);
    }
    static std::string Read(const std::string& path) {
        CloseLogs();
        std::vector<uint8_t> bytes = ReadFileBytes(path);
        return std::string(bytes.begin(), bytes.end());
    }
    std::string folder_;
    mutable std::string seen_;
    std::string stateHome_, logSetting_;
    bool hadStateHome_ = false, hadLogSetting_ = false;
};
