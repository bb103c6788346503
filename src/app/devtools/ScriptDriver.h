#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Types.h"
#include <string_view>
#include <vector>

#include "engine/Scheduler.h"

namespace engine {
class Node;
}

// Drives the client from a script, one command a line, inside the frame loop
// (a per-frame scheduler entry; it never blocks the loop). Blank lines and
// lines starting with '#' are skipped. Commands:
//
//   wait NAME [SECONDS]   until NAME is there and visible (default 10 s)
//   scene NAME [SECONDS]  until the running scene is the one entered as NAME
//   tap NAME              a touch began and ended at NAME's world centre
//   type NAME TEXT        taps the text field NAME, types TEXT, detaches
//   key back              the back key
//   sleep SECONDS         lets the seconds pass
//   expect NAME TEXT      NAME shows exactly TEXT
//   dump FILE             writes the node tree as JSON
//   shot FILE             asks the backend for a screenshot (logged when it cannot)
//                         (a relative FILE is taken in the output folder, see setOutputDir)
//   usage LABEL           logs the process's CPU time and peak resident memory
//   open WINDOW [TEXT]    opens a window whose own opener is not built yet
//                         through the opener registered under WINDOW (addOpener)
//   quit                  ends the program with status 0
//
// NAME is the first node of that name visible in the tree, searched depth
// first on the running scene and then on the notification node, or a path
// "a/b" whose segments are found that way below one another. TEXT is the rest
// of the line; enclose it in double quotes to keep spaces at its ends or to
// give an empty text. Times count on the engine clock. One command runs a
// frame. A failing command (or a line that does not parse) logs a message
// naming the line number and the line, ends the program (Director::end) and
// leaves the exit status 1.
class ScriptDriver {
public:
    enum class Verb { Wait, Scene, Tap, Drag, Type, Key, Sleep, Expect, Dump, Shot, Usage, Open, Quit };
    struct Command {
        int line = 0;        // 1-based line number in the script
        std::string source;  // the line as written (trimmed)
        Verb verb = Verb::Quit;
        std::string name;    // node name or path; scene name; file for dump and shot; usage label
        std::string text;    // type, expect
        double seconds = 0;  // wait, scene, sleep
        engine::Vec2 delta;  // drag
        int progress = 0;    // drag: frames run so far
        engine::Vec2 from;   // drag: where the finger went down
    };

    // `sourceName` names the script in messages (its file name).
    ScriptDriver(std::string_view script, std::string sourceName);
    // Reads the file; a missing file fails at start like a bad line.
    static std::unique_ptr<ScriptDriver> fromFile(const std::string& path);
    ~ScriptDriver();
    ScriptDriver(const ScriptDriver&) = delete;
    ScriptDriver& operator=(const ScriptDriver&) = delete;

    // Schedules the per-frame step on the director's scheduler.
    void start();
    void stop();
    // Runs the current command (the scheduler entry calls this every frame).
    void step();

    bool isFinished() const { return finished_; }
    bool hasFailed() const { return failed_; }
    // 0 while running and after a good end, 1 after a failure.
    int exitStatus() const { return failed_ ? 1 : 0; }
    const std::string& failureMessage() const { return failure_; }
    bool quitRequested() const { return quit_; }
    const std::vector<Command>& commands() const { return commands_; }

    // The text of the first line that does not parse (or why the file could
    // not be read); empty when the script is good. start() fails with it.
    const std::string& parseError() const { return parseError_; }
    // Whether a command writes a file (dump, shot).
    bool writesFiles() const;
    // The folder relative dump and shot files are written in (made when
    // missing); empty: the working folder.
    void setOutputDir(std::string dir) { outputDir_ = std::move(dir); }
    const std::string& outputDir() const { return outputDir_; }
    // Where a dump or shot FILE lands.
    std::string outputPath(const std::string& file) const;

    // Called once when the last command has run without `quit`.
    void setOnEnd(std::function<void()> fn) { onEnd_ = std::move(fn); }

    // What `open WINDOW TEXT` runs; it throws std::runtime_error on a TEXT it
    // cannot read. A later registration of a name replaces the earlier one.
    using Opener = std::function<void(const std::string& text)>;
    static void addOpener(const std::string& window, Opener fn);

    // The node a NAME stands for (see above); nullptr when none.
    static std::shared_ptr<engine::Node> findNode(std::string_view name);

private:
    static std::map<std::string, Opener>& openers();
    bool parse(std::string_view script);
    // True when the command is done, false while it waits; throws on failure.
    bool execute(Command& c);
    void fail(const Command* c, const std::string& reason);
    void tapAt(const engine::Node& node);
    // One frame of a drag; true once the finger is lifted.
    bool dragStep(Command& c);

    std::string sourceName_;
    std::string outputDir_;
    std::vector<Command> commands_;
    std::string parseError_;
    size_t index_ = 0;
    bool commandStarted_ = false;
    double commandStart_ = 0;
    bool finished_ = false;
    bool failed_ = false;
    bool quit_ = false;
    std::string failure_;
    engine::Scheduler::Id entry_ = 0;
    std::function<void()> onEnd_;
};
