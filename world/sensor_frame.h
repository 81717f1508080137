// What an enemy's rules read: the proximity fields written by the world
// step, copies of the ship's money, cargo and damage, and two memory values.
#pragma once
#include <cstdint>

struct sensor_frame {
    std::int32_t treasure_gap;
    std::int32_t treasure_dir;
    std::int32_t planet_gap;
    std::int32_t planet_dir;
    std::int32_t ship_gap;
    std::int32_t ship_dir;
    std::int32_t player_gap;
    std::int32_t player_dir;
    std::int32_t laser_gap;
    std::int32_t laser_dir;
    std::int32_t missile_gap;
    std::int32_t missile_dir;
    std::int32_t buy_flag;
    std::int32_t sell_flag;
    std::int32_t money;
    std::int32_t cargo;
    std::int32_t damage;
    std::int32_t v1;
    std::int32_t v2;
};

// A new enemy sees nothing until the searches first reach it: every gap
// unbounded, every direction 0 (ahead), both planet flags clear.
sensor_frame fresh_sensor_frame();

// Sensor numbers as the scripts name them.
enum sensor_number {
    SENSOR_TREASURE_DIR, SENSOR_PLANET_DIR, SENSOR_SHIP_DIR, SENSOR_PLAYER_DIR,
    SENSOR_LASER_DIR, SENSOR_MISSILE_DIR,
    SENSOR_TREASURE_DIST, SENSOR_PLANET_DIST, SENSOR_SHIP_DIST, SENSOR_PLAYER_DIST,
    SENSOR_LASER_DIST, SENSOR_MISSILE_DIST,
    SENSOR_BUY_PLANET, SENSOR_SELL_PLANET, SENSOR_MONEY, SENSOR_CARGO, SENSOR_DAMAGE,
    SENSOR_V1, SENSOR_V2,
    SENSOR_COUNT
};
