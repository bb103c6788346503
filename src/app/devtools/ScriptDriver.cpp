/*
 * Parses a script up front into a list of commands, then runs them one at a time from a scheduler
 * callback. start() registers the callback, step() hands the current command to execute(), and the
 * index moves on only when that returns true, so a waiting command is simply tried again on the
 * next frame. Errors inside a command are exceptions that step() turns into fail(), which records
 * the message, unschedules the callback and ends the director. Once the finished flag is set,
 * start() and step() do nothing.
 */
#include "app/devtools/ScriptDriver.h"

#include <sys/resource.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "app/AppBase.h"
#include "app/devtools/NodeTreeDump.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/TextField.h"

namespace {

constexpr double kDefaultWait = 10.0;
// Touch id of script taps, apart from the ids a backend uses for the mouse and fingers.
constexpr int kScriptTouchId = 7001;

// The result points into the caller's text and lives only as long as it does. Carriage return
// counts as space, so scripts with Windows line ends parse too.
std::string_view trim(std::string_view s) {
    const char* ws = " \t\r\n";
    size_t b = s.find_first_not_of(ws);
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(ws);
    return s.substr(b, e - b + 1);
}

// Splits off the first word of s (s keeps the rest, trimmed).
std::string_view nextWord(std::string_view& s) {
    // For "tap  btn_ok" the result is "tap" and s becomes "btn_ok". After the last word s is
    // empty, which parse() tests to reject extra words.
    s = trim(s);
    size_t sp = s.find_first_of(" \t");
    std::string_view w = s.substr(0, sp);
    s = sp == std::string_view::npos ? std::string_view{} : trim(s.substr(sp));
    return w;
}

// Removes one enclosing pair and knows no escapes: "" gives an empty text, a lone quote stays, and
// 3 "1_2" is left whole because it does not begin with a quote.
std::string unquote(std::string_view s) {
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
    return std::string(s);
}

// A finite decimal number, the whole word.
bool parseNumber(std::string_view s, double& out) {
    std::string str(s);
    if (str.empty()) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(str.c_str(), &end);
    // The end check rejects a tail such as the s in "1.5s", errno catches values out of range, and
    // isfinite refuses "inf" and "nan". On failure out keeps its old value.
    if (errno != 0 || end != str.c_str() + str.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parseSeconds(std::string_view s, double& out) {
    double v = 0;
    if (!parseNumber(s, v) || v < 0) return false;
    out = v;
    return true;
}

// Depth first, skipping hidden subtrees: the first node of the name visible in the tree.
std::shared_ptr<engine::Node> seekVisible(const std::shared_ptr<engine::Node>& n, std::string_view name) {
    // A null root is accepted, so findNode() can pass a scene or notification node that does not
    // exist.
    if (!n || !n->isVisible()) return nullptr;
    if (n->getName() == name) return n;
    for (const auto& c : n->getChildren()) {
        if (auto found = seekVisible(c, name)) return found;
    }
    return nullptr;
}

// Starts at the children, so n itself cannot match: in "a/a" the second segment must be another
// node. The match may lie at any depth below n, not just one level down. Unlike seekVisible(), n
// must not be null.
std::shared_ptr<engine::Node> seekVisibleBelow(const std::shared_ptr<engine::Node>& n, std::string_view name) {
    for (const auto& c : n->getChildren()) {
        if (auto found = seekVisible(c, name)) return found;
    }
    return nullptr;
}

double now() { return engine::Clock::instance().now(); }

}  // namespace

// The result of parse() is not passed on: a bad line leaves parseError_ set, and start() refuses
// to run.
ScriptDriver::ScriptDriver(std::string_view script, std::string sourceName) : sourceName_(std::move(sourceName)) {
    parse(script);
}

std::unique_ptr<ScriptDriver> ScriptDriver::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        auto d = std::make_unique<ScriptDriver>("", path);
        d->parseError_ = fmt::format("script {}: cannot read the file", path);
        return d;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return std::make_unique<ScriptDriver>(ss.str(), path);
}

// The scheduled callback holds a bare this, so it must be removed before the object goes.
ScriptDriver::~ScriptDriver() { stop(); }

// A function-local static exists from its first use, so openers can register before any driver is
// made. All drivers share it.
std::map<std::string, ScriptDriver::Opener>& ScriptDriver::openers() {
    static std::map<std::string, Opener> all;
    return all;
}

void ScriptDriver::addOpener(const std::string& window, Opener fn) { openers()[window] = std::move(fn); }

bool ScriptDriver::writesFiles() const {
    for (const auto& c : commands_) {
        if (c.verb == Verb::Dump || c.verb == Verb::Shot) return true;
    }
    return false;
}

std::string ScriptDriver::outputPath(const std::string& file) const {
    std::filesystem::path p(file);
    // With the output folder "out", "a/tree.json" becomes "out/a/tree.json"; an absolute path is
    // kept as given.
    if (outputDir_.empty() || p.is_absolute()) return file;
    return (std::filesystem::path(outputDir_) / p).string();
}

bool ScriptDriver::parse(std::string_view script) {
    int lineNo = 0;
    size_t pos = 0;
    // The last line sets pos to size + 1, so a final line without a line end is still read and the
    // loop stops after it.
    while (pos <= script.size()) {
        size_t nl = script.find('\n', pos);
        std::string_view raw = script.substr(pos, nl == std::string_view::npos ? nl : nl - pos);
        pos = nl == std::string_view::npos ? script.size() + 1 : nl + 1;
        ++lineNo;
        std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        Command c;
        c.line = lineNo;
        c.source = std::string(line);
        std::string_view rest = line;
        std::string_view verb = nextWord(rest);
        // Returns false so that a caller can record the error and leave parse() in one statement.
        // Parsing stops at the first bad line.
        auto bad = [&](const std::string& why) {
            parseError_ = fmt::format("script {}:{}: {}: {}", sourceName_, lineNo, c.source, why);
            return false;
        };
        auto needName = [&]() -> bool {
            std::string_view w = nextWord(rest);
            if (w.empty()) return false;
            c.name = std::string(w);
            return true;
        };
        if (verb == "wait" || verb == "scene") {
            c.verb = verb == "wait" ? Verb::Wait : Verb::Scene;
            if (!needName()) return bad(std::string(verb) + " needs a name");
            c.seconds = kDefaultWait;
            if (!rest.empty()) {
                std::string_view s = nextWord(rest);
                if (!parseSeconds(s, c.seconds) || !rest.empty())
                    return bad(std::string(verb) + " takes a name and seconds");
            }
        } else if (verb == "tap") {
            c.verb = Verb::Tap;
            if (!needName() || !rest.empty()) return bad("tap takes one node name");
        } else if (verb == "drag") {
            c.verb = Verb::Drag;
            double dx = 0, dy = 0;
            // The conditions run left to right, so each nextWord() takes the following word. A
            // missing distance is an empty word, which parseNumber() rejects.
            if (!needName() || !parseNumber(nextWord(rest), dx) || !parseNumber(nextWord(rest), dy) || !rest.empty())
                return bad("drag takes a node name and two distances");
            c.delta = engine::Vec2(static_cast<float>(dx), static_cast<float>(dy));
        } else if (verb == "type" || verb == "expect") {
            c.verb = verb == "type" ? Verb::Type : Verb::Expect;
            // Tested before the quotes come off, so expect NAME "" is a valid empty text while a
            // missing text is an error.
            if (!needName() || rest.empty()) return bad(std::string(verb) + " takes a node name and a text");
            c.text = unquote(rest);
        } else if (verb == "key") {
            c.verb = Verb::Key;
            if (nextWord(rest) != "back" || !rest.empty()) return bad("the only key is back");
        } else if (verb == "sleep") {
            c.verb = Verb::Sleep;
            if (!parseSeconds(nextWord(rest), c.seconds) || !rest.empty()) return bad("sleep takes seconds");
        } else if (verb == "dump" || verb == "shot") {
            c.verb = verb == "dump" ? Verb::Dump : Verb::Shot;
            if (rest.empty()) return bad(std::string(verb) + " takes a file name");
            c.name = unquote(rest);
        } else if (verb == "usage") {
            c.verb = Verb::Usage;
            if (!needName() || !rest.empty()) return bad("usage takes one label");
        } else if (verb == "open") {
            c.verb = Verb::Open;
            if (!needName()) return bad("open takes a window name");
            // The text may be missing here; judging it is left to the opener.
            c.text = unquote(rest);
        } else if (verb == "quit") {
            c.verb = Verb::Quit;
            if (!rest.empty()) return bad("quit takes nothing");
        } else {
            return bad(fmt::format("unknown command \"{}\"", verb));
        }
        commands_.push_back(std::move(c));
    }
    return true;
}

void ScriptDriver::start() {
    // entry_ is 0 while nothing is scheduled. A second start() during the run or after its end
    // does nothing.
    if (entry_ || finished_) return;
    // One bad line stops the whole script: the good commands before it do not run either.
    if (!parseError_.empty()) {
        failed_ = true;
        finished_ = true;
        failure_ = parseError_;
        engine::log(failure_);
        engine::Director::getInstance().end();
        return;
    }
    engine::logf("script {}: {} commands", sourceName_, commands_.size());
    entry_ = engine::Director::getInstance().getScheduler().scheduleGlobal([this](float) { step(); }, 0);
}

void ScriptDriver::stop() {
    if (!entry_) return;
    engine::Director::getInstance().getScheduler().unschedule(entry_);
    entry_ = 0;
}

// The status and message are set before the director is told to end, so they are ready for
// whatever reads them after that. A null command gives a message without a line.
void ScriptDriver::fail(const Command* c, const std::string& reason) {
    failed_ = true;
    finished_ = true;
    if (c) {
        failure_ = fmt::format("script {}:{}: {}: {}", sourceName_, c->line, c->source, reason);
    } else {
        failure_ = fmt::format("script {}: {}", sourceName_, reason);
    }
    engine::log(failure_);
    stop();
    engine::Director::getInstance().end();
}

void ScriptDriver::step() {
    if (finished_) return;
    // Reached on the frame after the last command is done, or on the first frame of an empty
    // script.
    if (index_ >= commands_.size()) {
        finished_ = true;
        stop();
        engine::logf("script {}: done", sourceName_);
        if (onEnd_) onEnd_();
        return;
    }
    Command& c = commands_[index_];
    bool done = false;
    try {
        // The clock starts on the first frame of each command, so a timeout does not include the
        // time that earlier commands took.
        if (!commandStarted_) {
            commandStarted_ = true;
            commandStart_ = now();
        }
        done = execute(c);
    } catch (const std::exception& e) {
        fail(&c, e.what());
        return;
    }
    if (done && !finished_) {
        ++index_;
        commandStarted_ = false;
    }
}

std::shared_ptr<engine::Node> ScriptDriver::findNode(std::string_view name) {
    auto& d = engine::Director::getInstance();
    std::shared_ptr<engine::Node> roots[] = {d.getRunningScene(), d.getNotificationNode()};
    if (name.find('/') == std::string_view::npos) {
        for (auto& r : roots) {
            if (auto n = seekVisible(r, name)) return n;
        }
        return nullptr;
    }
    // A path: the first segment as a plain name, each further one below the last.
    std::vector<std::string_view> segs;
    for (size_t start = 0; start <= name.size();) {
        size_t slash = name.find('/', start);
        std::string_view seg = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        // Empty segments are dropped: "/a//b" reads as a, then b, and a name of slashes alone
        // finds nothing.
        if (!seg.empty()) segs.push_back(seg);
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (segs.empty()) return nullptr;
    for (auto& r : roots) {
        // Each match of the first segment in turn would be a full search; the
        // first visible match is the one a path starts from.
        auto cur = seekVisible(r, segs[0]);
        // When a later segment is missing, other nodes with the first name in this root are not
        // tried; the search goes on with the next root.
        for (size_t i = 1; cur && i < segs.size(); ++i) cur = seekVisibleBelow(cur, segs[i]);
        if (cur) return cur;
    }
    return nullptr;
}

// Both touches fall in the same frame, at the middle of the box: origin (100, 200) and size 80 by
// 40 give (140, 220). The dispatcher is told only the point, not the node.
void ScriptDriver::tapAt(const engine::Node& node) {
    engine::Rect box = node.getWorldBoundingBox();
    engine::Vec2 centre(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
    auto& touches = engine::Director::getInstance().getTouchDispatcher();
    touches.touchBegan(kScriptTouchId, centre);
    touches.touchEnded(kScriptTouchId, centre);
}

// A finger put down on the node's centre, moved by the distance over ten
// frames, held still for six (so a scroll view keeps no speed from it) and
// lifted.
bool ScriptDriver::dragStep(Command& c) {
    constexpr int kMoveFrames = 10;
    constexpr int kHoldFrames = 6;
    auto& touches = engine::Director::getInstance().getTouchDispatcher();
    // The count lives in the command because each call is one frame. Frame 0 puts the finger down,
    // 1 to 10 move it, 11 to 16 hold it and 17 lifts it, 18 frames in all.
    const int frame = c.progress++;
    if (frame == 0) {
        auto n = findNode(c.name);
        if (!n) throw std::runtime_error(fmt::format("no visible node \"{}\"", c.name));
        engine::Rect box = n->getWorldBoundingBox();
        // Kept for the later frames, which do not look the node up again, so the path stays the
        // same even if the node moves with the finger.
        c.from = engine::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
        touches.touchBegan(kScriptTouchId, c.from);
        return false;
    }
    if (frame <= kMoveFrames) {
        // Each position is worked out from the start point, so no rounding adds up: with a delta
        // of 100 in x, frame 3 is 30 along and frame 10 the full 100.
        const float t = static_cast<float>(frame) / kMoveFrames;
        touches.touchMoved(kScriptTouchId, {c.from.x + c.delta.x * t, c.from.y + c.delta.y * t});
        return false;
    }
    if (frame <= kMoveFrames + kHoldFrames) return false;
    touches.touchEnded(kScriptTouchId, {c.from.x + c.delta.x, c.from.y + c.delta.y});
    return true;
}

bool ScriptDriver::execute(Command& c) {
    // Looks once, in the current frame. A node that is still to appear needs a wait command before
    // the one that uses it.
    auto need = [&](const std::string& name) {
        auto n = findNode(name);
        if (!n) throw std::runtime_error(fmt::format("no visible node \"{}\"", name));
        return n;
    };
    switch (c.verb) {
        case Verb::Wait: {
            // The search comes before the time check, so a node that appears on the last frame
            // still counts, and a wait of 0 seconds looks exactly once.
            if (findNode(c.name)) return true;
            if (now() - commandStart_ >= c.seconds) {
                throw std::runtime_error(fmt::format("no visible node \"{}\" after {} s", c.name, c.seconds));
            }
            return false;
        }
        case Verb::Scene: {
            // Without an app no name can match, so the command runs until its time is up and then
            // fails.
            if (app && app->runningSceneName() == c.name) return true;
            if (now() - commandStart_ >= c.seconds) {
                throw std::runtime_error(fmt::format("the running scene is \"{}\", not \"{}\", after {} s",
                                                     app ? app->runningSceneName() : "", c.name, c.seconds));
            }
            return false;
        }
        case Verb::Usage: {
            rusage ru{};
            getrusage(RUSAGE_SELF, &ru);
            // User and system time are added up: 1 s 250000 us of user time and 0 s 50000 us of
            // system time give 1000 + 300 = 1300 ms.
            const double cpuMs = (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1000.0 +
                                 (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1000.0;
            // ru_maxrss is in kilobytes on Linux.
            engine::logf("script {}:{}: usage {} cpu_ms={:.1f} peak_rss_mb={:.1f}", sourceName_, c.line, c.name, cpuMs,
                         ru.ru_maxrss / 1024.0);
            return true;
        }
        case Verb::Sleep:
            return now() - commandStart_ >= c.seconds;
        case Verb::Tap:
            tapAt(*need(c.name));
            return true;
        case Verb::Drag:
            return dragStep(c);
        case Verb::Type: {
            auto n = need(c.name);
            auto field = std::dynamic_pointer_cast<engine::TextField>(n);
            if (!field)
                throw std::runtime_error(fmt::format("\"{}\" is a {}, not a text field", c.name, n->typeName()));
            tapAt(*field);
            // The tap may not have given this field the focus, so it is taken directly if needed
            // before the text goes in.
            if (engine::TextField::getFocused() != field) field->attachWithIME();
            field->insertText(c.text);
            field->detachWithIME();
            return true;
        }
        case Verb::Expect: {
            auto n = need(c.name);
            auto text = n->textContent();
            if (!text) throw std::runtime_error(fmt::format("\"{}\" ({}) shows no text", c.name, n->typeName()));
            if (*text != c.text) {
                throw std::runtime_error(fmt::format("\"{}\" shows \"{}\", not \"{}\"", c.name, *text, c.text));
            }
            return true;
        }
        case Verb::Key:
            engine::Director::getInstance().dispatchBackKey();
            return true;
        case Verb::Dump: {
            const std::string path = outputPath(c.name);
            std::filesystem::path parent = std::filesystem::path(path).parent_path();
            std::error_code ec;
            // With an error code this call does not throw. A folder that could not be made shows
            // up as a stream that did not open, which the check after writing reports.
            if (!parent.empty()) std::filesystem::create_directories(parent, ec);
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << NodeTreeDump::tree().dump(2) << '\n';
            if (!out) throw std::runtime_error(fmt::format("cannot write \"{}\"", path));
            engine::logf("script {}:{}: node tree written to {}", sourceName_, c.line, path);
            return true;
        }
        case Verb::Shot: {
            const std::string path = outputPath(c.name);
            auto& backend = engine::Director::getInstance().getBackend();
            // Unlike a failed dump, a screenshot that cannot be saved does not fail the script: it
            // is logged and the command counts as done.
            if (backend.saveScreenshot(path)) {
                engine::logf("script {}:{}: screenshot written to {}", sourceName_, c.line, path);
            } else {
                engine::logf("script {}:{}: the {} backend cannot save a screenshot", sourceName_, c.line,
                             backend.name());
            }
            return true;
        }
        case Verb::Open: {
            auto it = openers().find(c.name);
            if (it == openers().end()) throw std::runtime_error(fmt::format("no opener \"{}\"", c.name));
            // An exception from the opener fails this command through step(), like those thrown
            // here.
            it->second(c.text);
            return true;
        }
        case Verb::Quit:
            // With finished_ set, step() leaves the index alone and does not reach onEnd_. failed_
            // stays false, so the exit status is 0.
            quit_ = true;
            finished_ = true;
            stop();
            engine::logf("script {}:{}: quit", sourceName_, c.line);
            engine::Director::getInstance().end();
            return true;
    }
    return true;
}
