/* The words of play handed to the page (its live region, page/pageAccess.js)
   after the game has handled its input: a line only when something changed
   or the player asked (T, D). */
#include <emscripten.h>

#include "page.h"
#include "words.h"

EM_JS(void, tellPageWordsLine, (const char *text), {
    if (typeof window !== 'undefined' && typeof window.klondikeWords === 'function')
        window.klondikeWords(UTF8ToString(text));
})

enum { WORDS_BYTES = 4096 };

void pageTellWords()
{
    static char line[WORDS_BYTES];
    if (wordsOfChange(line, sizeof line) > 0)
        tellPageWordsLine(line);
}
