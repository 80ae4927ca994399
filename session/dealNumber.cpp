/* Every deal's number, the seed it gives srand, and a number asked for
   ahead of a deal; whether the deal was picked by winnable deals only. */
#include "session.h"

// A request waits here until the next deal uses it up; the deal fields describe the deal under
// way.
static uint8_t asked = 0;
static uint32_t askedNumber = 0;
static uint8_t askedWinnable = 0;
static uint32_t dealNumber = 0;
static uint8_t dealPicked = 0;
static uint8_t dealMade = 0;
static uint8_t winnableOnly = 0;

uint8_t parseDealNumber(const char *text, uint32_t *number)
{
    if (!text || !*text)
        return 0;
    uint32_t value = 0;
    for (const char *at = text; *at; ++at) {
        if (*at < '0' || *at > '9')
            return 0;
        const uint32_t digit = (uint32_t)(*at - '0');
        // Tests before multiplying, so value cannot wrap: after 429496729 a 5 still fits, but a 6
        // lowers the limit to 429496728 and is refused.
        if (value > (4294967295u - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    *number = value;
    return 1;
}

void askForDeal(uint32_t number)
{
    asked = 1;
    askedNumber = number;
    askedWinnable = 0;
}

void askForWinnableDeal(uint32_t number)
{
    // askForDeal clears askedWinnable, so the flag must be set after it.
    askForDeal(number);
    askedWinnable = 1;
}

uint8_t dealWinnable()
{
    return dealPicked;
}

void setWinnableDeals(uint8_t on)
{
    winnableOnly = on;
}

uint8_t winnableDeals()
{
    return winnableOnly;
}

// Uses up the request, so the deal after this one goes back to the clock's seed unless asked
// again.
uint32_t sessionDealSeed(uint32_t clockSeed)
{
    dealNumber = asked ? askedNumber : clockSeed;
    dealPicked = asked && askedWinnable;
    asked = 0;
    dealMade = 1;
    return dealNumber;
}

uint8_t dealAskedFor()
{
    return asked;
}

uint32_t currentDeal()
{
    return dealNumber;
}

// Leaves dealMade alone, so takeDealMade does not report a resumed game as a new deal.
void resumeDeal(uint32_t number, uint8_t winnable)
{
    dealNumber = number;
    dealPicked = winnable;
}

uint8_t takeDealMade()
{
    const uint8_t made = dealMade;
    dealMade = 0;
    return made;
}
