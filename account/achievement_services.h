/*
 * Declares requests to create, list and look up achievements, with results delivered through
 * events instead of return values. Each request has one event for success and one for failure, so
 * a caller subscribes before it calls.
 */
#pragma once
// The client of the achievements service (see tournament_services.h for the tournaments').

#include <string>
#include <vector>

#include "account/tavik_manager.h"

namespace TavikModule {

struct Achievement {
    std::string name, description, game, imagePath, id;
};

// Links a player to an achievement by id only; the name, description and picture are in
// Achievement.
struct UserAchievement {
    std::string userId;
    std::string achievementId;
};

enum class AchievementServicesCalls { CreateAchievementCall, GetAchievementCall, FindAchievementCall };

class AchievementServices : public ServiceBase<AchievementServicesCalls> {
  public:
    // Handlers receive references, so one that needs the data later should copy it.
    platform::Event<const UserAchievement&> onAchievementCreated;
    platform::Event<const std::string&> onAchievementCreateFail;
    platform::Event<const std::vector<Achievement>&> onGetAchievements;
    platform::Event<const std::string&> onGetAchievementsFail;
    platform::Event<const std::vector<UserAchievement>&> onAchievementsFound;
    platform::Event<const std::string&> onAchievementFindFail;

    AchievementServices();

    void CreateAchievement(const UserAchievement& userAchievement);
    void GetAchievements();
    void FindAchievements(const std::string& userId, const std::vector<std::string>& achievements);

  private:
    void StartCall(AchievementServicesCalls call, const std::string& url, const Body& body, int renewals);
};

}  // namespace TavikModule
