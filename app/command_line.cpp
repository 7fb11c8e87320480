/*
 * Turns the program's arguments into an Options record, with one table describing the options.
 * ParseCommandLine splits an argument into name and value, finds the row with that name and lets
 * the row's apply function test the value and store it. Usage prints the same rows, so a new
 * option needs a row here and a field to hold it, and its help follows by itself. Parsing ends at
 * the first error, and nothing here carries an option out: the caller reads the fields and acts on
 * them.
 */
#include "app/command_line.h"

#include <charconv>
#include <sstream>

#include "match/game_scene.h"
#include "model/ai_player.h"
#include "platform/engine/log.h"

// The build defines both from assets/versions.txt, the file the menu reads its version from.
#if !defined(CAMINHOS_VERSION) || !defined(CAMINHOS_BUILD_NUMBER)
#error "CAMINHOS_VERSION and CAMINHOS_BUILD_NUMBER come from assets/versions.txt through CMake"
#endif

namespace app {
namespace {

// Accepts the text only when all of it is a number that fits Int. "12x" fails because parsing
// stops at the x, and an empty text, a leading space or plus sign, a value too large and a minus
// sign for an unsigned type fail too. "12x" still leaves 12 in out, so callers parse into a local
// and copy it once the result is known to be good.
template <class Int>
bool ParseInt(const std::string& text, Int& out) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, out);
    return result.ec == std::errc() && result.ptr == end && !text.empty();
}

}  // namespace

// The table is built on the first call and stays unchanged until the program ends, so pointers to
// its rows remain valid. An apply function returns an empty string for success; any other text
// stops the parsing and becomes the error of the whole command line.
const std::vector<OptionRow>& OptionTable() {
    static const std::vector<OptionRow> rows = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&) {
             // Just records the wish. The arguments after it are still parsed, so a bad option
             // following --help gives an error.
             o.help = true;
             return std::string();
         }},
        {"--version", nullptr, "show the version and exit",
         [](Options& o, const std::string&) {
             o.version = true;
             return std::string();
         }},
        {"--headless", nullptr, "run without a window or sound",
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", "N", "stop after N frames",
         [](Options& o, const std::string& v) {
             long n = 0;
             // Zero is refused because the field uses it for "run until quit"; leaving the option
             // out is the way to ask for that.
             if (!ParseInt(v, n) || n < 1)
                 return std::string("--frames needs a whole number above 0, not '") + v + "'";
             o.frames = n;
             return std::string();
         }},
        {"--seed", "S", "seed the random generator (repeatable runs)",
         [](Options& o, const std::string& v) {
             // The type is unsigned, so "-1" is refused. Zero is a valid seed, as the optional
             // field tells it apart from no seed at all.
             std::uint64_t s = 0;
             if (!ParseInt(v, s))
                 return std::string("--seed needs a whole number, not '") + v + "'";
             o.seed = s;
             return std::string();
         }},
        {"--data-dir", "DIR", "where the preference store lives (default $XDG_DATA_HOME/caminhos)",
         [](Options& o, const std::string& v) {
             // Takes any text as it is; an empty one doesn't get this far, because
             // ParseCommandLine refuses it.
             o.dataDir = v;
             return std::string();
         }},
        {"--assets", "DIR", "the assets folder (default: found from where the executable is installed)",
         [](Options& o, const std::string& v) {
             o.assetsDir = v;
             return std::string();
         }},
        {"--window", "WxH", "the window's size in pixels (default 1280x720)",
         [](Options& o, const std::string& v) {
             // Splits at the first lowercase x, so "1280x720" gives 1280 and 720. "800x" fails on
             // its empty height, and "1280x720x2" fails because "720x2" isn't a whole number. The
             // test for npos must come first, as the substr calls rely on a real position.
             const auto x = v.find('x');
             int w = 0, h = 0;
             if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) ||
                 w < 64 || h < 64 || w > 16384 || h > 16384)
                 return std::string("--window needs a size like 1280x720 (64 to 16384 each way), not '") + v +
                        "'";
             o.windowWidth = w;
             o.windowHeight = h;
             // Tells a typed 1280x720 apart from the default of the same size, which the two
             // numbers alone can't do.
             o.windowGiven = true;
             return std::string();
         }},
        {"--screenshot", "FILE", "write the last frame as a PNG (after --frames N, default 60) and exit",
         [](Options& o, const std::string& v) {
             o.screenshot = v;
             return std::string();
         }},
        {"--bench-frames", "N", "run N frames and print the frame-time figures",
         [](Options& o, const std::string& v) {
             // Zero is refused here as well, since in the field it means that no timing was asked
             // for.
             long n = 0;
             if (!ParseInt(v, n) || n < 1)
                 return std::string("--bench-frames needs a whole number above 0, not '") + v + "'";
             o.benchFrames = n;
             return std::string();
         }},
        {"--scene", "NAME", "the scene to start in (e.g. showcase)",
         [](Options& o, const std::string& v) {
             // The name isn't compared with the known scenes here.
             o.scene = v;
             return std::string();
         }},
        {"--locale", "NAME",
         "the culture money is shown in, e.g. pt_BR or en-US (default: the environment's)",
         [](Options& o, const std::string& v) {
             o.locale = v;
             return std::string();
         }},
        {"--services-config", "FILE",
         "the online account's services configuration (default $XDG_CONFIG_HOME/caminhos/services.json)",
         [](Options& o, const std::string& v) {
             o.servicesConfig = v;
             return std::string();
         }},
        {"--lang", "LANG", "the language of the texts for this run, pt or en (default: the setting)",
         [](Options& o, const std::string& v) {
             // The match is exact, so "PT" and "pt_BR" are refused; the form with a region belongs
             // to --locale.
             if (v != "pt" && v != "en")
                 return std::string("--lang needs pt or en, not '") + v + "'";
             o.lang = v;
             return std::string();
         }},
        {"--pace", "PACE",
         "the pace of the matches for this run, normal or fast (default: the setting); the same rules and "
         "draws",
         [](Options& o, const std::string& v) {
             if (v != "normal" && v != "fast")
                 return std::string("--pace needs normal or fast, not '") + v + "'";
             o.pace = v;
             return std::string();
         }},
        {"--export-sounds", "DIR", "write every sound and music loop as WAV into DIR and exit",
         [](Options& o, const std::string& v) {
             o.exportSoundsDir = v;
             return std::string();
         }},
        {"--check-board", "FILE", "check a board file, print ok or its problems and exit",
         [](Options& o, const std::string& v) {
             o.checkBoard = v;
             return std::string();
         }},
        {"--check-content", nullptr, "check the shipped board and catalogue together and exit",
         [](Options& o, const std::string&) {
             o.checkContent = true;
             return std::string();
         }},
        {"--check-layout", nullptr,
         "lay out every screen and panel in both languages at 800x600, 1280x720, 1920x1080 and 720x1280 "
         "(only --window's size and --lang's language when given), list each text that overflows or lacks "
         "contrast and each control the window cuts, and exit",
         [](Options& o, const std::string&) {
             o.checkLayout = true;
             return std::string();
         }},
        {"--show-save", nullptr, "print the saved game of the preference store and exit (changes nothing)",
         [](Options& o, const std::string&) {
             o.showSave = true;
             return std::string();
         }},
        {"--simulate", "N", "play N whole games between computer players, print how they went and exit",
         [](Options& o, const std::string& v) {
             long n = 0;
             if (!ParseInt(v, n) || n < 1 || n > 10000000)
                 return std::string("--simulate needs a number of games from 1 to 10000000, not '") + v + "'";
             // Stored after the range test, so a refused number leaves the field at 0, which means
             // no simulation.
             o.simulateGames = n;
             return std::string();
         }},
        {"--new-game", "SEATS",
         "start a match at once: 2 to 4 seats NAME:KIND, KIND human, cpu or cpu-strong (Ana:human,Bia:cpu)",
         [](Options& o, const std::string& v) {
             // Parsed here to refuse a bad list at once, with the parser's own message. The seats
             // are then dropped and the text is stored, so whoever starts the match has to parse
             // it again.
             std::vector<game_scene::Seat> seats;
             std::string error;
             if (!game_scene::ParseSeats(v, seats, error))
                 return "--new-game: " + error;
             o.newGame = v;
             return std::string();
         }},
        {"--autoplay", "N",
         "play N whole matches through the game scene and exit (computer players, or the --new-game "
         "table with a random person at the person seats)",
         [](Options& o, const std::string& v) {
             long n = 0;
             if (!ParseInt(v, n) || n < 1 || n > 100000)
                 return std::string("--autoplay needs a number of matches from 1 to 100000, not '") + v + "'";
             o.autoplayMatches = n;
             return std::string();
         }},
        {"--players", "N", "the number of players of --simulate and --autoplay, 2 to 4 (default 4)",
         [](Options& o, const std::string& v) {
             int n = 0;
             if (!ParseInt(v, n) || n < 2 || n > 4)
                 return std::string("--players needs 2, 3 or 4, not '") + v + "'";
             // One field serves both --simulate and --autoplay, and it has no effect on the seats
             // given with --new-game here.
             o.simulatePlayers = n;
             return std::string();
         }},
        {"--ai", "LEVELS",
         "the computer players of --simulate and --autoplay: random or strong, or one per seat "
         "(strong,random)",
         [](Options& o, const std::string& v) {
             // The levels go straight into the options, with no comparison with --players, which
             // may come later on the line. As the list cycles over the seats, "strong,random" with
             // four players gives strong, random, strong, random.
             std::string error;
             if (!AiDecisions::ParseAiLevels(v, o.simulateAi, error))
                 return std::string("--ai needs random, strong or a list of them like strong,random: ") +
                        error;
             return std::string();
         }},
        {"--debug", nullptr,
         "the match's debug tools: F3 the overlay, 1 to 9 and 0 force the next spin, F5 saves, ` the console",
         [](Options& o, const std::string&) {
             o.debug = true;
             return std::string();
         }},
        {"--ui-probe", nullptr,
         "for tests that drive the game: print the controls in reach (rectangles, labels) each time they "
         "change, and money texts of a table of amounts",
         [](Options& o, const std::string&) {
             o.uiProbe = true;
             return std::string();
         }},
        {"--log-level", "LEVEL", "info, warning or error",
         [](Options& o, const std::string& v) {
             // Needed for the test alone: the level is stored as text, not as the parsed value.
             platform::LogLevel level;
             if (!platform::Log::ParseLevel(v, level))
                 return std::string("--log-level must be info, warning or error, not '") + v + "'";
             o.logLevel = v;
             return std::string();
         }},
    };
    return rows;
}

// Expects the arguments without the program's name, as the first entry is already read as an
// option. Options are applied from left to right, so of two --frames the later one counts. After
// an error, the result still holds what was applied before it, so callers must look at ok() first.
ParseResult ParseCommandLine(const std::vector<std::string>& arguments) {
    ParseResult result;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasInlineValue = false;
        // Splits at the first equals sign, so "--assets=a=b" gives the value "a=b". The rfind
        // call, held to position 0, tests for the leading dashes, so other words stay whole.
        if (const auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
            hasInlineValue = true;
        }
        const OptionRow* row = nullptr;
        // Names must match in full, so "--frame" doesn't stand for --frames. The search runs on
        // after a match, so names in the table have to be unique.
        for (const auto& candidate : OptionTable()) {
            if (name == candidate.name)
                row = &candidate;
        }
        // Stray words without dashes end up here too. The message shows the argument as typed,
        // including any "=value".
        if (!row) {
            result.error = "unknown option '" + arguments[i] + "'";
            return result;
        }
        // Taking the next argument also moves i past it, so it isn't read again as an option. A
        // single dash passes: "--frames -5" reaches the row, which refuses the number with its own
        // message. A value that does start with two dashes can be given after an equals sign.
        if (row->valueName && !hasInlineValue) {
            // The next option is not a value: "--data-dir --headless" would make a folder named
            // "--headless".
            if (i + 1 < arguments.size() && arguments[i + 1].rfind("--", 0) != 0)
                value = arguments[++i];
        } else if (!row->valueName && hasInlineValue) {
            // The equals sign alone is enough for this, so "--help=" is refused as well.
            result.error = std::string("option '") + row->name + "' takes no value";
            return result;
        }
        // An empty value is a missing one: "--data-dir=$UNSET" must not fall back to the player's
        // own store.
        if (row->valueName && value.empty()) {
            result.error = std::string("option '") + row->name + "' needs a value (" + row->valueName + ")";
            return result;
        }
        if (std::string error = row->apply(result.options, value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    return result;
}

std::string Usage() {
    std::ostringstream out;
    out << "usage: caminhos [OPTIONS]\n\nOptions:\n";
    for (const auto& row : OptionTable()) {
        std::string left = row.name;
        if (row.valueName)
            left += std::string(" ") + row.valueName;
        out << "  " << left;
        // Pads the left part to 24 characters so that the help texts line up: "--frames N" has 10
        // and gets 14 spaces. The longest, "--services-config FILE", has 22; one of 24 or more
        // would run straight into its help text.
        for (std::size_t pad = left.size(); pad < 24; ++pad)
            out << ' ';
        out << row.help << '\n';
    }
    return out.str();
}

// Both macros must expand to quoted text. Starting with a std::string makes each plus sign join
// strings, and a bare number would not compile.
std::string VersionText() {
    return std::string("caminhos ") + CAMINHOS_VERSION + " (build " + CAMINHOS_BUILD_NUMBER + ")";
}

}  // namespace app
