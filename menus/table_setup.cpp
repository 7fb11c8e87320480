/*
 * Finds which player a wheel's final angle picks and counts turn positions from that player.
 */
#include "menus/table_setup.h"

#include <cmath>

namespace who_starts {

int FirstPlayerFromAngle(int playerCount, float angleDegrees) {
    float a = std::fmod(angleDegrees, 360.0f);
    // fmod keeps the angle's sign: -90 stays negative and becomes 270 here.
    if (a < 0.0f)
        a += 360.0f;
    if (playerCount == 2)
        return a < 180.0f ? 1 : 0;
    if (playerCount == 3) {
        if (a >= 300.0f || a < 60.0f)
            return 0;
        return a < 180.0f ? 1 : 2;
    }
    if (a < 90.0f)
        return 1;
    if (a < 180.0f)
        return 2;
    if (a < 270.0f)
        return 3;
    return 0;
}

int TurnPosition(int id, int firstId, int playerCount) {
    if (playerCount <= 0)
        return 0;
    const int position = (id - firstId) % playerCount;
    // A negative remainder wraps round: id 0 with firstId 3 of 4 gives -3, then 1.
    return position < 0 ? position + playerCount : position;
}

}  // namespace who_starts
