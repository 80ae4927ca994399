#include "rules.h"

/* The one game in progress and the player's cursor: zero-filled at start,
   reset in place by every deal. */
Table table;
Cursor cursor;
