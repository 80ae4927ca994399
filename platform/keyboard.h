/* The keyboard translation; declared with the rest of the platform layer. */
#ifndef KEYBOARD_H
#define KEYBOARD_H

#include "platform.h"

#endif
