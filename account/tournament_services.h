#pragma once
// The clients of the tournaments and achievements services: points, tournaments and rankings;
// achievements earned and looked up. No screen of the game calls them yet; they follow the
// request pattern of every service (tavik_manager.h).

#include <string>
#include <vector>

#include "account/tavik_manager.h"

namespace TavikModule {

struct Tournament {
    std::string id, description, game, type;
    bool auto_ = false;  // "auto"
    std::string fromDate, toDate, createdAt, updatedAt;
};

struct PlayerInRanking {
    std::string position;
    std::string accumulatedPoints;
    User user;  // only the id
};

enum class TournamentType { Monthly = 0, Historic = 1 };
const char* TournamentTypeName(TournamentType type);

// Readers of the records; false (with the missing member in `missing`) when a member is absent.
bool ReadTournament(const platform::Json& json, Tournament& out, std::string& missing);
bool ReadPlayerInRanking(const platform::Json& json, PlayerInRanking& out, std::string& missing);

enum class TournamentServicesCalls {
    SavePointsCall,
    RetrievePlayerRankingInTournamentCall,
    GetTournamentCall,
    GetActiveTournamentsCall,
    GetPreviousTournamentsCall,
    GetTournamentRankingCall
};

class TournamentServices : public ServiceBase<TournamentServicesCalls> {
  public:
    platform::Event<> onSavePointsSuccessfull;
    platform::Event<const std::string&> onSavePointsFail;
    platform::Event<const std::vector<PlayerInRanking>&> onRetrieveUserTournamenRankingSuccessfull;
    platform::Event<const std::string&> onRetrieveUserTournamentRankingFail;
    platform::Event<const Tournament&> onGetTournamentSuccessfull;
    platform::Event<const std::string&> onGetTournamentFail;
    platform::Event<const std::vector<Tournament>&> onGetActiveTournamentsSuccessfull;
    platform::Event<const std::string&> onGetActiveTournamentsFail;
    platform::Event<const std::vector<Tournament>&> onGetPreviousTournamentsSuccessfull;
    platform::Event<const std::string&> onGetPreviousTournamentFail;
    platform::Event<const std::vector<PlayerInRanking>&> onGetTournamentRankingSuccessfull;
    platform::Event<const std::string&> onGetTournamentRankingFail;

    TournamentServices();

    void SavePoints(const std::string& userId, int points);
    void RetrievePlayerRankingInTournament(const std::string& tournamentId, const std::string& userId,
                                           int offset);
    void GetTournament(const std::string& tournamentId);
    void GetActiveTournaments();
    void GetPreviousTournaments(int amount, TournamentType type);
    void GetTournamentRanking(const std::string& tournamentId, int page, int limit);

  private:
    void StartCall(TournamentServicesCalls call, const std::string& url, const Body& body, int renewals);
};

}  // namespace TavikModule
