/* dealNumber.cpp (desktop and browser): every deal's number, the seed it
   gives srand, and a number asked for ahead of a deal. */
#ifndef DEAL_NUMBER_H
#define DEAL_NUMBER_H

#include <stdint.h>

/* Reads a deal number: a whole decimal number from 0 to 4294967295, digits
   only. Returns 0 for anything else. */
uint8_t parseDealNumber(const char *text, uint32_t *number);

/* The next deal is dealt with this number instead of the clock's seed. */
void askForDeal(uint32_t number);

/* The number of the deal under way. */
uint32_t currentDeal();

/* Whether a deal was made since the last call (and forgets it). */
uint8_t takeDealMade();

#endif
