#pragma once
// Small shared helpers: the game's fixed colours, the colour of a box type on the board, and two
// text functions used when writing the saved game.

#include <array>
#include <string>
#include <vector>

#include "model/bry_board.h"
#include "platform/render/color.h"

struct GameColors {
    static constexpr platform::Color GoodColor{0.65f, 0.72f, 0.3f, 1.0f};
    static constexpr platform::Color GoodColorForEditor{0.25f, 0.4f, 0.25f, 1.0f};
    static constexpr platform::Color BadColor{0.88f, 0.5f, 0.36f, 1.0f};
    static constexpr platform::Color BadColorForEditor{0.85f, 0.2f, 0.2f, 1.0f};
    static constexpr platform::Color SuccessColor{0.7f, 0.5f, 0.54f, 1.0f};
    static constexpr platform::Color SuccessColorForEditor{0.7f, 0.1f, 0.7f, 1.0f};
    static constexpr platform::Color PaymentColor{0.1f, 0.56f, 0.52f, 1.0f};
    static constexpr platform::Color PaymentColorForEditor{0.5f, 0.9f, 0.9f, 1.0f};
};

class Utils {
  public:
    static inline GameColors GeneralGameColors{};
    static constexpr std::array<platform::Color, 4> PlayerColor = {
        GameColors::GoodColor, GameColors::BadColor, GameColors::SuccessColor, GameColors::PaymentColor};

    // PlayerColor[index]; white, with a logged error, outside the four.
    static platform::Color GetPlayerColor(int index);
    // Payday, good, bad and success boxes have their colours (the editor's variants when
    // forBoardEditor); every other type is black.
    static platform::Color GetBoxTypeColor(BryBoardBox::BoxTypes type, bool forBoardEditor);
    // "1, 2, 3"; empty for no list or an empty one.
    static std::string ToStringArray(const std::vector<int>* list);
    static std::string ToStringArray(const std::vector<int>& list) { return ToStringArray(&list); }
    // ns without its last character when that is ","; otherwise ns as it is.
    static std::string RemoveLastCharIfComma(const std::string& ns);
};
