#pragma once
// The account record the users service exchanges, and the clean-up of JSON member texts.

#include <optional>
#include <string>

#include "platform/json/json.h"

namespace TavikModule {

struct User {
    std::string id;
    std::string email;
    std::string firstName;
    std::string lastName;
    std::string nickName;
    std::string gender;
    std::string password;  // sent when an account is created; never read back
    std::string profilePicturePath;
    std::string thumbnailPicturePath;
    std::string ipAddress;
};

// Removes white space at both ends, then one leading and one trailing double quote.
std::string FixJsonString(const std::string& str);
// The text of a member: a string's content, or the JSON text of anything else through
// FixJsonString (a number gives its digits).
std::string MemberText(const platform::Json& value);

// Every field as a JSON string, in the record's order, then "role": "Player".
platform::Json ConvertUserToJson(const User& user);
// Reads a user object; none when it is not an object or has no "id". The password is never read.
std::optional<User> CreateUserFromJson(const platform::Json& json);

}  // namespace TavikModule
