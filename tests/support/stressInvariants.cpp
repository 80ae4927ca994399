/*
 * Plants bytes that are no card in the unused slots of the piles and watches blits, so that a read
 * past a pile's count can come to light. The first blit fault waits in one shared string until
 * takeBlitFault() collects it; checkAllInvariants() does not look there, so a test has to ask for
 * both.
 */
#include "stressInvariants.h"

#include <sstream>

#include "input.h"
#include "invariants.h"
#include "render.h"
#include "rules.h"
#include "shell.h"

namespace {

std::string blitFault;

void poison(Card &card)
{
    card.kind = POISON_KIND;
    card.num = POISON_NUM;
}

} // namespace

void poisonDeadSlots()
{
    for (int c = 0; c < 7; ++c)
        for (int r = table.columnCount[c]; r < 15; ++r)
            poison(table.columns[c][r]);
    for (int f = 0; f < 4; ++f)
        for (int r = table.foundationCount[f]; r < 13; ++r)
            poison(table.foundations[f][r]);
    for (int d = table.deckCount; d < 24; ++d)
        poison(table.deck[d]);
    // With nothing carried the loop starts at 0, whatever handCount still says.
    for (int h = table.holding ? table.handCount : 0; h < 15; ++h)
        poison(table.hand[h]);
}

namespace {

// What is wrong with a blit, or "" (made for every blit: a name is put
// together only for a fault).
std::string blitProblem(SDL_Surface *source, const SDL_Rect *sourceRect, SDL_Surface *target)
{
    // Comes first so that a game surface pointer that is itself null cannot match below.
    if (!source || !target)
        return "a blit with a null surface";
    if (source == cardSheet) {
        if (!sourceRect)
            return "the whole card sheet is blitted";
        // The sprite may touch the sheet's far edge but not pass it: x 107 with w 35 ends at 142
        // and passes, w 36 fails.
        if (sourceRect->x < 0 || sourceRect->y < 0 || sourceRect->x + sourceRect->w > 142 ||
            sourceRect->y + sourceRect->h > 204 || sourceRect->w == 0 || sourceRect->h == 0) {
            std::ostringstream out;
            out << "a sprite from outside the card sheet: (" << sourceRect->x << ", " << sourceRect->y << ", "
                << sourceRect->w << ", " << sourceRect->h << ")";
            return out.str();
        }
    } else if (source != screen && source != backBuffer && source != background && source != logoImage) {
        return "a blit from a surface that is none of the game's";
    }
    if (target != screen && target != backBuffer)
        return "a blit onto a surface that is neither the screen nor the back buffer";
    return "";
}

} // namespace

void watchBlit(SDL_Surface *source, const SDL_Rect *sourceRect, SDL_Surface *target)
{
    // While a fault is waiting, later blits are not examined.
    if (blitFault.empty())
        blitFault = blitProblem(source, sourceRect, target);
}

std::string takeBlitFault()
{
    std::string fault = blitFault;
    blitFault.clear();
    return fault;
}

std::string checkAllInvariants()
{
    std::string broken = checkInvariants();
    if (!broken.empty())
        return broken;
    std::ostringstream out;
    // Walks the bytes from heldA to heldClick, both included, so the held flags must stay side by
    // side in the record with these two at the ends.
    const uint8_t *flag = &buttons.heldA;
    for (const uint8_t *end = &buttons.heldClick; flag <= end; ++flag)
        if (*flag > 1) {
            out << "a held flag holds " << int(*flag);
            return out.str();
        }
    if (buttons.dx < -1 || buttons.dx > 1 || buttons.dy < -1 || buttons.dy > 1) {
        out << "the step is (" << int(buttons.dx) << ", " << int(buttons.dy) << ")";
        return out.str();
    }
    if (volume < 0) {
        out << "the volume is " << int(volume);
        return out.str();
    }
    return "";
}
