// Numbers of the objects in voidrake.dat. The file holds them in exactly
// this order; code reaches an object only through these names.
#pragma once

enum datafile_object {
    DAT_BACKDROP = 0,            // BITMAP 640x480: pilot dialog and shipyard
    DAT_BIG_FONT = 1,            // FONT: shipyard, end screen, dialog buttons
    DAT_LASER_IMAGE = 2,         // BITMAP, projectile images 2..7
    DAT_PROTON_IMAGE = 3,
    DAT_CANNON_IMAGE = 4,
    DAT_MISSILE_IMAGE = 5,
    DAT_TORPEDO_IMAGE = 6,
    DAT_MINE_IMAGE = 7,
    DAT_MINE_SOUND = 8,          // SAMPLE: mine laid, enemy hit
    DAT_GAME_OVER_IMAGE = 9,     // BITMAP
    DAT_FAREWELL_TEXT = 10,      // DATA, zero-terminated
    DAT_ENGINE_SOUND = 11,       // SAMPLE
    DAT_EXPLOSION_SOUND = 12,    // SAMPLE: hits, explosions, the alarm
    DAT_DEATH_TUNE = 13,         // MIDI
    DAT_GAME_TUNE = 14,          // MIDI
    DAT_LASER_SOUND = 15,        // SAMPLE
    DAT_PROTON_SOUND = 16,       // SAMPLE
    DAT_CANNON_SOUND = 17,       // SAMPLE
    DAT_LAUNCH_SOUND = 18,       // SAMPLE: missiles and torpedoes
    DAT_SMALL_FONT = 19,         // FONT 8x8: panel, messages, pop-up texts
    DAT_GAME_PALETTE = 20,       // PALETTE
    DAT_PLANET_IMAGE = 21,       // BITMAP, planet types 0..4 at 21..25
    DAT_PRESET_SCRIPT = 26,      // DATA, "Novice", "Pilot", "Master", "Guru" at 26..29
    DAT_SHIP_AFTERBURNER = 30,   // BITMAP
    DAT_SHIP_THRUST = 31,        // BITMAP
    DAT_SHIP_IDLE = 32,          // BITMAP
    DAT_SHIPYARD_PANEL = 33,     // BITMAP 320x200
    DAT_STATUS_PANEL = 34,       // BITMAP 80x480
    DAT_TITLE_IMAGE = 35,        // BITMAP 640x128
    DAT_TITLE_TUNE = 36,         // MIDI
    DAT_TITLE_PALETTE = 37,      // PALETTE
    DAT_TREASURE_IMAGE = 38,     // BITMAP
    DAT_TREASURE_SOUND = 39,     // SAMPLE
    DAT_OBJECT_COUNT = 40
};

enum { PLANET_TYPES = 5, PRESET_PILOTS = 4 };
