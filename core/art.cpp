/*
 * Holds the program's one art record, empty until loading fills it.
 */
#include "core/art.h"

art_record art;
