// Games in processes of their own: each headless on its own copy of the demo data with an input script, bounded
// in time; what each logged and the digests of the game it wrote at the end of every turn.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct GameProcess {
    std::string data, script;
    pid_t pid = -1;
    int status = -1;  // the exit status once it ended; 999 when it had to be killed
    std::string Log() const;
    std::vector<std::string> Digests() const;
};

class GameProcesses {
public:
    ~GameProcesses() { Clear(); }
    // Copies the demo data for count processes and makes the shared folder.
    void Prepare(int count, const std::string& tag);
    // Starts process i on its script with these settings besides the headless ones; a prefix runs the game
    // through another program (such as "ip netns exec NAME").
    bool Launch(int i, const std::vector<std::string>& environment, const std::vector<std::string>& prefix = {});
    // Waits for every process to end, at most the time given; the ones still running then are killed.
    void AwaitAll(int seconds);
    // Kills what still runs and removes every folder.
    void Clear();
    static bool AwaitFile(const std::string& path, int seconds);
    static int Count(const std::string& text, const std::string& what);

    std::string dir;  // a folder the processes share (the host's port file, the pictures the harness waits for)
    std::vector<GameProcess> machines;
};
