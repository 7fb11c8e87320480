/*
 * Sends the requests of the tournaments and achievements services and turns their JSON answers
 * into events. A public method builds the url and, where the call needs one, a JSON body, then
 * hands both to StartCall with zero renewals. StartCall picks the handler for that call and starts
 * the shared Request routine with it. A handler checks the answer, raises the success event and
 * returns an empty string, or returns a text saying what was wrong. The constructors fill
 * autoCalls and errorCallbacks, so both tables are ready before a call can start.
 */
#include "account/tournament_services.h"

#include "account/achievement_services.h"

namespace TavikModule {

using platform::Json;

namespace {

// Used for each id or game code that goes into a url here, since a character such as & inside an
// id would otherwise begin a new query parameter. Texts bound for a JSON body do not pass through
// it, because WriteJson does their quoting.
std::string Q(const std::string& text) {
    return platform::HttpClient::Escape(text);
}

// Each listed member must be there; the first absent one is named.
bool HasAll(const Json& json, std::initializer_list<const char*> keys, const char* record,
            std::string& missing) {
    // Tested before the loop because the member lookups below make sense only on an object. The
    // record name is used just to word the failure.
    if (!json.is_object()) {
        missing = std::string("the answer's ") + record + " is not an object";
        return false;
    }
    for (const char* key : keys) {
        // A null member counts as absent: {"position": 1, "accumulatedPoints": 5, "user": null}
        // read as a ranking gives: the answer's ranking has no "user". The type of a member is not
        // tested here, so a reader that needs a certain type must check it itself.
        if (!json.contains(key) || json[key].is_null()) {
            missing = std::string("the answer's ") + record + " has no \"" + key + "\"";
            return false;
        }
    }
    return true;
}

// Reads every element of an array answer with `read`; the failure text, or empty.
template <class Record, class Reader>
std::string ReadList(const Json& answer, std::vector<Record>& out, Reader read) {
    // An empty return means success, so a reader that returns false must also fill the text, or
    // its failure would pass for a complete list. An empty array is a success and leaves the list
    // empty.
    if (!answer.is_array())
        return "the answer is not a list";
    std::string missing;
    for (const Json& element : answer) {
        // A new record for each element keeps one element's values out of the next, which matters
        // to a reader that leaves a field unset.
        Record record;
        // Reading stops at the first bad element, with the earlier ones already in the list. If
        // the second of three fails, the list holds one record; the callers then return the text
        // without raising their event, so listeners never get a partial list.
        if (!read(element, record, missing))
            return missing;
        out.push_back(std::move(record));
    }
    return {};
}

}  // namespace

// Gives the text sent as the "type" parameter of GetPreviousTournaments. Any value other than
// Historic comes out as Monthly, so a new enumerator needs its own branch here.
const char* TournamentTypeName(TournamentType type) {
    return type == TournamentType::Historic ? "Historic" : "Monthly";
}

// All checks come before the first assignment, so a refused record leaves the output as it was.
bool ReadTournament(const Json& json, Tournament& out, std::string& missing) {
    if (!HasAll(json,
                {"id", "description", "game", "type", "auto", "fromDate", "toDate", "createdAt", "updatedAt"},
                "tournament", missing))
        return false;
    // The only member whose type is tested: the others go through MemberText, which accepts a
    // number as well as a string, while this one is read as a bool. A text "true" is therefore
    // refused.
    if (!json["auto"].is_boolean()) {
        missing = "the answer's tournament has an \"auto\" that is not true or false";
        return false;
    }
    out.id = MemberText(json["id"]);
    out.description = MemberText(json["description"]);
    out.game = MemberText(json["game"]);
    out.type = MemberText(json["type"]);
    out.auto_ = json["auto"].get<bool>();
    out.fromDate = MemberText(json["fromDate"]);
    out.toDate = MemberText(json["toDate"]);
    out.createdAt = MemberText(json["createdAt"]);
    out.updatedAt = MemberText(json["updatedAt"]);
    return true;
}

bool ReadPlayerInRanking(const Json& json, PlayerInRanking& out, std::string& missing) {
    if (!HasAll(json, {"position", "accumulatedPoints", "user"}, "ranking", missing))
        return false;
    // Read before anything is written to the output, so a bad user leaves it unchanged. A user
    // that is not an object, or whose id is null or an empty text, ends in the same failure text.
    const std::optional<User> user = CreateUserFromJson(json["user"]);
    if (!user) {
        missing = "the answer's ranking has a user without \"id\"";
        return false;
    }
    out.position = MemberText(json["position"]);
    out.accumulatedPoints = MemberText(json["accumulatedPoints"]);
    // Clears the whole user first, so that a reused record keeps no fields of an earlier player
    // beside the new id.
    out.user = User{};
    out.user.id = user->id;
    return true;
}

TournamentServices::TournamentServices() {
    using C = TournamentServicesCalls;
    // Each entry takes the url, the body and the renewal count, which is all StartCall needs to
    // send the same request again without the caller's first arguments. The lambdas capture the
    // call by value, because the loop variable is gone when they run, and they hold this, so the
    // object must stay in place while they can be called.
    for (C call : {C::SavePointsCall, C::RetrievePlayerRankingInTournamentCall, C::GetTournamentCall,
                   C::GetActiveTournamentsCall, C::GetPreviousTournamentsCall, C::GetTournamentRankingCall})
        autoCalls[call] = [this, call](const std::string& url, const Body& body, int n) {
            StartCall(call, url, body, n);
        };
    // One failure event per call, so a listener learns which operation failed from the event it
    // subscribed to; the text carries only the reason.
    errorCallbacks[C::SavePointsCall] = [this](const std::string& e) { onSavePointsFail.Raise(e); };
    errorCallbacks[C::RetrievePlayerRankingInTournamentCall] = [this](const std::string& e) {
        onRetrieveUserTournamentRankingFail.Raise(e);
    };
    errorCallbacks[C::GetTournamentCall] = [this](const std::string& e) { onGetTournamentFail.Raise(e); };
    errorCallbacks[C::GetActiveTournamentsCall] = [this](const std::string& e) {
        onGetActiveTournamentsFail.Raise(e);
    };
    errorCallbacks[C::GetPreviousTournamentsCall] = [this](const std::string& e) {
        onGetPreviousTournamentFail.Raise(e);
    };
    errorCallbacks[C::GetTournamentRankingCall] = [this](const std::string& e) {
        onGetTournamentRankingFail.Raise(e);
    };
}

void TournamentServices::StartCall(TournamentServicesCalls call, const std::string& url, const Body& body,
                                   int renewals) {
    using C = TournamentServicesCalls;
    // Filled by the switch, which has a case for each enumerator and no default. A new enumerator
    // without a case would pass an empty handler to Request.
    Success success;
    switch (call) {
        case C::SavePointsCall:
            // The answer's content is ignored, so the event carries no data and this handler
            // cannot refuse an answer.
            success = [this](const Json&) -> std::string {
                onSavePointsSuccessfull.Raise();
                return {};
            };
            break;
        case C::RetrievePlayerRankingInTournamentCall:
        case C::GetTournamentRankingCall:
            // Both ranking calls answer with the same kind of list and differ only in the event.
            // The two events have the same type, so the conditional yields the event itself and
            // not a copy, and Raise reaches its listeners.
            success = [this, call](const Json& answer) -> std::string {
                std::vector<PlayerInRanking> list;
                if (std::string missing = ReadList(answer, list, ReadPlayerInRanking); !missing.empty())
                    return missing;
                (call == C::GetTournamentRankingCall ? onGetTournamentRankingSuccessfull
                                                     : onRetrieveUserTournamenRankingSuccessfull)
                    .Raise(list);
                return {};
            };
            break;
        case C::GetTournamentCall:
            success = [this](const Json& answer) -> std::string {
                // Without listeners the answer is accepted unread, so a malformed one is not
                // reported. The list handlers have no such shortcut: they read the answer first
                // and can fail even when nobody listens.
                if (onGetTournamentSuccessfull.Empty())
                    return {};
                Tournament tournament;
                std::string missing;
                if (!ReadTournament(answer, tournament, missing))
                    return missing;
                onGetTournamentSuccessfull.Raise(tournament);
                return {};
            };
            break;
        case C::GetActiveTournamentsCall:
        case C::GetPreviousTournamentsCall:
            // Works like the ranking handler, with ReadTournament as the reader. A service with no
            // tournaments to show answers with an empty array, and the event is then raised with
            // an empty list.
            success = [this, call](const Json& answer) -> std::string {
                std::vector<Tournament> list;
                if (std::string missing = ReadList(answer, list, ReadTournament); !missing.empty())
                    return missing;
                (call == C::GetActiveTournamentsCall ? onGetActiveTournamentsSuccessfull
                                                     : onGetPreviousTournamentsSuccessfull)
                    .Raise(list);
                return {};
            };
            break;
    }
    StartRoutine(Request(call, "TournamentServices: ", url, body, renewals, std::move(success)));
}

void TournamentServices::SavePoints(const std::string& userId, int points) {
    // There may be no manager instance yet, so it is tested before its gameId is read; the request
    // goes out in either case.
    const std::string gameId = TavikManager::instance() ? TavikManager::instance()->gameId : "";
    StartCall(TournamentServicesCalls::SavePointsCall,
              TavikManager::Config().tournamentsUrl + "userpoint/create/",
              platform::WriteJson(Json{{"user", userId}, {"game", gameId}, {"points", points}}), 0);
}

// Asks about one player, yet the answer must still be an array, because it shares its handler with
// GetTournamentRanking. A single object would fail with "the answer is not a list".
void TournamentServices::RetrievePlayerRankingInTournament(const std::string& tournamentId,
                                                           const std::string& userId, int offset) {
    StartCall(TournamentServicesCalls::RetrievePlayerRankingInTournamentCall,
              TavikManager::Config().tournamentsUrl + "user/ranking?tournamentId=" + Q(tournamentId) +
                  "&userId=" + Q(userId) + "&limit=" + std::to_string(offset),
              std::nullopt, 0);
}

// The id is part of the path here and not a query parameter, and is escaped all the same.
void TournamentServices::GetTournament(const std::string& tournamentId) {
    StartCall(TournamentServicesCalls::GetTournamentCall,
              TavikManager::Config().tournamentsUrl + "tournament/" + Q(tournamentId), std::nullopt, 0);
}

void TournamentServices::GetActiveTournaments() {
    const std::string gameId = TavikManager::instance() ? TavikManager::instance()->gameId : "";
    StartCall(TournamentServicesCalls::GetActiveTournamentsCall,
              TavikManager::Config().tournamentsUrl + "tournament/getcurrent?gameId=" + Q(gameId),
              std::nullopt, 0);
}

// With amount 5 and TournamentType::Historic the url ends in "&type=Historic&limit=5". The amount
// is sent as given, with no range check.
void TournamentServices::GetPreviousTournaments(int amount, TournamentType type) {
    const std::string gameId = TavikManager::instance() ? TavikManager::instance()->gameId : "";
    StartCall(TournamentServicesCalls::GetPreviousTournamentsCall,
              TavikManager::Config().tournamentsUrl + "tournament/getprevious?gameId=" + Q(gameId) +
                  "&type=" + TournamentTypeName(type) + "&limit=" + std::to_string(amount),
              std::nullopt, 0);
}

// Page 2 with a limit of 10 gives "&page=2&limit=10". Neither number is checked or adjusted, so
// the service decides how pages are counted and what an out-of-range one returns.
void TournamentServices::GetTournamentRanking(const std::string& tournamentId, int page, int limit) {
    StartCall(TournamentServicesCalls::GetTournamentRankingCall,
              TavikManager::Config().tournamentsUrl + "tournament/ranking?tournamentId=" + Q(tournamentId) +
                  "&page=" + std::to_string(page) + "&limit=" + std::to_string(limit),
              std::nullopt, 0);
}

// --- achievements -----------------------------------------------------------------------------

AchievementServices::AchievementServices() {
    using C = AchievementServicesCalls;
    // The same wiring as in TournamentServices: a new call needs an entry in this list, a failure
    // event below and a case in StartCall.
    for (C call : {C::CreateAchievementCall, C::GetAchievementCall, C::FindAchievementCall})
        autoCalls[call] = [this, call](const std::string& url, const Body& body, int n) {
            StartCall(call, url, body, n);
        };
    errorCallbacks[C::CreateAchievementCall] = [this](const std::string& e) {
        onAchievementCreateFail.Raise(e);
    };
    errorCallbacks[C::GetAchievementCall] = [this](const std::string& e) { onGetAchievementsFail.Raise(e); };
    errorCallbacks[C::FindAchievementCall] = [this](const std::string& e) { onAchievementFindFail.Raise(e); };
}

void AchievementServices::StartCall(AchievementServicesCalls call, const std::string& url, const Body& body,
                                    int renewals) {
    using C = AchievementServicesCalls;
    Success success;
    switch (call) {
        case C::CreateAchievementCall:
            success = [this](const Json& answer) -> std::string {
                // As with a single tournament, an answer nobody listens for is not checked.
                if (onAchievementCreated.Empty())
                    return {};
                std::string missing;
                // Here "user" and "achievement" are taken as the ids themselves. The find answer
                // below differs: there each of them is an object with an "id" of its own.
                if (!HasAll(answer, {"user", "achievement"}, "achievement", missing))
                    return missing;
                onAchievementCreated.Raise(
                    UserAchievement{MemberText(answer["user"]), MemberText(answer["achievement"])});
                return {};
            };
            break;
        case C::GetAchievementCall:
            success = [this](const Json& answer) -> std::string {
                std::vector<Achievement> list;
                const std::string missing =
                    ReadList(answer, list, [](const Json& json, Achievement& out, std::string& why) {
                        if (!HasAll(json, {"name", "description", "game", "imagePath", "id"}, "achievement",
                                    why))
                            return false;
                        // The values are matched to the fields of Achievement by position, not by
                        // name. All five are texts, so reordering the fields in the struct would
                        // mix them up without a compile error.
                        out = {MemberText(json["name"]), MemberText(json["description"]),
                               MemberText(json["game"]), MemberText(json["imagePath"]),
                               MemberText(json["id"])};
                        return true;
                    });
                if (!missing.empty())
                    return missing;
                onGetAchievements.Raise(list);
                return {};
            };
            break;
        case C::FindAchievementCall:
            success = [this](const Json& answer) -> std::string {
                std::vector<UserAchievement> list;
                const std::string missing =
                    ReadList(answer, list, [](const Json& json, UserAchievement& out, std::string& why) {
                        // Only the user is required. One element without a usable user fails the
                        // whole list, while one without an achievement is kept.
                        if (!HasAll(json, {"user"}, "achievement", why))
                            return false;
                        const std::optional<User> user = CreateUserFromJson(json["user"]);
                        if (!user) {
                            why = "the answer's achievement has a user without \"id\"";
                            return false;
                        }
                        // An "achievement" that is present but is plain text and not an object is
                        // treated like a missing one: the lookup below is skipped and the element
                        // still joins the list.
                        out.userId = user->id;
                        // A missing "achievement" gives an empty id.
                        if (json.contains("achievement") && json["achievement"].is_object() &&
                            json["achievement"].contains("id"))
                            out.achievementId = MemberText(json["achievement"]["id"]);
                        return true;
                    });
                if (!missing.empty())
                    return missing;
                onAchievementsFound.Raise(list);
                return {};
            };
            break;
    }
    StartRoutine(Request(call, "AchievementServices: ", url, body, renewals, std::move(success)));
}

// Sends the two ids under the same names, "user" and "achievement", that the handler then requires
// in the answer.
void AchievementServices::CreateAchievement(const UserAchievement& userAchievement) {
    StartCall(AchievementServicesCalls::CreateAchievementCall,
              TavikManager::Config().achievementsUrl + "userachievement/create/",
              platform::WriteJson(
                  Json{{"user", userAchievement.userId}, {"achievement", userAchievement.achievementId}}),
              0);
}

// The game comes from the configuration's gameCode, not from the manager instance's gameId that
// the tournament calls use, so this call does not depend on an instance for it.
void AchievementServices::GetAchievements() {
    StartCall(AchievementServicesCalls::GetAchievementCall,
              TavikManager::Config().achievementsUrl +
                  "achievement/find?game=" + Q(TavikManager::Config().gameCode) + "&limit=0",
              std::nullopt, 0);
}

void AchievementServices::FindAchievements(const std::string& userId,
                                           const std::vector<std::string>& achievements) {
    // Made an array before the loop, so an empty list of ids is sent as [] and the member keeps
    // its type.
    Json ids = Json::array();
    for (const std::string& id : achievements)
        ids.push_back(id);
    StartCall(AchievementServicesCalls::FindAchievementCall,
              TavikManager::Config().achievementsUrl + "userachievement/find",
              platform::WriteJson(Json{{"user", userId}, {"achievement", ids}}), 0);
}

}  // namespace TavikModule
