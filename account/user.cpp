/*
 * Converts account records to JSON for the users service and back, keeping each field as text.
 * ConvertUserToJson writes the record out; CreateUserFromJson reads one through MemberText, which
 * brings strings and numbers to the same form.
 */
#include "account/user.h"

namespace TavikModule {

std::string FixJsonString(const std::string& str) {
    const auto first = str.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = str.find_last_not_of(" \t\r\n");
    std::string text = str.substr(first, last - first + 1);
    // Leaves "" when the text is a lone quote, which is why the next test checks for an empty text
    // again before looking at its end.
    if (!text.empty() && text.front() == '"')
        text.erase(0, 1);
    if (!text.empty() && text.back() == '"')
        text.pop_back();
    return text;
}

std::string MemberText(const platform::Json& value) {
    // A real string keeps its own blanks and quotes; only other types get the clean-up.
    if (value.is_string())
        return value.get<std::string>();
    return FixJsonString(platform::WriteJson(value));
}

platform::Json ConvertUserToJson(const User& user) {
    platform::Json json = platform::Json::object();
    json["id"] = user.id;
    json["email"] = user.email;
    json["firstName"] = user.firstName;
    json["lastName"] = user.lastName;
    json["nickName"] = user.nickName;
    json["gender"] = user.gender;
    json["password"] = user.password;
    json["profilePicturePath"] = user.profilePicturePath;
    json["thumbnailPicturePath"] = user.thumbnailPicturePath;
    json["ipAddress"] = user.ipAddress;
    // User has no role field, so each record is sent as a player.
    json["role"] = "Player";
    return json;
}

std::optional<User> CreateUserFromJson(const platform::Json& json) {
    if (!json.is_object() || !json.contains("id") || json["id"].is_null())
        return std::nullopt;
    User user;
    user.id = MemberText(json["id"]);
    // An empty text counts as no id.
    if (user.id.empty())
        return std::nullopt;
    const auto read = [&](const char* key, std::string& field) {
        // Absent or null members leave the field empty without failing the record.
        const auto it = json.find(key);
        if (it != json.end() && !it->is_null())
            field = MemberText(*it);
    };
    read("email", user.email);
    read("firstName", user.firstName);
    read("lastName", user.lastName);
    read("nickName", user.nickName);
    read("gender", user.gender);
    read("profilePicturePath", user.profilePicturePath);
    read("thumbnailPicturePath", user.thumbnailPicturePath);
    read("ipAddress", user.ipAddress);
    return user;
}

}  // namespace TavikModule
