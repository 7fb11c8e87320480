// The users service: sign-in (e-mail and password, Facebook), accounts, password reset and the
// confirmation of a new account's e-mail address.
#include <cctype>
#include <string>

#include "platform/engine/log.h"
#include "services/api.h"
#include "services/crypto.h"
#include "services/facebook.h"
#include "services/validation.h"

namespace services {

using platform::Json;

namespace {

// The free texts of an account that the client may send, with their columns.
struct AccountText {
    // The name of the text in the client's JSON.
    const char* member;
    // UpdateAccount puts this into the text of its SQL statement, so it must be a fixed column
    // name from this table and never something a client sent.
    const char* column;
};
// The order counts: CreateAccount reads the texts in this order and binds them by position to the
// last seven columns of its insert. A new entry needs its column and its placeholder there, in the
// same place.
constexpr AccountText kAccountTexts[] = {
    {"firstName", "first_name"},
    {"lastName", "last_name"},
    {"nickName", "nick_name"},
    {"gender", "gender"},
    {"profilePicturePath", "profile_picture_path"},
    {"thumbnailPicturePath", "thumbnail_picture_path"},
    {"ipAddress", "ip_address"},
};

// The value of one member of an HTML form's body (application/x-www-form-urlencoded).
std::string FormValue(std::string_view body, std::string_view key) {
    while (!body.empty()) {
        const std::size_t amp = body.find('&');
        const std::string_view pair = body.substr(0, amp);
        body = amp == std::string_view::npos ? std::string_view() : body.substr(amp + 1);
        const std::size_t eq = pair.find('=');
        // Without a '=' the name is the whole pair, so a bare "email" would match the key; the
        // second test passes over it, as there is no value to read.
        if (pair.substr(0, eq) != key || eq == std::string_view::npos)
            continue;
        std::string value;
        const std::string_view raw = pair.substr(eq + 1);
        for (std::size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '+') {
                value += ' ';
            } else if (raw[i] == '%' && i + 2 < raw.size() &&
                       std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
                // Both characters are known to be hex digits, so stoi cannot throw. "%40" becomes
                // '@', and i moves on past the two digits.
                value += static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
                i += 2;
            } else {
                // A '%' that two hex digits do not follow is kept as it is: "50%" stays "50%".
                value += raw[i];
            }
        }
        return value;
    }
    return {};
}

// The message goes into the page without escaping, so pass only fixed texts, as NewPasswordPage
// does, and never input. The form's minlength of 8 is written by hand, as is the 8 in
// NewPasswordPage's text: a change of kMinPassword has to be carried to both.
std::string HtmlPage(std::string_view message) {
    return "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Caminhos: new "
           "password</title>"
           "<meta name=\"viewport\" content=\"width=device-width\"></head><body "
           "style=\"font-family:sans-serif;"
           "max-width:28em;margin:2em auto\"><h1>Caminhos: new password</h1><p>" +
           std::string(message) +
           "</p><form method=\"post\" action=\"/users/user/newpassword\"><p><label>E-mail<br><input "
           "name=\"email\" "
           "type=\"email\" size=\"30\" required></label></p><p><label>Code from the mail<br><input "
           "name=\"code\" "
           "size=\"12\" required></label></p><p><label>New password<br><input name=\"password\" "
           "type=\"password\" "
           "size=\"30\" minlength=\"8\" required></label></p><p><button>Set the new "
           "password</button></p></form>"
           "</body></html>";
}

// An empty result means that the length is right. CreateAccount and NewPassword ask before they
// hash, and NewPassword also before it spends the code.
std::string PasswordProblem(const std::string& password) {
    if (password.size() < kMinPassword)
        return "the password must have at least " + std::to_string(kMinPassword) + " characters";
    if (password.size() > kMaxPassword)
        return "the password must have at most " + std::to_string(kMaxPassword) + " bytes";
    return {};
}

}  // namespace

// Each call is one test of method and path together with the access it needs. Route lets only GET
// and POST through, so "not post" means GET here.
ApiResponse ServiceApi::Users(const ApiRequest& request, std::string_view path) {
    Caller caller;
    const bool post = request.method == "POST";
    // Runs the body only when Authorize has no objection. The bodies hold caller by reference, so
    // they see the userId that Authorize has just filled in; reading caller outside such a body
    // would find it empty.
    auto call = [&](Access access, auto&& body) -> ApiResponse {
        if (auto refused = Authorize(request, access, caller))
            return *refused;
        return body();
    };
    if (post && path == "auth")
        return call(Access::Client, [&] { return SignIn(request); });
    if (post && path == "auth/facebook")
        return call(Access::Client, [&] { return SignInFacebook(request); });
    if (post && path == "user/create")
        return call(Access::Client, [&] { return CreateAccount(request); });
    if (post && path == "user/update")
        return call(Access::User, [&] { return UpdateAccount(request, caller); });
    if (post && path == "user/destroy")
        return call(Access::User, [&] { return DeleteAccount(request, caller); });
    if (post && path == "user/resetpassword")
        return call(Access::Client, [&] { return ResetPassword(request); });
    // The mailed code is the credential of these two: a person uses them from a browser.
    if (path == "user/newpassword")
        return request.contentType.starts_with("application/json") ? NewPassword(request)
                                                                   : NewPasswordPage(request);
    if (post && path == "user/activate")
        return Activate(request);
    // "user/abc" looks up the account "abc", while "user/abc/x" has a further slash after position
    // 5 and falls through to the 404. This test has to stay below the one for "user/newpassword",
    // which would otherwise be read as an account id.
    if (!post && path.starts_with("user/") && path.find('/', 5) == std::string_view::npos)
        return call(Access::User, [&] { return FindAccount(path.substr(5), caller); });
    return ErrorAnswer(404, "no such call");
}

// The order of the checks decides what a caller learns: first the form of the fields, then the
// password, and only after a right password whether the account is active.
ApiResponse ServiceApi::SignIn(const ApiRequest& request) {
    BodyFields body = BodyFields::Parse(request.body);
    const std::string email = NormaliseEmail(body.Text("email", kMaxEmail, true));
    const std::string password = body.Text("password", kMaxPassword, true);
    if (!body.ok())
        return ErrorAnswer(406, body.problem());
    if (!IsValidEmail(email))
        return ErrorAnswer(406, "the e-mail address is not valid");
    const SqlRows rows = store_.Run(
        std::string("SELECT password_hash, active, ") + kUserColumns + " FROM users WHERE email = ?",
        {email});
    // A row without a hash is an account made through Facebook, which has no password. It counts
    // as unknown here and is refused like a wrong password.
    const bool known = !rows.empty() && rows[0][0].has_value();
    // An unknown address is checked against the dummy hash: it takes as long as a wrong password.
    bool matches = false;
    {
        // The gate limits how many hashes are worked on at once. The block ends the pass right
        // after the check, so it is not held while the session is written.
        const HashGate::Pass pass(hashGate_);
        if (!pass)
            return BusyAnswer();
        matches = VerifyPassword(known ? *rows[0][0] : dummyHash_, password);
    }
    if (!known || !matches)
        return ErrorAnswer(401, "wrong e-mail or password");
    // Only someone who knows the password gets this far, so the 403 tells nobody else that the
    // account exists and waits for its activation.
    if (CellInt(rows[0], 1) == 0)
        return ErrorAnswer(403, "the account has not been activated yet");
    // Drops password_hash and active from the front. Cell 0 is then the id, as SignedIn and
    // UserJson expect.
    return SignedIn(SqlRow(rows[0].begin() + 2, rows[0].end()));
}

// The row must hold the columns of kUserColumns from position 0. Both ways of signing in end here,
// so the session limit holds for both.
ApiResponse ServiceApi::SignedIn(const SqlRow& user) {
    const std::string token = OpenSession(Cell(user, 0));
    if (token.empty())
        return ErrorAnswer(409, "the account is signed in on as many devices as it may be");
    Json answer = Json::object();
    answer["user"] = UserJson(user);
    answer["token"] = token;
    answer["code"] = "200";
    return JsonAnswer(answer);
}

// Facebook confirms the id first. Then the account is looked up by that id, next by the confirmed
// address, and is created if neither finds one. After each write the row is read again, so the
// answer shows what is stored.
ApiResponse ServiceApi::SignInFacebook(const ApiRequest& request) {
    BodyFields body = BodyFields::Parse(request.body);
    const std::string fbId = body.Text("fb_id", kMaxId, true);
    const std::string token = body.Text("fb_access_token", 4096, true);
    body.Text("email", kMaxEmail, false);
    const std::string nickName = body.Text("nickName", kMaxText, false);
    const std::string picture = body.Text("profilePicturePath", kMaxText, false);
    const std::string thumbnail = body.Text("thumbnailPicturePath", kMaxText, false);
    const std::string address = body.Text("ipAddress", kMaxText, false);
    if (!body.ok())
        return ErrorAnswer(406, body.problem());
    // An empty graph setting switches this way of signing in off, before anything is asked of
    // Facebook.
    if (config_.facebook.graph.empty())
        return ErrorAnswer(503, "this server does not offer Facebook sign-in");
    // The address the client sends proves nothing: only the one Facebook gives counts.
    const FacebookIdentity identity = facebook_(config_.facebook, fbId, token);
    // Kept apart from a refused token: a 503 lets the client try the same token again later, while
    // the 401 below means that it needs another.
    if (!identity.reached)
        return ErrorAnswer(503, "Facebook cannot be reached");
    if (!identity.valid)
        return ErrorAnswer(401, "the Facebook token is not valid for this game");
    const std::string email = NormaliseEmail(identity.email);
    // Facebook may give no usable address. The sign-in still works; the account is then found by
    // its Facebook id alone.
    const bool hasEmail = IsValidEmail(email);
    const std::string select = std::string("SELECT ") + kUserColumns + " FROM users WHERE fb_id = ?";
    SqlRows rows = store_.Run(select, {fbId});
    if (rows.empty() && hasEmail) {
        // An account of the same address takes the Facebook id (Facebook has checked the address).
        store_.Run("UPDATE users SET fb_id = ?, active = 1 WHERE email = ? AND fb_id IS NULL", {fbId, email});
        rows = store_.Run(select, {fbId});
    }
    if (rows.empty()) {
        const std::string insert =
            "INSERT INTO users (id, email, fb_id, active, created_at, nick_name, profile_picture_path, "
            "thumbnail_picture_path, ip_address) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?)";
        try {
            // A missing address is stored as NULL and not as an empty text: addresses must differ
            // between accounts, and a second empty text would clash with the first.
            store_.Run(insert, {RandomHex(12), hasEmail ? SqlValue(email) : SqlValue(nullptr), fbId, Now(),
                                nickName, picture, thumbnail, address});
        } catch (const StoreError& e) {
            // Only a conflict is handled here. Other store errors go on to Answer, which makes the
            // 500 or 503.
            if (e.kind() != StoreError::Kind::Conflict)
                throw;
            // Two first sign-ins at once (the other one made the account), or an address that an
            // account of another Facebook id holds (the new account goes without it).
            if (store_.Run(select, {fbId}).empty())
                store_.Run(insert,
                           {RandomHex(12), nullptr, fbId, Now(), nickName, picture, thumbnail, address});
        }
        // Reads by the Facebook id and not by the new account's id, since the row may be the one
        // that a parallel request has made.
        rows = store_.Run(select, {fbId});
    } else if (!picture.empty()) {
        // The pictures follow the Facebook account's.
        store_.Run("UPDATE users SET profile_picture_path = ?, thumbnail_picture_path = ? WHERE fb_id = ?",
                   {picture, thumbnail, fbId});
        rows = store_.Run(select, {fbId});
    }
    if (rows.empty())
        return ErrorAnswer(500, "the account could not be stored");
    return SignedIn(rows[0]);
}

// Checks what needs no work first, then hashes, then inserts. Whether the address is free is left
// to the insert itself: a select beforehand could not rule out a second request in between.
ApiResponse ServiceApi::CreateAccount(const ApiRequest& request) {
    BodyFields body = BodyFields::Parse(request.body);
    const std::string email = NormaliseEmail(body.Text("email", kMaxEmail, true));
    const std::string password = body.Text("password", kMaxPassword, true);
    std::vector<std::string> texts;
    for (const AccountText& text : kAccountTexts)
        texts.push_back(body.Text(text.member, kMaxText, false));
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    if (!IsValidEmail(email))
        return ErrorAnswer(400, "the e-mail address is not valid");
    if (const std::string problem = PasswordProblem(password); !problem.empty())
        return ErrorAnswer(400, problem);
    std::string hash;
    {
        // The pass lives for this block only, so neither the insert nor the mail keeps others from
        // hashing.
        const HashGate::Pass pass(hashGate_);
        if (!pass)
            return BusyAnswer();
        hash = HashPassword(password, config_.passwordCost);
    }
    // An empty hash is a failure and must not be stored as if it were a password.
    if (hash.empty())
        return ErrorAnswer(500, "the password could not be hashed");
    const std::string id = RandomHex(12);
    const bool active = !config_.requireActivation;
    // These five match the first five columns of the insert, and the texts follow in the order of
    // kAccountTexts, which makes the twelve placeholders.
    std::vector<SqlValue> values = {id, email, hash, std::int64_t{active ? 1 : 0}, Now()};
    for (std::string& text : texts)
        values.push_back(std::move(text));
    try {
        store_.Run(
            "INSERT INTO users (id, email, password_hash, active, created_at, first_name, last_name, "
            "nick_name, "
            "gender, profile_picture_path, thumbnail_picture_path, ip_address) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    } catch (const StoreError& e) {
        if (e.kind() != StoreError::Kind::Conflict)
            throw;
        return ErrorAnswer(409, "an account with this e-mail address already exists");
    }
    // Without its code the account could not be confirmed, and a second try would meet the 409
    // above. Removing the row leaves the address free to try again.
    if (!active && MailCode(id, email, "activate") != MailOutcome::Sent) {
        store_.Run("DELETE FROM users WHERE id = ?", {id});
        return ErrorAnswer(500, "the confirmation mail could not be sent");
    }
    const SqlRows rows = store_.Run(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {id});
    Json answer = Json::object();
    // at() throws if the new row is already gone, which Answer turns into a 500; rows[0] would be
    // undefined behaviour.
    answer["user"] = UserJson(rows.at(0));
    // The HTTP status is 200 in both cases. The client tells them apart by this text: "201" can
    // sign in now, "202" has to enter the mailed code first.
    answer["code"] = active ? "201" : "202";
    return JsonAnswer(answer);
}

// Writes each member that is not empty with a statement of its own, then answers with the account
// as it is stored afterwards.
ApiResponse ServiceApi::UpdateAccount(const ApiRequest& request, const Caller& caller) {
    BodyFields outer = BodyFields::Parse(request.body);
    BodyFields user = outer.Object("user");
    const std::string id = user.Text("id", kMaxId, true);
    const std::string email = NormaliseEmail(user.Text("email", kMaxEmail, false));
    std::vector<std::string> texts;
    for (const AccountText& text : kAccountTexts)
        texts.push_back(user.Text(text.member, kMaxText, false));
    if (!user.ok())
        return ErrorAnswer(400, user.problem());
    // The token already names the account. The id in the body has to agree with it, and the
    // statements below rely on this check when they use id.
    if (id != caller.userId)
        return ErrorAnswer(403, "an account may change only itself");
    if (!email.empty() && !IsValidEmail(email))
        return ErrorAnswer(400, "the e-mail address is not valid");
    // The client writes every member, unset ones as empty texts: an empty member keeps the value.
    // The password is changed only through a reset code.
    try {
        // The address goes first because it is the change that can meet a conflict: the 409 then
        // leaves the call before any of the texts is written.
        if (!email.empty())
            store_.Run("UPDATE users SET email = ? WHERE id = ?", {email, id});
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (texts[i].empty())
                continue;
            store_.Run(std::string("UPDATE users SET ") + kAccountTexts[i].column + " = ? WHERE id = ?",
                       {texts[i], id});
        }
    } catch (const StoreError& e) {
        if (e.kind() != StoreError::Kind::Conflict)
            throw;
        return ErrorAnswer(409, "an account with this e-mail address already exists");
    }
    const SqlRows rows = store_.Run(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {id});
    // The account may have been deleted by another request after Authorize let this one in; the
    // updates then changed nothing.
    if (rows.empty())
        return ErrorAnswer(404, "no such account");
    Json answer = Json::object();
    answer["user"] = UserJson(rows[0]);
    return JsonAnswer(answer);
}

// Needs the account's id in the body as well as its token, so a call meant for another account is
// refused and does not delete the caller's own.
ApiResponse ServiceApi::DeleteAccount(const ApiRequest& request, const Caller& caller) {
    BodyFields outer = BodyFields::Parse(request.body);
    BodyFields user = outer.Object("user");
    const std::string id = user.Text("id", kMaxId, true);
    if (!user.ok())
        return ErrorAnswer(400, user.problem());
    if (id != caller.userId)
        return ErrorAnswer(403, "an account may delete only itself");
    // Its sessions, codes, points and achievements go with it; so do its analytics sessions.
    store_.Run("DELETE FROM analytics_sessions WHERE user_id = ?", {id});
    store_.Run("DELETE FROM users WHERE id = ?", {id});
    Json answer = Json::object();
    answer["msg"] = "the account was deleted";
    return JsonAnswer(answer);
}

ApiResponse ServiceApi::FindAccount(std::string_view id, const Caller& caller) {
    // The id comes straight from the path and has not passed through BodyFields, so its length and
    // its characters are checked here.
    if (id.empty() || id.size() > kMaxId || !IsCleanText(id))
        return ErrorAnswer(400, "the account id is not valid");
    const SqlRows rows =
        store_.Run(std::string("SELECT ") + kUserColumns + " FROM users WHERE id = ?", {std::string(id)});
    if (rows.empty())
        return ErrorAnswer(404, "no such account");
    Json user = UserJson(rows[0]);
    // Written for the account itself and then cut down for others, so a private column added to
    // UserJson has to be erased here too.
    if (id != caller.userId) {
        user.erase("email");
        user.erase("ipAddress");
    }
    return JsonAnswer(user);
}

ApiResponse ServiceApi::ResetPassword(const ApiRequest& request) {
    BodyFields body = BodyFields::Parse(request.body);
    const std::string email = NormaliseEmail(body.Text("email", kMaxEmail, true));
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    // A text that is no address is not looked up; it gives the same empty rows, and so the same
    // 404, as an address without an account.
    const SqlRows rows =
        IsValidEmail(email) ? store_.Run("SELECT id FROM users WHERE email = ?", {email}) : SqlRows{};
    // The code in the body differs from the status: the client reads "300" here in a 404, and
    // "510" below in a 500 when the mail fails.
    if (rows.empty())
        return ErrorAnswer(404, "no account has this e-mail address", "300");
    const MailOutcome mailed = MailCode(Cell(rows[0], 0), email, "reset");
    if (mailed == MailOutcome::TooMany)
        return ErrorAnswer(429, "enough codes were mailed to this address for now: try again in an hour");
    if (mailed == MailOutcome::Failed)
        return ErrorAnswer(500, "the mail could not be sent", "510");
    Json answer = Json::object();
    answer["msg"] = "a code for a new password was mailed to the address";
    answer["code"] = "200";
    return JsonAnswer(answer);
}

// Sets a new password with the code that ResetPassword had mailed. It also serves the HTML form,
// through NewPasswordPage.
ApiResponse ServiceApi::NewPassword(const ApiRequest& request) {
    BodyFields body = BodyFields::Parse(request.body);
    const std::string email = NormaliseEmail(body.Text("email", kMaxEmail, true));
    const std::string code = body.Text("code", 32, true);
    const std::string password = body.Text("password", kMaxPassword, true);
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    // Must come before SpendCode: the code works once, and a password of the wrong length should
    // not use it up.
    if (const std::string problem = PasswordProblem(password); !problem.empty())
        return ErrorAnswer(400, problem);
    const SqlRows rows =
        IsValidEmail(email) ? store_.Run("SELECT id FROM users WHERE email = ?", {email}) : SqlRows{};
    // The test for empty rows has to stand first, as SpendCode reads rows[0]. An unknown address
    // and a wrong code get the same answer.
    if (rows.empty() || !SpendCode(Cell(rows[0], 0), "reset", code))
        return ErrorAnswer(400, "the code is wrong, used or expired: ask for a new one");
    std::string hash;
    {
        const HashGate::Pass pass(hashGate_);
        if (!pass)
            return BusyAnswer();
        hash = HashPassword(password, config_.passwordCost);
    }
    if (hash.empty())
        return ErrorAnswer(500, "the password could not be hashed");
    const std::string id = Cell(rows[0], 0);
    // The code proves the address too, so an account waiting for its confirmation is confirmed;
    // every device signed in with the old password has to sign in again.
    store_.Run("UPDATE users SET password_hash = ?, active = 1 WHERE id = ?", {hash, id});
    store_.Run("DELETE FROM sessions WHERE user_id = ?", {id});
    // The account is active now, so a confirmation code still waiting for it has nothing left to
    // do.
    store_.Run("DELETE FROM codes WHERE user_id = ? AND purpose = ?", {id, std::string("activate")});
    Json answer = Json::object();
    answer["msg"] = "the new password is set";
    answer["code"] = "200";
    return JsonAnswer(answer);
}

// A GET gives the empty form. A POST turns the form into the JSON that NewPassword reads and shows
// its outcome as a page, so the rules for codes and passwords live in one place.
ApiResponse ServiceApi::NewPasswordPage(const ApiRequest& request) {
    ApiResponse page;
    page.contentType = "text/html; charset=utf-8";
    // The page runs no script and loads nothing, and no other site may frame it (a framed form
    // could be overlaid to take the code and the password).
    page.headers = {
        {"Content-Security-Policy",
         "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'; "
         "base-uri 'none'"},
        {"X-Frame-Options", "DENY"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"}};
    if (request.method != "POST") {
        page.body =
            HtmlPage("Type the e-mail address of your account, the code we mailed you and a new password.");
        return page;
    }
    // The form's fields go through the same checks as the JSON call; the page shows no input back.
    ApiRequest json = request;
    json.contentType = "application/json";
    // WriteJson does the quoting, so a quote or a backslash in a password arrives in NewPassword
    // as part of the value.
    json.body = platform::WriteJson(Json::object({{"email", FormValue(request.body, "email")},
                                                  {"code", FormValue(request.body, "code")},
                                                  {"password", FormValue(request.body, "password")}}));
    const ApiResponse answer = NewPassword(json);
    // The page carries NewPassword's status, so a refused change is an error to the browser too
    // and not a 200 with bad news in it.
    page.status = answer.status;
    // One text stands for all refusals; NewPassword's own message is not shown.
    page.body =
        answer.status == 200
            ? HtmlPage("Your new password is set. Sign in with it in the game.")
            : HtmlPage(
                  "The password was not changed: the code is wrong, used or expired, or the password is "
                  "shorter than 8 characters. Ask for a new code in the game if needed.");
    return page;
}

// Works without a credential, on the code alone. Such codes exist only for accounts made while
// config_.requireActivation was on. A password reset also confirms an account and deletes its
// code, after which this call gives 400.
ApiResponse ServiceApi::Activate(const ApiRequest& request) {
    BodyFields body = BodyFields::Parse(request.body);
    const std::string email = NormaliseEmail(body.Text("email", kMaxEmail, true));
    const std::string code = body.Text("code", 32, true);
    if (!body.ok())
        return ErrorAnswer(400, body.problem());
    const SqlRows rows =
        IsValidEmail(email) ? store_.Run("SELECT id FROM users WHERE email = ?", {email}) : SqlRows{};
    // As in NewPassword, the empty rows are tested first, and both cases share one answer.
    if (rows.empty() || !SpendCode(Cell(rows[0], 0), "activate", code))
        return ErrorAnswer(400, "the code is wrong, used or expired");
    // SpendCode has deleted the code by now, so a second call with it gets the 400. From here on
    // SignIn lets the account in.
    store_.Run("UPDATE users SET active = 1 WHERE id = ?", {Cell(rows[0], 0)});
    Json answer = Json::object();
    answer["msg"] = "the account is confirmed";
    answer["code"] = "200";
    return JsonAnswer(answer);
}

}  // namespace services
