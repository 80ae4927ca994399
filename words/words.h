/* words (desktop and page): the table told in words, for a player who
   cannot see it. Everything here reads the records it is given and changes
   nothing; each function writes one line of plain text, NUL-terminated,
   into the caller's buffer of `size` bytes (cut short if it does not fit)
   and returns the length written.

   Places are counted from 1 as a player counts them: column 1 is the
   leftmost column, foundation 1 the leftmost foundation. */
#ifndef WORDS_H
#define WORDS_H

#include <stddef.h>
#include <stdint.h>

#include <SDL.h>

#include "rules.h"

/* How much is said: the short form for every move, the long form when the
   player asks (face-down counts, the stock, what lies below, sources). */
enum {
    WORDS_SHORT = 0,
    WORDS_LONG = 1
};

/* "seven of clubs"; "a face-down card"; "no card" for an empty slot. */
size_t wordsOfCard(Card card, char *out, size_t size);

/* The compact symbol of a face-up card, in UTF-8: "7♣", "10♥", "Q♠". */
size_t symbolOfCard(Card card, char *out, size_t size);

/* The place under the cursor and what it holds: "column 3: seven of clubs,
   on a run of three from the nine of hearts"; "foundation 2: three of
   spades". While a hand is carried, the carry (wordsOfCarry). */
size_t wordsOfPlace(const Table &t, const Cursor &c, uint8_t form, char *out, size_t size);

/* The waste and the stock: "the waste: queen of hearts, 11 in the stock";
   "the waste: empty, the stock empty". */
size_t wordsOfWaste(const Table &t, uint8_t form, char *out, size_t size);

/* What is carried and whether the column under it takes it: "carrying six
   of diamonds and five of spades; column 5, eight of clubs, takes them".
   Whether it takes them is the game's own drop rule, asked of the game's
   own records: given other records (a copy, a stored step) the verdict is
   left out. Nothing is written when no hand is carried. */
size_t wordsOfCarry(const Table &t, const Cursor &c, uint8_t form, char *out, size_t size);

/* The cursor moved from `before` to `after` over the table `t`: within one
   column only what changed ("seven of clubs"), over another column with a
   hand carried only that column and its verdict, otherwise the new place. */
size_t wordsOfMove(const Table &t, const Cursor &before, const Cursor &after, uint8_t form, char *out,
                   size_t size);

/* What happened between two moments, one handled event or a whole step
   (undo's before and after): "dropped on the seven of clubs; the four of
   hearts turned up"; "sent up: ace of hearts, two of hearts"; "turned: five
   of clubs"; "the stock starts over"; "taken down: three of spades, on the
   four of hearts"; "put back"; a lift as wordsOfCarry; a cursor move as
   wordsOfMove. Nothing (0) when nothing changed. A step that won the game
   is told as the step: the caller adds wordsOfWin with its moves and time. */
size_t wordsOfStep(const Table &beforeTable, const Cursor &beforeCursor, const Table &afterTable,
                   const Cursor &afterCursor, uint8_t form, char *out, size_t size);

/* "won in 75 moves, 1:39"; "won in 1 move, 0:05"; past an hour "1:02:03". */
size_t wordsOfWin(uint32_t moves, uint32_t seconds, char *out, size_t size);

/* The whole table: the waste and stock, the foundations, then column by
   column, each place its own sentence. */
size_t wordsOfTable(const Table &t, uint8_t form, char *out, size_t size);

/* ---- A line written into the caller's buffer (words.cpp) ----

   What the room's two files build their lines with: each addition cut
   short where it does not fit, the line always ended by a NUL. */
struct WordsLine {
    char *out;
    size_t size;
    size_t length;
};

/* An empty line in out (size bytes, none written when size is 0). */
WordsLine wordsLine(char *out, size_t size);
void wordsAdd(WordsLine &line, const char *text);
void wordsAddNumber(WordsLine &line, uint32_t n);

/* ---- Telling play as it goes (telling.cpp) ----

   What a host says after the game has handled its input: the words of
   whatever changed in the game's records (and the session's) since it last
   asked, read only. */

/* What changed since the last call, in the short form: a cursor move, a
   step ("dropped on ..."), an undo ("undone: ...; now ..."), a redo
   ("redone: ..." while more can be redone), a deal ("deal 26: column 4: ..."), the win; then what
   the player asked for with takeWordsKey. The first call tells the deal.
   Nothing (0) when nothing changed and nothing was asked. */
size_t wordsOfChange(char *out, size_t size);

/* T (the whole table, every card named) and D (the place under the cursor
   in the long form), pressed without Ctrl, Alt or the system key: the press
   and its release become SDL_NOEVENT, 1 is returned and the next
   wordsOfChange says what was asked. Any other event: 0, left as it is. */
uint8_t takeWordsKey(SDL_Event *event);

/* A console button's press about to be handled (after the host's
   translation): where B, R, Y or L then change nothing, the next
   wordsOfChange says so ("nothing goes up; column 2: ..."), so that no
   press goes unanswered. */
void noteConsolePress(const SDL_Event *event);

/* Forgets what was told: the next wordsOfChange tells the deal again. */
void restartTelling();

#endif
