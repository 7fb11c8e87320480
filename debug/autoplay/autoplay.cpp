/*
 * Plays whole matches by running the engine frame by frame and reports what went wrong in them.
 * Autoplay runs the matches one after another and prints a line for each; PlayAutoplayMatch starts
 * one, loads the game scene and steps frames until the game ends, enough turns are played, a limit
 * is passed or the person stalls. On the way it reads back the saves and can resume the match once
 * from its save, after which CarsOffTheirBoxes compares the cars with the boxes. All findings
 * gather in the match's list of errors, along with the errors logged during play.
 */
#include "debug/autoplay/autoplay.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "board_world/bezier_path.h"
#include "board_world/movement.h"
#include "board_world/world_builder.h"
#include "debug/autoplay/random_person.h"
#include "match/game_scene.h"
#include "match/main_director.h"
#include "model/bry_player.h"
#include "model/persistence/persistence_system.h"
#include "model/whole_game.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/scene.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"

namespace debug {

// Looks up each car's box on every road of the scene and gives one line per car that stands at
// none of the matching points. A box may lie on several roads, so one match is enough. Cars
// without a player, box or follower are passed over, so an empty result can also mean that there
// was nothing to compare.
std::vector<std::string> CarsOffTheirBoxes(const WorldBuilder& world) {
    std::vector<std::string> off;
    const std::vector<Path*> roads = platform::SceneObject::FindObjectsOfType<Path>();
    for (const PlayerController* car : world.Players) {
        const BryPlayer* player = car ? car->PlayerModel : nullptr;
        if (!player || !player->CurrentBox || !car->Follower)
            continue;
        const int box = player->CurrentBox->ID;
        const int at = player->CurrentBox->BezierPointIndex;
        const glm::vec3 stands = car->Follower->GetTransform().Position();
        bool onIt = false;
        for (const Path* road : roads) {
            if (!road->PathSource)
                continue;
            const auto& nodes = road->PathSource->nodes;
            // Boxes are compared by ID, not by pointer; the cast leaves out nodes that are not
            // board nodes.
            const bool holds = std::any_of(nodes.begin(), nodes.end(), [box](const BezierNode* node) {
                const auto* boxNode = dynamic_cast<const BoardBezierNode*>(node);
                return boxNode && boxNode->BoardBox && boxNode->BoardBox->ID == box;
            });
            const std::vector<glm::vec3>& points = road->SampledPoints();
            // The box's index counts sampled points, not nodes, so it is checked against this
            // road's points before it is used.
            if (!holds || at < 0 || at >= static_cast<int>(points.size()))
                continue;
            // A car placed on a box stands within the box point's segment of the road.
            const auto i = static_cast<std::size_t>(at);
            // If the next point is 3 units on, a car up to 3.01 units away passes. The last point
            // has no next one and uses 1 unit.
            const float reach = i + 1 < points.size() ? glm::distance(points[i], points[i + 1]) : 1.0f;
            if (glm::distance(stands, points[i]) <= reach + 0.01f)
                onIt = true;
        }
        if (!onIt) {
            const Path* road = car->Follower->transformPath;
            off.push_back("the car of " + player->Name + " does not stand on its box " + std::to_string(box) +
                          " but on " + (road ? road->Name() : std::string("no road")) + " at point " +
                          std::to_string(car->Follower->transformIndex));
        }
    }
    return off;
}

// Without a person the frames simply run. The match's figures are filled in after the loop,
// however the loop was left.
AutoplayMatch PlayAutoplayMatch(platform::Engine& engine, const AutoplayOptions& options,
                                RandomPerson* person) {
    AutoplayMatch match;
    // Made before the match is started, so that errors logged during the setup count too; its
    // lines are read at the end.
    platform::LogCapture capture;
    // A match left with its options open (the clock paused) must not start the next one paused.
    platform::Time::SetTimeScale(1.0f);
    if (options.seats.empty())
        game_scene::StartComputerGame(options.players, options.levels, MatchSeed(options.seed, options.index),
                                      options.index);
    else
        game_scene::StartNewGame(options.seats);
    const int seats = options.seats.empty() ? options.players : static_cast<int>(options.seats.size());
    Main* main = Main::Get();
    if (!main || !main->content) {
        match.errors.push_back("there is no match director or no catalogue");
        return match;
    }
    // Every turn's save must read back as a game of this table.
    const platform::Subscription saved = main->OnGameSaved.Subscribe([&match, main, &options](bool written) {
        // A save can succeed without a file behind it; that is an error only when the run asked
        // for saves on disk.
        if (written && options.savesOnDisk && platform::PlayerPrefs::FilePath().empty()) {
            match.errors.push_back("the save after turn " + std::to_string(main->turnsEnded) +
                                   " was kept in memory only: the data directory's store can't be used");
            return;
        }
        if (!written) {
            match.errors.push_back("the save after turn " + std::to_string(main->turnsEnded) +
                                   " was not written");
            return;
        }
        // A check: the turns' history is read past, not built.
        const PersistenceSystem::LoadResult read =
            PersistenceSystem::Load(*main->content, PersistenceSystem::Reading::Check);
        // A failed read has no game to look into, so it is tested first. Of a game that does read
        // back, only the number of players is compared.
        if (!read || read.game->Players.size() != main->GetGame()->Players.size())
            match.errors.push_back("the save after turn " + std::to_string(main->turnsEnded) +
                                   " does not read back: " + (read ? "other players" : read.error));
    });
    bool gameEnded = false;
    const platform::Subscription ended = main->OnGameEnded.Subscribe([&gameEnded] { gameEnded = true; });
    platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
    // With 4 seats and 100 turns a seat the limit is 400 turns, and the time limit below becomes
    // 24000 seconds.
    const int turnLimit = options.maxTurnsPerSeat * seats;
    // Time enough for the slowest turns; a match that stalls stops here.
    const double secondsLimit = 60.0 * turnLimit;
    const double start = platform::Time::TimeSinceStart();
    // The person's count runs on from match to match, so the presses of this one are the
    // difference.
    const int pressesBefore = person ? person->Presses() : 0;
    if (person)
        person->NewMatch();
    // The director counts the turns of what it plays: a resumed match starts again from 0.
    int turnsBeforeResume = 0;
    // After a resume at turn 10, a director that has counted 3 more gives 13, so the limits hold
    // for the whole match.
    const auto turns = [&] { return turnsBeforeResume + main->turnsEnded; };
    const auto enough = [&] { return options.stopAfterTurns > 0 && turns() >= options.stopAfterTurns; };
    bool resumed = false;
    // Exactly turnLimit turns are still allowed; the loop stops once the count is above it.
    while (!gameEnded && !enough() && turns() <= turnLimit &&
           platform::Time::TimeSinceStart() - start < secondsLimit) {
        // The step may come some frames after the count is reached, hence "at least" rather than
        // "equal"; the flag keeps it to one resume.
        if (!resumed && options.resumeAfterTurns > 0 && main->turnsEnded >= options.resumeAfterTurns &&
            main->currentStep == "PlayerStartTurn") {
            // The next turn has begun on the saved game: the player leaves and resumes it.
            resumed = true;
            PersistenceSystem::LoadResult read = PersistenceSystem::Load(*main->content);
            if (!read) {
                match.errors.push_back("the save to resume does not read back: " + read.error);
                break;
            }
            // Taken before ResumeGame, because the director's own count starts again there.
            turnsBeforeResume = main->turnsEnded;
            if (person)
                person->NewScene();
            main->ResumeGame(std::move(read.game), std::move(read.pathsPlayers));
            platform::SceneManager::LoadScene(game_scene::kGameNewSceneName);
            // One frame runs first, so that the new scene can build its world before the cars are
            // looked at. The person takes no part in this frame.
            engine.Frame(options.frameSeconds);
            if (main->world)
                for (const std::string& car : CarsOffTheirBoxes(*main->world))
                    match.errors.push_back("after the resume, " + car);
            else
                match.errors.push_back("the resumed match has no world");
            continue;
        }
        if (person)
            person->BeforeFrame(options.frameSeconds);
        engine.Frame(options.frameSeconds);
        if (person) {
            person->AfterFrame(options.frameSeconds);
            if (person->Stalled())
                break;
        }
    }
    // Both handlers hold references to locals of this function, so they must be gone before it
    // returns.
    main->OnGameSaved.Unsubscribe(saved);
    main->OnGameEnded.Unsubscribe(ended);
    match.gameSeconds = platform::Time::TimeSinceStart() - start;
    match.turns = turns();
    // Stopping on purpose after enough turns counts as an end, unless the person stalled; a game
    // that really ended counts in either case.
    match.ended = gameEnded || (enough() && !(person && person->Stalled()));
    if (person) {
        match.presses = person->Presses() - pressesBefore;
        const std::vector<std::string>& faults = person->Faults();
        match.errors.insert(match.errors.end(), faults.begin(), faults.end());
    }
    // A stall adds no message here. Otherwise 401 turns with a limit of 400 reports no end, while
    // a match stopped after 12 finished turns names its step and turn 13.
    if (!match.ended && !(person && person->Stalled())) {
        match.errors.push_back(turns() > turnLimit ? "no end after " + std::to_string(turnLimit) + " turns"
                                                   : "the match stopped at the step " + main->currentStep +
                                                         " of turn " + std::to_string(turns() + 1));
    }
    if (BryGame* game = main->GetGame()) {
        // A match stopped early has no winner, but its names and fortunes are still listed.
        BryPlayer* winner = gameEnded ? game->GetWinner() : nullptr;
        match.winner = winner ? winner->Name : std::string();
        for (const auto& p : game->Players) {
            match.names.push_back(p->Name);
            match.fortunes.push_back(p->GetFinalMoneyResult());
        }
    }
    // Logged errors are added last, so the error that Autoplay prints first comes from the checks
    // above if they found one.
    for (const platform::LogLine& line : capture.Lines()) {
        if (line.level == platform::LogLevel::Error)
            match.errors.push_back(line.text);
    }
    return match;
}

// Gives 0 when every match passed and 1 otherwise, fit for a process exit code. One person serves
// all matches and is handed over only if some seat is human.
int Autoplay(platform::Engine& engine, const AutoplayOptions& options, std::ostream& out) {
    int passed = 0;
    long totalTurns = 0;
    double cpuSeconds = 0.0;
    const bool people = std::any_of(options.seats.begin(), options.seats.end(),
                                    [](const game_scene::Seat& seat) { return seat.human; });
    RandomPerson person(options.personSeed);
    AutoplayOptions playing = options;
    for (int i = 1; i <= options.matches; ++i) {
        const std::clock_t cpuStart = std::clock();
        playing.index = i - 1;
        const AutoplayMatch match = PlayAutoplayMatch(engine, playing, people ? &person : nullptr);
        // This is processor time, kept apart from gameSeconds, which is the engine's own time.
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        cpuSeconds += cpu;
        totalTurns += match.turns;
        out << "match " << i << ": " << match.turns << " turns, ";
        out << "winner " << (match.winner.empty() ? std::string("none") : match.winner) << "; fortunes";
        for (std::size_t p = 0; p < match.names.size(); ++p)
            out << (p ? ", " : " ") << match.names[p] << " " << FormatAmount(match.fortunes[p]);
        char timing[96];
        std::snprintf(timing, sizeof(timing), "; %.0f s of play in %.2f s of CPU", match.gameSeconds, cpu);
        out << timing;
        if (people)
            out << ", " << match.presses << " presses";
        if (match.Passed()) {
            ++passed;
            out << "; ok" << std::endl;
        } else {
            // Three errors print as the first on this line and two "then:" lines below; a failed
            // match without errors reads "no end".
            out << "; FAILED: " << match.errors.size() << " error" << (match.errors.size() == 1 ? "" : "s")
                << ", " << (match.errors.empty() ? std::string("no end") : match.errors.front()) << "\n";
            for (std::size_t e = 1; e < match.errors.size(); ++e)
                out << "  then: " << match.errors[e] << "\n";
        }
    }
    // The averages are guarded against a run of 0 matches, which prints 0.0 for both and counts as
    // passed. With 3 matches and 250 turns the line says 83.3 turns a match.
    char summary[200];
    std::snprintf(
        summary, sizeof(summary),
        "autoplay: %d of %d matches ended with no error; %.1f turns a match; %.3f s of CPU a match; "
        "turn limit %d turns a seat\n",
        passed, options.matches,
        options.matches > 0 ? static_cast<double>(totalTurns) / options.matches : 0.0,
        options.matches > 0 ? cpuSeconds / options.matches : 0.0, options.maxTurnsPerSeat);
    out << summary;
    return passed == options.matches ? 0 : 1;
}

}  // namespace debug
