#include "front_end/common/utils.h"

#include "platform/engine/log.h"

platform::Color Utils::GetPlayerColor(int index) {
    if (index < 0 || index >= static_cast<int>(PlayerColor.size())) {
        platform::Log::Error("Utils.GetPlayerColor: there is no player colour " + std::to_string(index));
        return platform::Color::White();
    }
    return PlayerColor[index];
}

platform::Color Utils::GetBoxTypeColor(BryBoardBox::BoxTypes type, bool forBoardEditor) {
    switch (type) {
        case BryBoardBox::BoxTypes::Payment:
            return forBoardEditor ? GameColors::PaymentColorForEditor : GameColors::PaymentColor;
        case BryBoardBox::BoxTypes::RandomGood:
            return forBoardEditor ? GameColors::GoodColorForEditor : GameColors::GoodColor;
        case BryBoardBox::BoxTypes::RandomBad:
            return forBoardEditor ? GameColors::BadColorForEditor : GameColors::BadColor;
        case BryBoardBox::BoxTypes::RandomSuccess:
            return forBoardEditor ? GameColors::SuccessColorForEditor : GameColors::SuccessColor;
        default:
            return platform::Color::Black();
    }
}

std::string Utils::ToStringArray(const std::vector<int>* list) {
    std::string text;
    if (!list)
        return text;
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i)
            text += ", ";
        text += std::to_string((*list)[i]);
    }
    return text;
}

std::string Utils::RemoveLastCharIfComma(const std::string& ns) {
    if (!ns.empty() && ns.back() == ',')
        return ns.substr(0, ns.size() - 1);
    return ns;
}
