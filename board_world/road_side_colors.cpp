/*
 * Reads the road's look for each box type from a JSON resource and turns it into the colour table
 * used for building the road slices. Text is parsed into plain entries that hold icon names, these
 * are checked against a board and the known art, and only then are the names replaced by sprites
 * and templates. Problems are collected as lines of text instead of stopping at the first one, so
 * a single run can report several. A command-style check runs the reading and checking steps on a
 * given assets folder and prints what it found.
 */
#include "board_world/road_side_colors.h"

#include <algorithm>
#include <ostream>
#include <set>

#include "board_world/board_art.h"
#include "board_world/board_prefabs.h"
#include "platform/engine/resources.h"
#include "platform/json/json.h"

namespace road_side_colors {
namespace {

// "#RRGGBB" or "#RRGGBBAA".
bool ParseColor(const std::string& text, platform::Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#')
        return false;
    // At most eight hex digits get here, which fit a 32-bit unsigned without overflow.
    unsigned value = 0;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0)
            return false;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    // With nine characters the last two digits are the alpha: #11223380 gives the colour 0x112233
    // and alpha 128 / 255, about 0.5. The output is written only after every digit has been
    // accepted.
    if (text.size() == 7)
        out = platform::Color::FromHex(value);
    else
        out = platform::Color::FromHex(value >> 8, static_cast<float>(value & 0xFF) / 255.0f);
    return true;
}

// An empty name means no icon and is accepted.
bool Known(const std::vector<std::string>& names, const std::string& name) {
    return name.empty() || std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

// Replaces the contents of looks but appends to problems, so a caller can gather lines from
// several steps. True means at least one entry was usable, not that there were no problems;
// callers have to look at both.
bool Parse(const std::string& text, const std::string& source, std::vector<RoadSideLook>& looks,
           std::vector<std::string>& problems) {
    looks.clear();
    platform::Json document;
    std::string error;
    if (!platform::ParseJson(text, document, error)) {
        problems.push_back(source + ": " + error);
        return false;
    }
    const platform::Json* list =
        document.is_object() && document.contains("RoadSideColors") ? &document["RoadSideColors"] : nullptr;
    if (!list || !list->is_array()) {
        problems.push_back(source + ": \"RoadSideColors\" is not a list of entries");
        return false;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        // Entries are numbered from 1 in messages, so the first one in the file is entry 1.
        const std::string context = source + ": entry " + std::to_string(i + 1);
        platform::JsonReader reader((*list)[i], context, &problems);
        if (!reader.IsObject()) {
            problems.push_back(context + " is not an object");
            continue;
        }
        RoadSideLook look;
        bool usable = true;
        const platform::Json* type = reader.Member("BoxType");
        // The box type may be given by name or by number. A number is range-checked before the
        // cast below, so no value outside the enum gets into a look.
        int number = -1;
        if (type && type->is_string()) {
            if (!BryBoardBox::BoxTypeFromName(type->get<std::string>(), look.BoxType)) {
                reader.Problem("\"BoxType\" " + type->get<std::string>() + " is not a box type");
                usable = false;
            }
        } else if (type && platform::JsonReader::ToInt(*type, number) &&
                   BryBoardBox::IsValidBoxType(number)) {
            look.BoxType = static_cast<BryBoardBox::BoxTypes>(number);
        } else {
            reader.Problem("\"BoxType\" is missing or is not a box type");
            usable = false;
        }
        std::string color;
        // The colour is optional: when it is missing or empty the look keeps its default. Only
        // text that is present and malformed makes the entry unusable.
        if (reader.String("Color", color) && !color.empty() && !ParseColor(color, look.Color)) {
            reader.Problem("\"Color\" " + color + " is not #RRGGBB or #RRGGBBAA");
            usable = false;
        }
        // Icon names are taken as they stand here; whether such art exists is tested in Check.
        reader.String("FloorIcon", look.FloorIcon);
        reader.String("Icon3D", look.Icon3D);
        // A bad entry is dropped alone, and the ones after it are still read.
        if (usable)
            looks.push_back(look);
    }
    return !looks.empty();
}

// Looks under the current assets root, so the root must be set before the call.
bool Load(std::vector<RoadSideLook>& looks, std::vector<std::string>& problems) {
    const auto text = platform::Resources::LoadText(kResourceName);
    if (!text) {
        problems.push_back(std::string(kResourceName) + ": the file is missing from the assets folder");
        return false;
    }
    return Parse(*text, kResourceName, looks, problems);
}

// Tests what the road builder depends on, so that a gap in the table shows up as text here and not
// as a road that fails to build. An empty result means nothing was found.
std::vector<std::string> Check(const std::vector<RoadSideLook>& looks, const BryBoard& board) {
    std::vector<std::string> problems;
    // Normal is required even if no box on the board has it, because nodes without a box are drawn
    // as Normal. The set keeps each type once, so ten boxes of one type give one line at most.
    std::set<int> used{static_cast<int>(BryBoardBox::BoxTypes::Normal)};
    for (const auto& box : board.Boxes)
        used.insert(static_cast<int>(box->BoxType));
    for (int type : used) {
        const auto count = std::count_if(looks.begin(), looks.end(), [&](const RoadSideLook& look) {
            return static_cast<int>(look.BoxType) == type;
        });
        // Two entries are as wrong as none: the builder takes a look only when it is the single
        // one for its type.
        if (count != 1)
            problems.push_back(std::string("road side colours: box type ") +
                               BryBoardBox::BoxTypeName(static_cast<BryBoardBox::BoxTypes>(type)) + " has " +
                               std::to_string(count) + " entries, not one");
    }
    // Icon names are checked for every entry, including those whose box type the board doesn't
    // use.
    for (const RoadSideLook& look : looks) {
        const std::string type = BryBoardBox::BoxTypeName(look.BoxType);
        if (!Known(board_art::FloorIconNames(), look.FloorIcon))
            problems.push_back("road side colours: " + type + ": there is no floor icon named " +
                               look.FloorIcon);
        if (!Known(board_art::Icon3DNames(), look.Icon3D))
            problems.push_back("road side colours: " + type + ": there is no 3D icon named " + look.Icon3D);
        // The 3D icon stands where the floor icon is placed.
        if (!look.Icon3D.empty() && look.FloorIcon.empty())
            problems.push_back("road side colours: " + type + ": a 3D icon needs a floor icon under it");
    }
    return problems;
}

// Keeps the order and any duplicates of the entries and doesn't check names, so Check belongs
// before it. Entries without an icon name leave the matching field at its default, which the slice
// builder takes as no icon.
std::vector<ColorPerBox> ToColorsPerBox(const std::vector<RoadSideLook>& looks,
                                        const SceneTemplate& particles) {
    std::vector<ColorPerBox> table;
    for (const RoadSideLook& look : looks) {
        ColorPerBox entry;
        entry.BoxType = look.BoxType;
        entry.Color = look.Color;
        if (!look.FloorIcon.empty())
            entry.FloorIcon = board_art::FloorIconSprite(look.FloorIcon);
        if (!look.Icon3D.empty())
            entry.Icon3DPrefab = board_prefabs::Icon3D(look.Icon3D, particles);
        table.push_back(entry);
    }
    return table;
}

int RunCheck(const std::string& assetsDir, std::ostream& out) {
    // The assets root is shared by the whole program, so the old one is saved and put back as soon
    // as the looks are read. The board below doesn't need it, as its path is built from assetsDir
    // directly.
    const std::string previous = platform::Resources::AssetsRoot();
    platform::Resources::SetAssetsRoot(assetsDir);
    std::vector<std::string> problems;
    std::vector<RoadSideLook> looks;
    const bool read = Load(looks, problems);
    platform::Resources::SetAssetsRoot(previous);
    BoardLoadReport report;
    auto board = BryBoard::LoadFromFile(assetsDir + "/board/board.json", &report);
    // The comparison needs both sides; with either one absent, only the lines gathered so far are
    // printed.
    if (read && board) {
        const std::vector<std::string> more = Check(looks, *board);
        problems.insert(problems.end(), more.begin(), more.end());
    }
    for (const std::string& line : problems)
        out << line << "\n";
    if (problems.empty())
        out << "road side colours: ok, " << looks.size() << " box types\n";
    return problems.empty() ? 0 : 1;
}

}  // namespace road_side_colors
