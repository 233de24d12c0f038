#include "replay.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <istream>
#include <optional>
#include <ostream>

#include "png_write.h"
#include "quoted.h"
#include "run.h"
#include "screen.h"
#include "script_backend.h"

namespace plod {

namespace {

void appendFloat(std::string& line, float v) {
    char text[32];
    std::snprintf(text, sizeof text, " %.9g", static_cast<double>(v));
    line += text;
}

void appendInt(std::string& line, int64_t v) {
    char text[32];
    std::snprintf(text, sizeof text, " %" PRId64, v);
    line += text;
}

void appendLeg(std::string& line, const Leg& leg) {
    appendFloat(line, leg.x);
    appendFloat(line, leg.height);
    appendFloat(line, leg.angle);
    appendFloat(line, leg.tilt);
    appendFloat(line, leg.overreach);
    appendInt(line, static_cast<int32_t>(leg.phase));
    appendInt(line, leg.targetX);
    appendInt(line, leg.targetHeight);
    appendInt(line, leg.targetAngle);
    appendInt(line, leg.targetTilt);
    appendInt(line, leg.deadline);
}

}  // namespace

std::string stateLine(const Game& game) {
    std::string line = std::to_string(game.frameNumber);
    appendInt(line, static_cast<int32_t>(game.posture));
    appendFloat(line, game.bodyHeight);
    appendInt(line, game.targetBodyHeight);
    appendLeg(line, game.leftLeg);
    appendLeg(line, game.rightLeg);
    return line;
}

int runReplay(std::istream& scriptIn, std::ostream& out, std::ostream& err,
              const ReplayOptions& options) {
    // A folder that cannot take the pictures is told before the script is read, not after the
    // frames up to the first picture have gone out. It is opened once, here: the pictures go
    // into this folder, whatever its name comes to mean later.
    std::string unwritable;
    const std::optional<PictureFolder> folder =
        options.pngDir.empty() ? std::nullopt : PictureFolder::open(options.pngDir, &unwritable);
    if (!options.pngDir.empty() && !folder) {
        err << "plod_replay: cannot write pictures in " << quoted(options.pngDir) << ": "
            << unwritable << "\n";
        return 1;
    }
    KeyScriptResult parsed = parseKeyScript(scriptIn);
    if (parsed.unreadable) {
        err << "plod_replay: cannot read the script: " << parsed.error << "\n";
        return 1;
    }
    if (!parsed.script) {
        err << "plod_replay: line " << parsed.errorLine << ": " << parsed.error << "\n";
        return 2;
    }
    if (parsed.script->instructions.empty()) return 0;

    Game game;
    // The hook refers to this function's locals: it must not outlive them, whichever way this
    // ends. (The game's last timer stays with the backend, which owns every timer.)
    struct Unload {
        ~Unload() { unloadKeyScript(); }
    } unload;

    auto outputFailed = [&] {
        const int why = errno;
        err << "plod_replay: cannot write the output: "
            << (why != 0 ? std::strerror(why) : "write error") << "\n";
    };
    int status = 0;
    loadKeyScript(std::move(*parsed.script), [&] {
        // The reason of a failed write is in errno; a stale value must not pass for it.
        errno = 0;
        if (options.queries) {
            const std::string& q = heldQueriesThisFrame();
            out << "Q " << game.frameNumber << ' ' << (q.empty() ? "-" : q) << '\n';
        }
        out << stateLine(game) << '\n';
        if (!out) {
            outputFailed();
            throw ScriptEnded{1};
        }
        if (folder && game.frameNumber % std::max<int64_t>(options.every, 1) == 0) {
            char name[40];
            std::snprintf(name, sizeof name, "frame-%06" PRId64 ".png", game.frameNumber);
            std::string why;
            if (!folder->write(screenCanvas(), name, &why)) {
                err << "plod_replay: cannot write " << name << " in " << quoted(options.pngDir)
                    << ": " << why << "\n";
                // Unwinds out of the frame wait to runGame's caller below.
                throw ScriptEnded{1};
            }
        }
    });
    try {
        runGame(game);
    } catch (const ScriptEnded& end) {
        status = end.status;
    }
    if (status == 1) return status;  // the failure has been told already
    // Where the output fits in the stream's buffer, a full disk shows only here.
    errno = 0;
    out.flush();
    if (!out) {
        outputFailed();
        return 1;
    }
    return status;
}

}  // namespace plod
