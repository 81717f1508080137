/*
 * Gives callers a new sensor_frame by value, initialised from empty braces.
 */
#include "pilots/sensor_frame.h"

sensor_frame fresh_sensor_frame() { return sensor_frame{}; }
