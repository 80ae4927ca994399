// Checks for the random soak and the fuzz target, beside checkInvariants():
// that nothing reads a dead slot of a pile (dead slots are filled with a
// value that is no card, which would show up as a card out of nowhere or as
// a sprite taken from outside the card sheet), that every sprite drawn lies
// inside the card sheet, and that the button record and the volume keep
// their ranges.
#pragma once

#include <SDL.h>
#include <string>

// The bytes written into dead slots: kind 0xA5 and num 0x5A are no card and
// no render code.
enum { POISON_KIND = 0xA5, POISON_NUM = 0x5A };

// Fills every dead slot of the columns, foundations and deck, and the hand's
// slots beyond handCount (all of them when nothing is carried), with the
// poison value. Only the counts say what a pile holds, so the game must not
// notice.
void poisonDeadSlots();

// Looks at one blit before it is made (called from the SDL_UpperBlit test
// double): a blit from the card sheet must take its whole rectangle from
// inside the 142 x 204 sheet, and no blit may name a released surface.
// A broken rule is remembered until takeBlitFault().
void watchBlit(SDL_Surface *source, const SDL_Rect *sourceRect, SDL_Surface *target);
// The first fault seen since the last call, or "".
std::string takeBlitFault();

// checkInvariants() plus the held flags being 0 or 1, dx and dy within -1..1
// and the volume within 0..127.
std::string checkAllInvariants();
