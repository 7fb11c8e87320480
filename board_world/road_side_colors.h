#pragma once
// The look of the road per box type, an asset next to the board ("board/road_side_colors"): the
// sidewalk colour, the floor icon's picture and the 3D icon of every box type that the board
// uses. Every box type on the board, and type 0 (the connectors' empty record), needs exactly one
// entry.
//
//   {"RoadSideColors": [{"BoxType": "Payment", "Color": "#1A8F85", "FloorIcon": "coin", "Icon3D": "coins"}]}

#include <iosfwd>
#include <string>
#include <vector>

#include "board_world/bezier_path.h"
#include "model/bry_board.h"

struct RoadSideLook {
    BryBoardBox::BoxTypes BoxType = BryBoardBox::BoxTypes::Normal;
    platform::Color Color = platform::Color::White();
    std::string FloorIcon;  // empty: none
    std::string Icon3D;     // empty: none
};

namespace road_side_colors {

// The resource name of the file in the assets folder.
constexpr const char* kResourceName = "board/road_side_colors";

// Reads the table from its JSON text; false when nothing usable was read. Every entry that cannot
// be read is one problem line naming `source`.
bool Parse(const std::string& text, const std::string& source, std::vector<RoadSideLook>& looks,
           std::vector<std::string>& problems);
// Reads the table from the assets folder.
bool Load(std::vector<RoadSideLook>& looks, std::vector<std::string>& problems);
// What the table lacks for this board, one line each: a box type without exactly one entry, a
// picture or 3D icon the program cannot draw.
std::vector<std::string> Check(const std::vector<RoadSideLook>& looks, const BryBoard& board);
// The path set's table: colours with the program's pictures and 3D icon templates.
std::vector<ColorPerBox> ToColorsPerBox(const std::vector<RoadSideLook>& looks,
                                        const SceneTemplate& particles);

// --check-content's part: reads the table of assetsDir and checks it against the shipped board.
int RunCheck(const std::string& assetsDir, std::ostream& out);

}  // namespace road_side_colors
